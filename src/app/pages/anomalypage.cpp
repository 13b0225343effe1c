/*
 * Shows a race's odds anomalies: a summary grid above two inner tabs. The time-difference tab has
 * six grids in three 単勝/複勝 splitter pairs; the win/place tab has three single grids. Four spin
 * boxes hold the thresholds, each read from the settings file and written back on every change;
 * thresholds() collects them into each GridRequest. showRace, clearRace and both 更新 buttons go
 * through run and show, and a bit mask picks which search is rebuilt. The last result of the other
 * search is kept in m_timeDifference or m_winPlace and fed back with keep, so that the summary
 * grid is always built from both.
 */
#include "pages/anomalypage.h"

#include "analytics/shownanalysis.h"
#include "fonts.h"
#include "guard.h"
#include "pages/gridview.h"
#include "presentation/gridtable.h"
#include "raceview/raceview.h"
#include "shell/tinigt.h"
#include "tablemenu.h"
#include "tablemodel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace quorvex::app {

namespace {

// Height in pixels of every grid row; the summary grid's height is also derived from it.
constexpr int kRowHeight = 18;

template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel *label(const char *text, QWidget *parent)
{
    return new QLabel(QString::fromUtf8(text), parent);
}

// Two grids side by side, captioned 単勝 and 複勝, in a splitter the user
// moves (kept in the settings file under the splitter's name).
QWidget *pair(const char *name, QTableView *win, QTableView *place)
{
    auto *page = new QWidget;
    auto *h = new QHBoxLayout(page);
    h->setContentsMargins(2, 2, 2, 2);
    auto *split = named(new QSplitter(Qt::Horizontal, page), name);
    split->setChildrenCollapsible(false);
    // Win goes on the left and place on the right; each view is moved into its own group box
    // inside the splitter.
    for (auto [caption, view] : {std::pair{"単勝", win}, std::pair{"複勝", place}}) {
        auto *box = new QGroupBox(QString::fromUtf8(caption), split);
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(2, 2, 2, 2);
        view->setParent(box);
        v->addWidget(view);
        split->addWidget(box);
    }
    h->addWidget(split);
    return page;
}

QWidget *single(QTableView *view)
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(2, 2, 2, 2);
    view->setParent(page);
    v->addWidget(view);
    return page;
}

} // namespace

// The factory builds the page from the shared page context and returns it as a RacePage.
const PageTab AnomalyPage::kTab{"IjoTab", "異常ｵｯｽﾞ発見", 1, kFollows, [](const PageContext &context) -> RacePage * {
                                    return new AnomalyPage(context);
                                }};

AnomalyPage::AnomalyPage(const PageContext &context, QWidget *parent)
    : RacePage(parent), m_settingsPath(context.settingsPath), m_prompter(context.prompter),
      m_analysis(context.analysis)
{
    setObjectName(kTab.objectName());
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    m_summary = grid("StringGrid19");
    // Ten rows plus a 4 px border: 10 × 18 + 4 = 184 px.
    m_summary->setFixedHeight(10 * kRowHeight + 4);
    v->addWidget(m_summary);

    auto *tabs = named(new QTabWidget(this), "IjoPageControl");
    tabs->addTab(buildTimeDifferenceTab(), QStringLiteral("時差異常"));
    tabs->addTab(buildWinPlaceTab(), QStringLiteral("単複異常"));
    v->addWidget(tabs, 1);

    // Empty grids until a race is shown.
    run(noRace(), BothSearches);
}

QSpinBox *AnomalyPage::thresholdBox(const char *name, const IntKey &key, int step)
{
    auto *box = named(new QSpinBox(this), name);
    box->setRange(key.minimum, key.maximum);
    box->setSingleStep(step);
    // A stored value outside the key's range shows as the nearest end of that range.
    box->setValue(key.clamp(TIniGT(m_settingsPath).read(key)));
    // The signal is connected after setValue, so loading the stored value does not write it back;
    // every later change is written at once.
    connect(box, &QSpinBox::valueChanged, this, [this, key](int value) {
        guarded(m_prompter, this, [&] { TIniGT(m_settingsPath).write(key, value); });
    });
    return box;
}

QTableView *AnomalyPage::grid(const char *name)
{
    auto *view = named(new QTableView(this), name);
    auto *model = new TableModel(view);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setFocusPolicy(Qt::NoFocus);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(kRowHeight);
    view->horizontalHeader()->setMinimumSectionSize(20);
    // Columns as wide as their texts, so that both grids of a pair, 確人 and
    // 着順 included, show whole side by side at the window's default size.
    view->setFont(gothicPixelFont(11));
    view->setTextElideMode(Qt::ElideNone);
    view->setWordWrap(false);
    view->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    installTableMenu(view, m_prompter);
    return view;
}

void AnomalyPage::setGrid(QTableView *view, Table table)
{
    // The cast relies on the TableModel that grid() set, so only views made by grid() may be
    // passed here.
    static_cast<TableModel *>(view->model())->setTable(std::move(table));
    // Column widths are fitted after the table is set, to the new texts.
    fitColumnsToTexts(view);
}

// One search's controls: "<lead> [percent] ％ <tail>", "<lead> [rank gap]
// 以上の発生を調べる", then its 更新 button.
QHBoxLayout *AnomalyPage::searchControls(QWidget *page, const Threshold &percent, const Threshold &rankGap,
                                         const char *buttonName, void (AnomalyPage::*search)())
{
    auto *controls = new QHBoxLayout;
    controls->addWidget(label(percent.lead, page));
    controls->addWidget(percent.box);
    controls->addWidget(label("％", page));
    controls->addWidget(label(percent.tail, page));
    controls->addSpacing(16);
    controls->addWidget(label(rankGap.lead, page));
    controls->addWidget(rankGap.box);
    controls->addWidget(label("以上の発生を調べる", page));
    controls->addStretch(1);
    auto *button = named(new QPushButton(QStringLiteral("更新"), page), buttonName);
    // The button calls the given member function through guarded, so a failing search becomes a
    // message.
    connect(button, &QPushButton::clicked, this,
            [this, search] { guarded(m_prompter, this, [this, search] { (this->*search)(); }); });
    controls->addWidget(button);
    return controls;
}

QWidget *AnomalyPage::buildTimeDifferenceTab()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(2, 2, 2, 2);
    // The percent boxes step by 10 and the rank-gap boxes by 1.
    m_spinEdit2 = thresholdBox("SpinEdit2", kIjoJisahendo, 10);
    m_spinEdit3 = thresholdBox("SpinEdit3", kIjoNinkihendo, 1);
    v->addLayout(searchControls(page, {"選択時刻ｵｯｽﾞの", m_spinEdit2, "以上の変動発生を調べる"},
                                {"選択時刻ｵｯｽﾞ人気順位差", m_spinEdit3}, "IjoSearchBtn",
                                &AnomalyPage::IjoSearchBtnClick));

    const char *names[] = {"StringGrid10", "StringGrid11", "StringGrid12",
                           "StringGrid13", "StringGrid14", "StringGrid15"};
    // The grids are paired by index: 0/1, 2/3 and 4/5, each pair as win then place.
    for (int g = 0; g < 6; ++g)
        m_timeGrids[size_t(g)] = grid(names[g]);
    auto *tabs = named(new QTabWidget(page), "JisaPageControl");
    tabs->addTab(pair("IjoRateSplitter", m_timeGrids[0], m_timeGrids[1]), QStringLiteral("ｵｯｽﾞ変動率調査"));
    tabs->addTab(pair("IjoRankSplitter", m_timeGrids[2], m_timeGrids[3]), QStringLiteral("ｵｯｽﾞ人気変動調査"));
    tabs->addTab(pair("IjoUnmovedSplitter", m_timeGrids[4], m_timeGrids[5]), QStringLiteral("不動人気馬調査"));
    v->addWidget(tabs, 1);
    return page;
}

QWidget *AnomalyPage::buildWinPlaceTab()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(2, 2, 2, 2);
    m_spinEdit4 = thresholdBox("SpinEdit4", kIjoTFkairi, 10);
    m_spinEdit5 = thresholdBox("SpinEdit5", kIjoTFninkiSa, 1);
    v->addLayout(searchControls(page, {"単複得票率の乖離率が", m_spinEdit4, "以上の発生を調べる"},
                                {"単複ｵｯｽﾞ人気順位差", m_spinEdit5}, "IjoTFSearchBtn",
                                &AnomalyPage::IjoTFSearchBtnClick));

    m_winPlaceGrids = {grid("StringGrid16"), grid("StringGrid17"), grid("StringGrid18")};
    auto *tabs = named(new QTabWidget(page), "TFPageControl");
    tabs->addTab(single(m_winPlaceGrids[0]), QStringLiteral("単複乖離率調査"));
    tabs->addTab(single(m_winPlaceGrids[1]), QStringLiteral("単複人気差調査"));
    tabs->addTab(single(m_winPlaceGrids[2]), QStringLiteral("単複人気差不動調査"));
    v->addWidget(tabs, 1);
    return page;
}

AnomalyThresholds AnomalyPage::thresholds() const
{
    // The order is SpinEdit2, SpinEdit3, SpinEdit4, SpinEdit5: time-difference percent and rank
    // gap, then win/place percent and rank gap.
    return {m_spinEdit2->value(), m_spinEdit3->value(), m_spinEdit4->value(), m_spinEdit5->value()};
}

void AnomalyPage::showRace(const RaceView &view)
{
    // The view is kept even for a negative race, so the 更新 buttons work from it later.
    m_view = &view;
    const int race = view.currentRace();
    if (race < 0) {
        clearRace();
        return;
    }
    run(*m_analysis.of(view), BothSearches);
}

void AnomalyPage::clearRace()
{
    run(noRace(), BothSearches);
}

void AnomalyPage::IjoSearchBtnClick()
{
    // Before any race has been shown, the button runs on noRace and fills empty grids.
    run(m_view ? *m_analysis.of(*m_view) : noRace(), TimeDifference);
}

void AnomalyPage::IjoTFSearchBtnClick()
{
    run(m_view ? *m_analysis.of(*m_view) : noRace(), WinPlace);
}

void AnomalyPage::run(const AnalysisInput &input, unsigned searches)
{
    if (input.series.path().isEmpty()) {
        // Nothing to read: the searches cannot fail.
        show(GridRequest(input).setThresholds(thresholds()), searches);
        return;
    }
    // With a series to read, there are two passes. The first leaves the series unread, so that if
    // reading throws in the second pass, the grids already show this race and not the previous
    // one.
    AnalysisInput unread = input;
    unread.series = SnapshotSeries::of(std::nullopt);
    show(GridRequest(unread).setThresholds(thresholds()), searches);
    show(GridRequest(input).setThresholds(thresholds()), searches);
}

void AnomalyPage::show(const GridRequest &request, unsigned searches)
{
    GridRequest kept = request;
    // A search left out of the mask reuses its last result: clicking IjoTFSearchBtn (WinPlace
    // only) keeps *m_timeDifference, leaving the time grids unchanged and feeding the old result
    // into the summary.
    if (!(searches & TimeDifference) && m_timeDifference)
        kept.keep(*m_timeDifference);
    if (!(searches & WinPlace) && m_winPlace)
        kept.keep(*m_winPlace);
    if (searches & TimeDifference) {
        for (QTableView *grid : m_timeGrids)
            setGrid(grid, buildGrid(grid->objectName(), kept));
        // The result is stored only after its grids are built, for the next call that leaves this
        // search out.
        m_timeDifference = kept.timeDifference();
    }
    if (searches & WinPlace) {
        for (QTableView *grid : m_winPlaceGrids)
            setGrid(grid, buildGrid(grid->objectName(), kept));
        m_winPlace = kept.winPlace();
    }
    // The summary is rebuilt on every call, whatever the mask.
    setGrid(m_summary, buildGrid(m_summary->objectName(), kept));
}

} // namespace quorvex::app
