/*
 * Builds one bet type's page of the time-series view: a tab for each series table (odds, share,
 * votes, rank and, for some types, combinations) plus a chart tab with share and rank charts and a
 * checklist of lines. Each grid is a QTableView over a TableModel, kept by SeriesTable index in
 * m_grids and m_models. setResult keeps a pointer to the TimeSeriesResult, loads every model from
 * this type's series, refills the checklist with every item checked and draws all lines. After
 * that, each checklist change redraws only the checked lines through redrawChartLines.
 */
#include "timeseries/bettypepage.h"

#include "tablemenu.h"
#include "tablemodel.h"
#include "timeseries/timeserieschart.h"
#include "timeseries/timeseriesviews.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace quorvex::app {

namespace {

// The grids' names: odds, share, votes, rank, combination odds (0: none).
struct GridNames {
    // Numbers appended to "StringGrid" to form each grid's object name; a combinations value of 0
    // means the type gets no combinations tab.
    int odds, share, votes, rank, combinations;
};

GridNames gridNames(BetType type)
{
    // For example, Quinella gives StringGrid7, 8, 34 and 9 plus a combinations grid StringGrid26,
    // while Win has 0 there and gets no such tab.
    switch (type) {
    case BetType::Win: return {1, 2, 31, 3, 0};
    case BetType::Place: return {4, 5, 32, 6, 0};
    case BetType::BracketQuinella: return {22, 23, 33, 24, 25};
    case BetType::Quinella: return {7, 8, 34, 9, 26};
    case BetType::Wide: return {19, 20, 35, 21, 0};
    case BetType::Exacta: return {10, 11, 36, 12, 0};
    case BetType::Trio: return {13, 14, 37, 15, 0};
    case BetType::Trifecta: return {16, 17, 38, 18, 0};
    case BetType::BracketExacta: return {27, 28, 29, 30, 39};
    }
    // Reached only for a value outside the listed cases; the all-zero result adds no combinations
    // grid.
    return {};
}

QString oddsTabName(BetType type)
{
    if (isBracketType(type))
        return QStringLiteral("ｵｯｽﾞ(枠毎)");
    if (type == BetType::Quinella)
        return QStringLiteral("ｵｯｽﾞ(馬毎)");
    return QStringLiteral("ｵｯｽﾞ");
}

// Pixel sizes: the bracket types' odds grids get the wider 55-pixel columns, the votes grid widens
// column 1 to 60, and every row is 15 pixels high.
constexpr int kColumnWidth = 50;
constexpr int kBracketOddsColumnWidth = 55;
constexpr int kVotesTotalWidth = 60;
constexpr int kRowHeight = 15;

} // namespace

BetTypePage::BetTypePage(BetType type, int shareMaximum, Prompter &prompter, QWidget *parent)
    : QWidget(parent), m_type(type), m_prompter(prompter), m_subTabs(new QTabWidget(this))
{
    // name(n) turns 1 into "StringGrid1", and so on.
    const GridNames names = gridNames(type);
    const auto name = [](int n) { return QByteArray("StringGrid") + QByteArray::number(n); };
    addGrid(SeriesTable::Odds, oddsTabName(type), name(names.odds));
    addGrid(SeriesTable::Share, QStringLiteral("得票率"), name(names.share));
    addGrid(SeriesTable::Votes, QStringLiteral("票数"), name(names.votes));
    addGrid(SeriesTable::Rank, QStringLiteral("人気"), name(names.rank));
    // The chart tab is added after the four grids, so a combinations grid, when present, follows
    // it in the tab bar.
    m_subTabs->addTab(buildChartTab(shareMaximum), QStringLiteral("時系列ｸﾞﾗﾌ"));
    if (names.combinations)
        addGrid(SeriesTable::Combinations, QStringLiteral("ｵｯｽﾞ(連番)"), name(names.combinations));
    // The votes tables are filled but never shown.
    m_subTabs->setTabVisible(int(SeriesTable::Votes), false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_subTabs);
    connect(m_subTabs, &QTabWidget::currentChanged, this, &BetTypePage::subTabChanged);
}

QTableView *BetTypePage::addGrid(SeriesTable table, const QString &tabName, const char *objectName)
{
    // The view has no parent until addTab reparents it; the model is parented to the view and is
    // deleted with it.
    auto *view = new QTableView;
    view->setObjectName(QString::fromLatin1(objectName));
    auto *model = new TableModel(view);
    view->setModel(model);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // Only the odds grid of a bracket type uses the wider default column width.
    const bool wideOdds = table == SeriesTable::Odds && isBracketType(m_type);
    view->horizontalHeader()->setDefaultSectionSize(wideOdds ? kBracketOddsColumnWidth : kColumnWidth);
    view->horizontalHeader()->setMinimumSectionSize(10);
    view->setWordWrap(false);
    view->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: #C0C0C0; }"));
    installTableMenu(view, m_prompter);
    // Indexed by the SeriesTable value; slots for tables never added stay null, and currentTable
    // and setResult skip them.
    m_grids[size_t(table)] = view;
    m_models[size_t(table)] = model;
    m_subTabs->addTab(view, tabName);
    return view;
}

QWidget *BetTypePage::buildChartTab(int shareMaximum)
{
    const bool brackets = isBracketType(m_type);
    // One chart line per bracket or per horse, up to kMaxBrackets or kMaxHorses.
    const int lines = brackets ? kMaxBrackets : kMaxHorses;
    auto *page = new QWidget;
    auto *charts = new QTabWidget(page);
    // The share chart's maximum comes from the caller and can be changed later through
    // setShareMaximum; the rank chart's maximum is fixed by rankAxisMaximum for this type.
    m_shareChart = new TimeSeriesChart(lines, QStringLiteral("得票率（％）"), QStringLiteral("%.1f"),
                                       shareMaximum);
    m_rankChart = new TimeSeriesChart(lines, brackets ? QStringLiteral("枠数－人気順位")
                                                      : QStringLiteral("頭数－人気順位"),
                                      QStringLiteral("%d"), rankAxisMaximum(m_type));
    m_shareChart->setObjectName(QStringLiteral("ShareChart"));
    m_rankChart->setObjectName(QStringLiteral("RankChart"));
    charts->addTab(m_shareChart, QStringLiteral("得票率"));
    charts->addTab(m_rankChart, brackets ? QStringLiteral("枠数－人気") : QStringLiteral("頭数－人気"));

    m_checkList = new QListWidget(page);
    // The checklist's name ends in the bet type's numeric value plus one.
    m_checkList->setObjectName(QStringLiteral("CheckListBox") + QString::number(int(m_type) + 1));
    m_checkList->setFixedWidth(80);
    auto *all = new QPushButton(QStringLiteral("全選択"), page);
    auto *none = new QPushButton(QStringLiteral("全クリア"), page);
    all->setObjectName(QStringLiteral("CheckAllBtn"));
    none->setObjectName(QStringLiteral("ClearAllBtn"));
    connect(all, &QPushButton::clicked, this, [this] { checkAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { checkAll(false); });
    // itemChanged fires for every check toggle, so setResult and checkAll block it while they
    // change many items at once.
    connect(m_checkList, &QListWidget::itemChanged, this, [this] { CheckListBoxClickCheck(); });

    auto *side = new QVBoxLayout;
    side->addWidget(m_checkList, 1);
    side->addWidget(all);
    side->addWidget(none);
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(charts, 1);
    layout->addLayout(side);
    return page;
}

std::optional<SeriesTable> BetTypePage::currentTable() const
{
    // Maps the current tab back to its SeriesTable by pointer; the chart tab matches no grid and
    // gives nullopt.
    QWidget *current = m_subTabs->currentWidget();
    for (size_t t = 0; t < m_grids.size(); ++t) {
        if (m_grids[t] && m_grids[t] == current)
            return SeriesTable(t);
    }
    return std::nullopt;
}

QStringList BetTypePage::times() const
{
    QStringList out;
    if (!m_result)
        return out;
    // The labels are the first cells of the share table's rows; an empty row gives an empty label,
    // so the labels stay aligned with the rows.
    for (const QList<Cell> &row : m_result->of(m_type).share.rows)
        out << (row.isEmpty() ? QString() : row.first().text);
    return out;
}

// result must be non-null and must stay alive, because the pointer is kept for times() and for
// later redraws.
void BetTypePage::setResult(const TimeSeriesResult *result)
{
    m_result = result;
    const BetTypeSeries &series = result->of(m_type);
    for (size_t t = 0; t < m_grids.size(); ++t) {
        if (!m_grids[t])
            continue;
        m_models[t]->setTable(series.table(SeriesTable(t)));
        // These width and visibility settings are made after setTable loads the model.
        if (SeriesTable(t) == SeriesTable::Votes)
            m_grids[t]->setColumnWidth(1, kVotesTotalWidth);
        if (SeriesTable(t) == SeriesTable::Combinations)
            m_grids[t]->setColumnHidden(1, true);
    }
    {
        // Without the blocker, adding each checked item would emit itemChanged and redraw the
        // charts once per item.
        const QSignalBlocker blocker(m_checkList);
        m_checkList->clear();
        for (const QString &item : chartCheckItems(*result, m_type)) {
            auto *entry = new QListWidgetItem(item, m_checkList);
            entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
            entry->setCheckState(Qt::Checked);
        }
    }
    const QStringList labels = times();
    // A full redraw uses series.units as the line count, while a checklist redraw uses the number
    // of items.
    m_shareChart->setLines(series.sharePoints, series.units, labels);
    m_rankChart->setLines(series.rankPoints, series.units, labels);
}

void BetTypePage::setShareMaximum(int maximum)
{
    m_shareChart->setMaximum(maximum);
}

void BetTypePage::CheckListBoxClickCheck()
{
    if (!m_result)
        return;
    QList<bool> checked;
    for (int i = 0; i < m_checkList->count(); ++i)
        checked << (m_checkList->item(i)->checkState() == Qt::Checked);
    // When redrawChartLines returns nothing, the charts keep what they show.
    const std::optional<ChartLines> lines = redrawChartLines(*m_result, m_type, checked);
    if (!lines)
        return;
    const QStringList labels = times();
    m_shareChart->setLines(lines->share, int(checked.size()), labels);
    m_rankChart->setLines(lines->rank, int(checked.size()), labels);
}

void BetTypePage::checkAll(bool on)
{
    {
        // Signals are blocked while the items change, so the charts are redrawn once, by the call
        // below, instead of once per item.
        const QSignalBlocker blocker(m_checkList);
        for (int i = 0; i < m_checkList->count(); ++i)
            m_checkList->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    CheckListBoxClickCheck();
}

} // namespace quorvex::app
