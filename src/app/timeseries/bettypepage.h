#pragma once

#include "timeseries/timeseries.h"

#include <QWidget>

#include <array>
#include <optional>

class QListWidget;
class QPushButton;
class QTabWidget;
class QTableView;

namespace quorvex::app {

class Prompter;
class TableModel;
class TimeSeriesChart;

// One bet-type tab of the time-series window: the sub-tabs of its grids
// (odds, share, the hidden votes, rank, the combination odds of 枠連, 馬連
// and 枠単) and "時系列ｸﾞﾗﾌ" with the share and rank charts and the check
// list of the horses (brackets) drawn.
class BetTypePage final : public QWidget
{
    Q_OBJECT

public:
    // The sub-tab of the charts stands at this index on every bet type.
    static constexpr int kChartSubTab = 4;

    // The prompter reports a CSV file of a grid's context menu that cannot be
    // written.
    BetTypePage(BetType type, int shareMaximum, Prompter &prompter, QWidget *parent = nullptr);

    BetType type() const { return m_type; }
    QTabWidget *subTabs() const { return m_subTabs; }
    // The table of the visible sub-tab; none on the chart sub-tab.
    std::optional<SeriesTable> currentTable() const;
    QTableView *grid(SeriesTable table) const { return m_grids[size_t(table)]; }
    QListWidget *checkList() const { return m_checkList; }
    TimeSeriesChart *shareChart() const { return m_shareChart; }
    TimeSeriesChart *rankChart() const { return m_rankChart; }

    // Shows the computed tables and the charts drawn by the computation; every
    // item of the check list is checked.
    void setResult(const TimeSeriesResult *result);
    void setShareMaximum(int maximum);

    // The check list's click and its two buttons: redraw the charts from the
    // tables (only with 5 runners or more).
    void CheckListBoxClickCheck();
    void checkAll(bool on);

Q_SIGNALS:
    void subTabChanged();

private:
    QTableView *addGrid(SeriesTable table, const QString &tabName, const char *objectName);
    QWidget *buildChartTab(int shareMaximum);
    QStringList times() const;

    BetType m_type;
    Prompter &m_prompter;
    const TimeSeriesResult *m_result = nullptr;
    QTabWidget *m_subTabs;
    std::array<QTableView *, 5> m_grids{};
    std::array<TableModel *, 5> m_models{};
    QListWidget *m_checkList = nullptr;
    TimeSeriesChart *m_shareChart = nullptr;
    TimeSeriesChart *m_rankChart = nullptr;
};

} // namespace quorvex::app
