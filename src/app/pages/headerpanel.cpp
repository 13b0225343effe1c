/*
 * Shows the race view's four header texts in labels stacked on a framed panel, tinted with the
 * track colour when the header has one. The constructor builds the fixed layout once; showRace
 * only copies texts and the colour.
 */
#include "pages/headerpanel.h"

#include "fonts.h"
#include "tablemodel.h"

#include "raceview/raceview.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvex::app {

namespace {

QLabel *namedLabel(QWidget *parent, const char *name, const QFont &font)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    return label;
}

} // namespace

HeaderPanel::HeaderPanel(QWidget *parent) : RacePage(parent)
{
    setObjectName(QStringLiteral("HeaderPanel"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("Panel3"));
    m_panel->setFrameShape(QFrame::StyledPanel);
    // Without auto-fill the Window colour set in showRace would not be painted.
    m_panel->setAutoFillBackground(true);
    outer->addWidget(m_panel);
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(1);
    // The race name is the largest face, the date line bold at 14, the two detail lines plain at
    // 13.
    m_dateAndConditions = namedLabel(m_panel, "Label1", gothicPixelFont(14, true));
    m_raceName = namedLabel(m_panel, "Label2", gothicPixelFont(16, true));
    m_fieldAndDistance = namedLabel(m_panel, "Label3", gothicPixelFont(13));
    m_classAndRestrictions = namedLabel(m_panel, "Label4", gothicPixelFont(13));
    for (QLabel *l : {m_dateAndConditions, m_raceName, m_fieldAndDistance, m_classAndRestrictions})
        layout->addWidget(l);
}

void HeaderPanel::showRace(const RaceView &view)
{
    const RaceHeader &header = view.header();
    m_dateAndConditions->setText(header.dateAndConditions);
    m_raceName->setText(header.raceName);
    m_fieldAndDistance->setText(header.fieldAndDistance);
    m_classAndRestrictions->setText(header.classAndRestrictions);
    // A header without a track colour leaves the panel's current colour in place.
    if (header.trackColour) {
        QPalette palette = m_panel->palette();
        palette.setColor(QPalette::Window, toQColor(*header.trackColour));
        m_panel->setPalette(palette);
    }
}

} // namespace quorvex::app
