/*
 * Builds the odds simulation tab: a radio button per runner, six odds labels and seven analysis
 * grids, all filled from the shared ShownAnalysis input of the race view. showRace stores the view
 * and rebuilds the buttons only when the day, race or runner count changed, checking the first
 * horse. Every showRace and every button click then runs simulate. simulate builds a GridRequest
 * for the chosen horse and fills the labels and grids from it. Until showRace has stored a view
 * and a shown race, simulate returns without touching anything.
 */
#include "pages/simulationpage.h"

#include "analytics/shownanalysis.h"
#include "fonts.h"
#include "pages/gridview.h"
#include "presentation/gridtable.h"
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

// The labels are as wide as the widest text they take: odds "%6.1f", the
// place range "%5.1f～%5.1f", the horse "%2d".
QLabel *oddsLabel(QWidget *parent, const char *name, const QString &widest)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // Needed for the palette's Window colour to show; simulate sets that colour per label.
    label->setAutoFillBackground(true);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(gothicPixelFont(14, true));
    // Fixed at the widest text's advance plus both frame sides and 8 pixels, so the label keeps
    // its width as values change.
    label->setFixedWidth(label->fontMetrics().horizontalAdvance(widest) + 2 * label->frameWidth() + 8);
    return label;
}

QLabel *caption(const char *text, QWidget *parent)
{
    return new QLabel(QString::fromUtf8(text), parent);
}

// Grids 0 to 3 fill the first row and grids 4 to 6 the second.
constexpr int kGridsPerRow = 4;
// Index of the 3連単 grid; the static_assert breaks the build if kSimulationTypes changes that
// order.
constexpr size_t kTrifectaGrid = 6;
static_assert(kSimulationTypes[kTrifectaGrid] == BetType::Trifecta);

} // namespace

// objectName SimTab, position 4 among the tabs, following kFollows; create builds the page from
// the shared context.
const PageTab SimulationPage::kTab{"SimTab", "ｵｯｽﾞｼﾐｭﾚｰｼｮﾝ", 4, kFollows, [](const PageContext &context) -> RacePage * {
                                       return new SimulationPage(context);
                                   }};

SimulationPage::SimulationPage(const PageContext &context, QWidget *parent)
    : RacePage(parent), m_analysis(context.analysis)
{
    setObjectName(kTab.objectName());
    m_radioGroup = new QGroupBox(QStringLiteral("馬番"), this);
    m_radioGroup->setObjectName(QStringLiteral("RadioGroup2"));
    m_radioLayout = new QGridLayout(m_radioGroup);
    m_radioLayout->setContentsMargins(4, 2, 4, 2);
    m_radioLayout->setVerticalSpacing(0);
    m_buttons = new QButtonGroup(this);
    connect(m_buttons, &QButtonGroup::idClicked, this, &SimulationPage::RadioGroup2Click);

    // Label i takes widest[i]. The placement below fixes the order: horse for 単勝, horse for 複勝, 単勝
    // odds at the selected and latest time, then the 複勝 range at both times.
    static const char *const labelNames[] = {"TanLabel",    "FukLabel",    "TanOzPLabel",
                                             "TanOzNLabel", "FukOzPLabel", "FukOzNLabel"};
    static const char *const widest[] = {"18", "18", "9999.9", "9999.9", "999.9～999.9", "999.9～999.9"};
    for (size_t i = 0; i < m_labels.size(); ++i) {
        m_labels[i] = oddsLabel(this, labelNames[i], QString::fromUtf8(widest[i]));
        QPalette p = m_labels[i]->palette();
        p.setColor(QPalette::Window, Qt::white);
        m_labels[i]->setPalette(p);
    }
    auto *odds = new QGridLayout;
    odds->setVerticalSpacing(2);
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

    // The horse and its odds above, the seven grids below them, four to a
    // row, each as wide as its columns: every column shows at the window's
    // default size.
    static const char *const gridNames[] = {"StringGrid1", "StringGrid24", "StringGrid2", "StringGrid4",
                                            "StringGrid7", "StringGrid8",  "StringGrid9"};
    auto *grids = new QGridLayout;
    grids->setSpacing(4);
    // Row g / 4, column g % 4: grid 5 sits in row 1, column 1.
    for (size_t g = 0; g < m_grids.size(); ++g) {
        auto *box = new QGroupBox(raceCardHeading(analytics::kSimulationTypes[g]), this);
        box->setObjectName(QString::fromLatin1(gridNames[g]) + QStringLiteral("Box"));
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(2, 2, 2, 2);
        m_grids[g] = analysisGrid(box, gridNames[g], {}, context.prompter);
        v->addWidget(m_grids[g]);
        m_boxes[g] = box;
        grids->addWidget(box, int(g) / kGridsPerRow, int(g) % kGridsPerRow, Qt::AlignLeft);
    }
    // The stretch column after the grids takes spare width, so each grid keeps its own width at
    // the left.
    grids->setColumnStretch(kGridsPerRow, 1);
    grids->setRowStretch(0, 1);
    grids->setRowStretch(1, 1);

    auto *top = new QHBoxLayout;
    top->addWidget(m_radioGroup);
    top->addSpacing(8);
    top->addLayout(odds);
    top->addStretch(1);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    v->addLayout(top);
    v->addLayout(grids, 1);
    // Until a race is shown the grids hold their headings alone.
    const GridRequest none(noRace());
    for (QTableView *grid : m_grids)
        showGridTable(grid, buildGrid(grid->objectName(), none));
}

int SimulationPage::chosenItem() const
{
    return m_buttons->checkedId();
}

void SimulationPage::fillItems(int runners)
{
    // Each old button leaves the group and is deleted, so the ids 0..runners-1 given below are
    // unique.
    for (QAbstractButton *b : m_buttons->buttons()) {
        m_buttons->removeButton(b);
        delete b;
    }
    for (int h = 1; h <= runners; ++h) {
        // Nine to a row: horse 10 gets id 9 and sits at row 1, column 0. "%2d" pads one-digit
        // numbers to the same width.
        auto *b = new QRadioButton(QString::asprintf("%2d番", h), m_radioGroup);
        b->setObjectName(QStringLiteral("RadioGroup2Item%1").arg(h - 1));
        m_buttons->addButton(b, h - 1);
        m_radioLayout->addWidget(b, (h - 1) / 9, (h - 1) % 9);
    }
}

void SimulationPage::showRace(const RaceView &view)
{
    // Kept for simulate, which RadioGroup2Click reaches without a view.
    m_view = &view;
    const int race = view.currentRace();
    if (race < 0) {
        clearRace();
        return;
    }
    const Shown shown{view.dayName(), race, m_analysis.of(view)->runners};
    // A refresh of the same race keeps the buttons and the horse the user chose. With 0 runners no
    // button exists and checkedId is -1, so simulate does nothing.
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
    // With m_shown reset, the next showRace rebuilds the buttons even for the same race, and
    // simulate stays idle until then.
    m_shown.reset();
    fillItems(0);
}

void SimulationPage::RadioGroup2Click(int item)
{
    // Checks the button so a call from code behaves like a click. An unknown item checks nothing,
    // but simulate still reruns with the current choice.
    if (QAbstractButton *b = m_buttons->button(item))
        b->setChecked(true);
    simulate();
}

void SimulationPage::simulate()
{
    const int item = chosenItem();
    if (!m_view || !m_shown || item < 0)
        return;
    const std::shared_ptr<const AnalysisInput> input = m_analysis.of(*m_view);
    GridRequest request(*input);
    // Items count from 0, horses from 1: item 0 is horse 1.
    request.setHorse(item + 1);
    // As the race card's 3連単 column, the 3連単 grid shows only while the
    // trifecta is neither ignored nor missing.
    m_boxes[kTrifectaGrid]->setVisible(input->trifectaVisible);
    const OddsSimulation &sim = request.simulation();
    // sim.labels is indexed like m_labels; each label takes the text and background colour the
    // simulation gives it.
    for (size_t i = 0; i < m_labels.size(); ++i) {
        m_labels[i]->setText(sim.labels[i].text);
        QPalette p = m_labels[i]->palette();
        p.setColor(QPalette::Window, toQColor(sim.labels[i].background));
        m_labels[i]->setPalette(p);
    }
    // Each grid is rebuilt by its objectName from the same request, so all seven show the same
    // horse.
    for (QTableView *grid : m_grids)
        showGridTable(grid, buildGrid(grid->objectName(), request));
}

} // namespace quorvex::app
