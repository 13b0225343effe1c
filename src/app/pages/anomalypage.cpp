#include "pages/anomalypage.h"

#include "analytics/timedifference.h"
#include "analytics/winplacedivergence.h"
#include "fonts.h"
#include "guard.h"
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
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace quorvex::app {

namespace {

constexpr int kRowHeight = 18;
const QList<int> kChangeWidths{30, 60, 60, 30, 60, 60, 30, 50, 30, 30};
const QList<int> kUnmovedWidths{30, 60, 60, 30, 30, 30};
const QList<int> kWinPlaceWidths{30, 60, 60, 30, 60, 30, 50, 30, 30};
const QList<int> kUnchangedWidths{30, 60, 60, 30, 60, 30, 30, 30};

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

// Two grids side by side, captioned 単勝 and 複勝.
QWidget *pair(QTableView *win, QTableView *place)
{
    auto *page = new QWidget;
    auto *h = new QHBoxLayout(page);
    h->setContentsMargins(2, 2, 2, 2);
    for (auto [caption, view] : {std::pair{"単勝", win}, std::pair{"複勝", place}}) {
        auto *box = new QGroupBox(QString::fromUtf8(caption), page);
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(2, 2, 2, 2);
        view->setParent(box);
        v->addWidget(view);
        h->addWidget(box);
    }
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

AnomalyPage::AnomalyPage(QString settingsPath, Prompter &prompter, QWidget *parent)
    : RacePage(parent), m_settingsPath(std::move(settingsPath)), m_prompter(prompter)
{
    setObjectName(QStringLiteral("IjoTab"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    m_summary = grid("StringGrid19", {});
    m_summary->setFixedHeight(10 * kRowHeight + 4);
    v->addWidget(m_summary);

    auto *tabs = named(new QTabWidget(this), "IjoPageControl");
    tabs->addTab(buildTimeDifferenceTab(), QStringLiteral("時差異常"));
    tabs->addTab(buildWinPlaceTab(), QStringLiteral("単複異常"));
    v->addWidget(tabs, 1);

    // Empty grids until a race is shown.
    m_race = AnomalyRace{};
    runTimeDifference(std::nullopt);
    runWinPlace(std::nullopt);
}

QSpinBox *AnomalyPage::thresholdBox(const char *name, const IntKey &key, int step)
{
    auto *box = named(new QSpinBox(this), name);
    box->setRange(key.minimum, key.maximum);
    box->setSingleStep(step);
    box->setValue(key.clamp(TIniGT(m_settingsPath).read(key)));
    connect(box, &QSpinBox::valueChanged, this, [this, key](int value) {
        guarded(m_prompter, this, [&] { TIniGT(m_settingsPath).write(key, value); });
    });
    return box;
}

QTableView *AnomalyPage::grid(const char *name, QList<int> widths)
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
    // The rules give 30-pixel columns to two-character headings: clip, never
    // elide, so that "人気" stays readable.
    view->setFont(gothicPixelFont(11));
    view->setTextElideMode(Qt::ElideNone);
    view->setWordWrap(false);
    view->setProperty("columnWidths", QVariant::fromValue(widths));
    installTableMenu(view, m_prompter);
    return view;
}

void AnomalyPage::setGrid(QTableView *view, Table table)
{
    static_cast<TableModel *>(view->model())->setTable(std::move(table));
    const QList<int> widths = view->property("columnWidths").value<QList<int>>();
    const int columns = view->model()->columnCount();
    for (int c = 0; c < columns; ++c)
        view->setColumnWidth(c, c < widths.size() ? widths[c] : (c == 0 ? 90 : 40));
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
    m_spinEdit2 = thresholdBox("SpinEdit2", kIjoJisahendo, 10);
    m_spinEdit3 = thresholdBox("SpinEdit3", kIjoNinkihendo, 1);
    v->addLayout(searchControls(page, {"選択時刻ｵｯｽﾞの", m_spinEdit2, "以上の変動発生を調べる"},
                                {"選択時刻ｵｯｽﾞ人気順位差", m_spinEdit3}, "IjoSearchBtn",
                                &AnomalyPage::IjoSearchBtnClick));

    const char *names[] = {"StringGrid10", "StringGrid11", "StringGrid12",
                           "StringGrid13", "StringGrid14", "StringGrid15"};
    for (int g = 0; g < 6; ++g)
        m_timeGrids[size_t(g)] = grid(names[g], g < 4 ? kChangeWidths : kUnmovedWidths);
    auto *tabs = named(new QTabWidget(page), "JisaPageControl");
    tabs->addTab(pair(m_timeGrids[0], m_timeGrids[1]), QStringLiteral("ｵｯｽﾞ変動率調査"));
    tabs->addTab(pair(m_timeGrids[2], m_timeGrids[3]), QStringLiteral("ｵｯｽﾞ人気変動調査"));
    tabs->addTab(pair(m_timeGrids[4], m_timeGrids[5]), QStringLiteral("不動人気馬調査"));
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

    m_winPlaceGrids = {grid("StringGrid16", kWinPlaceWidths), grid("StringGrid17", kWinPlaceWidths),
                       grid("StringGrid18", kUnchangedWidths)};
    auto *tabs = named(new QTabWidget(page), "TFPageControl");
    tabs->addTab(single(m_winPlaceGrids[0]), QStringLiteral("単複乖離率調査"));
    tabs->addTab(single(m_winPlaceGrids[1]), QStringLiteral("単複人気差調査"));
    tabs->addTab(single(m_winPlaceGrids[2]), QStringLiteral("単複人気差不動調査"));
    v->addWidget(tabs, 1);
    return page;
}

AnomalyThresholds AnomalyPage::thresholds() const
{
    return {m_spinEdit2->value(), m_spinEdit3->value(), m_spinEdit4->value(), m_spinEdit5->value()};
}

std::optional<WinPlaceSeries> AnomalyPage::readSeries() const
{
    if (!m_view || m_view->currentRace() < 0)
        return std::nullopt;
    return readWinPlaceSeries(m_view->winPlaceFile(m_view->currentRace()));
}

void AnomalyPage::showRace(const RaceView &view)
{
    m_view = &view;
    const int race = view.currentRace();
    if (race < 0) {
        clearRace();
        return;
    }
    const Shown shown{race, view.timeSelections()};
    if (m_shown == shown)
        return;
    m_shown = shown;
    m_race = anomalyRace(view.slot(race));
    // Cleared first, so that a read error leaves empty grids, not the last race's.
    runTimeDifference(std::nullopt);
    runWinPlace(std::nullopt);
    const std::optional<WinPlaceSeries> series = readSeries();
    runTimeDifference(series);
    runWinPlace(series);
}

void AnomalyPage::clearRace()
{
    m_shown.reset();
    m_race = AnomalyRace{};
    runTimeDifference(std::nullopt);
    runWinPlace(std::nullopt);
}

void AnomalyPage::IjoSearchBtnClick()
{
    if (m_view && m_view->currentRace() >= 0)
        m_race = anomalyRace(m_view->slot(m_view->currentRace()));
    runTimeDifference(std::nullopt);
    runTimeDifference(readSeries());
}

void AnomalyPage::IjoTFSearchBtnClick()
{
    if (m_view && m_view->currentRace() >= 0)
        m_race = anomalyRace(m_view->slot(m_view->currentRace()));
    runWinPlace(std::nullopt);
    runWinPlace(readSeries());
}

void AnomalyPage::runTimeDifference(const std::optional<WinPlaceSeries> &series)
{
    TimeDifferenceResult r = searchTimeDifference(m_race, series, thresholds());
    Table *tables[] = {&r.winRate, &r.placeRate, &r.winRank, &r.placeRank, &r.winUnmoved, &r.placeUnmoved};
    for (size_t g = 0; g < 6; ++g)
        setGrid(m_timeGrids[g], std::move(*tables[g]));
    m_timeSummary = r.summary;
    showSummary();
}

void AnomalyPage::runWinPlace(const std::optional<WinPlaceSeries> &series)
{
    WinPlaceResult r = searchWinPlace(m_race, series, thresholds());
    setGrid(m_winPlaceGrids[0], std::move(r.divergence));
    setGrid(m_winPlaceGrids[1], std::move(r.rankGap));
    setGrid(m_winPlaceGrids[2], std::move(r.unchanged));
    m_winPlaceSummary = r.summary;
    showSummary();
}

void AnomalyPage::showSummary()
{
    setGrid(m_summary, anomalySummaryTable(m_race, m_timeSummary, m_winPlaceSummary));
}

} // namespace quorvex::app
