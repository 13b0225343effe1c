#include "pages/simulationpage.h"

#include "analytics/analysiscells.h"
#include "fonts.h"
#include "pages/gridview.h"
#include "raceview/raceview.h"
#include "tablemodel.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace quorvex::app {

using namespace quorvex::analytics;

namespace {

const QList<int> kSimWidths{32, 70, 68, 68};

QLabel *oddsLabel(QWidget *parent, const char *name, int width)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAutoFillBackground(true);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setFixedWidth(width);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(gothicPixelFont(14, true));
    return label;
}

QLabel *caption(const char *text, QWidget *parent)
{
    return new QLabel(QString::fromUtf8(text), parent);
}

} // namespace

SimulationPage::SimulationPage(Prompter &prompter, QWidget *parent) : RacePage(parent)
{
    setObjectName(QStringLiteral("SimTab"));
    m_radioGroup = new QGroupBox(QStringLiteral("馬番"), this);
    m_radioGroup->setObjectName(QStringLiteral("RadioGroup2"));
    m_radioLayout = new QGridLayout(m_radioGroup);
    m_radioLayout->setContentsMargins(4, 4, 4, 4);
    m_buttons = new QButtonGroup(this);
    connect(m_buttons, &QButtonGroup::idClicked, this, &SimulationPage::RadioGroup2Click);

    static const char *const labelNames[] = {"TanLabel",    "FukLabel",    "TanOzPLabel",
                                             "TanOzNLabel", "FukOzPLabel", "FukOzNLabel"};
    static const int labelWidths[] = {36, 36, 90, 90, 150, 150};
    for (size_t i = 0; i < m_labels.size(); ++i) {
        m_labels[i] = oddsLabel(this, labelNames[i], labelWidths[i]);
        QPalette p = m_labels[i]->palette();
        p.setColor(QPalette::Window, Qt::white);
        m_labels[i]->setPalette(p);
    }
    auto *odds = new QGridLayout;
    odds->addWidget(caption("選択時刻", this), 0, 2, Qt::AlignCenter);
    odds->addWidget(caption("最新時刻", this), 0, 3, Qt::AlignCenter);
    odds->addWidget(caption("単勝", this), 1, 0);
    odds->addWidget(m_labels[0], 1, 1);
    odds->addWidget(m_labels[2], 1, 2);
    odds->addWidget(m_labels[3], 1, 3);
    odds->addWidget(caption("複勝", this), 2, 0);
    odds->addWidget(m_labels[1], 2, 1);
    odds->addWidget(m_labels[4], 2, 2);
    odds->addWidget(m_labels[5], 2, 3);

    static const char *const gridNames[] = {"StringGrid1", "StringGrid24", "StringGrid2", "StringGrid4",
                                            "StringGrid7", "StringGrid8",  "StringGrid9"};
    static const char *const captions[] = {"枠連", "枠単", "馬連", "ﾜｲﾄﾞ", "馬単", "3連複", "3連単"};
    auto *grids = new QGridLayout;
    for (size_t g = 0; g < m_grids.size(); ++g) {
        auto *box = new QGroupBox(QString::fromUtf8(captions[g]), this);
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(2, 2, 2, 2);
        QList<int> widths = kSimWidths;
        if (g >= 4)
            widths = {36, 76, 76, 76};
        m_grids[g] = analysisGrid(box, gridNames[g], widths, prompter);
        v->addWidget(m_grids[g]);
        grids->addWidget(box, int(g) / 4, int(g) % 4);
    }

    auto *left = new QVBoxLayout;
    left->addWidget(m_radioGroup);
    left->addLayout(odds);
    left->addStretch(1);
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(2, 2, 2, 2);
    h->addLayout(left);
    h->addLayout(grids, 1);
}

int SimulationPage::chosenItem() const
{
    return m_buttons->checkedId();
}

void SimulationPage::fillItems(int runners)
{
    for (QAbstractButton *b : m_buttons->buttons()) {
        m_buttons->removeButton(b);
        delete b;
    }
    for (int h = 1; h <= runners; ++h) {
        auto *b = new QRadioButton(QString::asprintf("%2d番", h), m_radioGroup);
        b->setObjectName(QStringLiteral("RadioGroup2Item%1").arg(h - 1));
        m_buttons->addButton(b, h - 1);
        m_radioLayout->addWidget(b, (h - 1) % 9, (h - 1) / 9);
    }
}

void SimulationPage::showRace(const RaceView &view)
{
    m_view = &view;
    const int race = view.currentRace();
    if (race < 0) {
        clearRace();
        return;
    }
    const Shown shown{view.dayName(), race, runnersOf(view.slot(race))};
    if (!m_shown || *m_shown != shown) {
        m_shown = shown;
        fillItems(shown.runners);
        if (shown.runners > 0)
            m_buttons->button(0)->setChecked(true);
    }
    simulate();
}

void SimulationPage::clearRace()
{
    m_shown.reset();
    fillItems(0);
}

void SimulationPage::RadioGroup2Click(int item)
{
    if (QAbstractButton *b = m_buttons->button(item))
        b->setChecked(true);
    simulate();
}

void SimulationPage::simulate()
{
    const int item = chosenItem();
    if (!m_view || !m_shown || item < 0)
        return;
    const OddsSimulation sim = simulateHorse(m_view->slot(m_shown->race), item + 1);
    for (size_t i = 0; i < m_labels.size(); ++i) {
        m_labels[i]->setText(sim.labels[i].text);
        QPalette p = m_labels[i]->palette();
        p.setColor(QPalette::Window, toQColor(sim.labels[i].background));
        m_labels[i]->setPalette(p);
    }
    for (size_t g = 0; g < m_grids.size(); ++g)
        showGridTable(m_grids[g], withHeadingRow(sim.grids[g]));
}

} // namespace quorvex::app
