#pragma once

// The grids of the main window by control name, each built from the analysis
// input of its race: the one place that says which computation fills which
// grid. The desktop's pages fill their grids from here, and quorvex-cli's
// show grid prints them.
//
// A grid table: rows[0] is the grid's heading row, rows[r] grid row r.

#include "analytics/analysisinput.h"
#include "analytics/oddssimulation.h"
#include "analytics/timedifference.h"
#include "analytics/winplacedivergence.h"
#include "presentation/table.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quorvex {

namespace analytics {
class ChangeTableSort;
}

// What a grid is built from: the input of the race, the thresholds of the
// anomaly searches, the horse of the odds simulation and the sort of the
// change table. The results of the searches and of the simulation are
// computed once per request, so the grids of one page (or one command)
// share them.
class GridRequest final
{
public:
    explicit GridRequest(const AnalysisInput &input);

    const AnalysisInput &input() const { return m_input; }

    // The input's thresholds unless set (the anomaly page's spin boxes).
    const AnomalyThresholds &thresholds() const { return m_thresholds; }
    GridRequest &setThresholds(const AnomalyThresholds &thresholds);
    // The last results of one search, kept when only the other one reruns
    // (its summary lines stay as that run left them).
    GridRequest &keep(TimeDifferenceResult result);
    GridRequest &keep(WinPlaceResult result);

    // The horse chosen in RadioGroup2, 1..18; 0 (none given) simulates
    // horse 1, as the desktop does after loading.
    int horse() const { return m_horse; }
    GridRequest &setHorse(int horse);

    // Header clicks in order, grid columns from 0 (show grid --sort); a
    // column that does not sort is noted.
    const QList<int> &sortColumns() const { return m_sortColumns; }
    GridRequest &setSortColumns(QList<int> columns);
    // The change page's sort: applied as its last click left it, instead of
    // the clicks above.
    GridRequest &setChangeSort(const analytics::ChangeTableSort *sort);
    const analytics::ChangeTableSort *changeSort() const { return m_changeSort; }

    // The data rows a gap table shows now: kept, emptied, when nobody is
    // ranked (at least one).
    int previousDataRows() const { return m_previousDataRows; }
    GridRequest &setPreviousDataRows(int rows);

    const TimeDifferenceResult &timeDifference() const;
    const WinPlaceResult &winPlace() const;
    const analytics::OddsSimulation &simulation() const;

    // What the window would pass over without a word (a click on a header
    // that does not sort).
    void note(const QString &text) const { m_notes << text; }
    const QStringList &notes() const { return m_notes; }

private:
    const AnalysisInput &m_input;
    AnomalyThresholds m_thresholds;
    int m_horse = 0;
    QList<int> m_sortColumns;
    const analytics::ChangeTableSort *m_changeSort = nullptr;
    int m_previousDataRows = 1;
    mutable std::optional<TimeDifferenceResult> m_timeDifference;
    mutable std::optional<WinPlaceResult> m_winPlace;
    mutable std::optional<analytics::OddsSimulation> m_simulation;
    mutable QStringList m_notes;
};

using GridBuilder = std::function<Table(const GridRequest &)>;

struct GridEntry {
    QString name;   // control name, "StringGrid10"
    GridBuilder build;
};

// Every grid, in the order the help text lists them.
const QList<GridEntry> &gridTable();
// The grid named `name`; null when there is none.
const GridEntry *findGrid(const QString &name);
// Grid `name` built for the request. Throws std::logic_error for a name the
// table does not hold (a page naming a grid is a programming error).
Table buildGrid(const QString &name, const GridRequest &request);
QStringList gridNames();

} // namespace quorvex
