/*
 * Maps each main-window grid's control name to a builder that makes its table from a GridRequest.
 * The request holds the race input, which must outlive it, plus the thresholds, horse and sort
 * settings. It computes the time-difference search, the win/place search and the odds simulation
 * lazily, at most once each. Several grids of one page or command therefore share one result, and
 * the setters that change an input drop only the result that depends on it. gridTable builds the
 * name table once; findGrid, buildGrid and gridNames all read it.
 */
#include "presentation/gridtable.h"

#include "analytics/analysiscells.h"
#include "analytics/changetable.h"
#include "analytics/gaptable.h"
#include "presentation/modelviews.h"
#include "presentation/shownrace.h"

#include <algorithm>
#include <stdexcept>

namespace quorvex {

using namespace quorvex::analytics;

GridRequest::GridRequest(const AnalysisInput &input) : m_input(input), m_thresholds(input.thresholds) {}

GridRequest &GridRequest::setThresholds(const AnomalyThresholds &thresholds)
{
    // New thresholds invalidate both anomaly searches but not the simulation, which does not take
    // thresholds.
    m_thresholds = thresholds;
    m_timeDifference.reset();
    m_winPlace.reset();
    return *this;
}

GridRequest &GridRequest::keep(TimeDifferenceResult result)
{
    // Replaces the cached result so the next timeDifference() returns it as given instead of
    // rerunning the search.
    m_timeDifference = std::move(result);
    return *this;
}

GridRequest &GridRequest::keep(WinPlaceResult result)
{
    m_winPlace = std::move(result);
    return *this;
}

GridRequest &GridRequest::setHorse(int horse)
{
    m_horse = horse;
    // Only the simulation depends on the horse, so only its cache is dropped.
    m_simulation.reset();
    return *this;
}

GridRequest &GridRequest::setSortColumns(QList<int> columns)
{
    m_sortColumns = std::move(columns);
    return *this;
}

GridRequest &GridRequest::setChangeSort(const ChangeTableSort *sort)
{
    m_changeSort = sort;
    return *this;
}

GridRequest &GridRequest::setPreviousDataRows(int rows)
{
    m_previousDataRows = rows;
    return *this;
}

const TimeDifferenceResult &GridRequest::timeDifference() const
{
    // Lazily filled through the mutable optional, so a const request can still cache; the first
    // grid that asks pays for the search.
    if (!m_timeDifference)
        m_timeDifference = searchTimeDifference(m_input, m_thresholds);
    return *m_timeDifference;
}

const WinPlaceResult &GridRequest::winPlace() const
{
    if (!m_winPlace)
        m_winPlace = searchWinPlace(m_input, m_thresholds);
    return *m_winPlace;
}

const OddsSimulation &GridRequest::simulation() const
{
    // A horse of 0 (none chosen) is simulated as horse 1; for example setHorse(0) gives
    // simulateHorse(input, 1).
    if (!m_simulation)
        m_simulation = simulateHorse(m_input, std::max(m_horse, 1));
    return *m_simulation;
}

namespace {

Table gap(const GridRequest &r, GapSide side, GapMoment moment)
{
    // withHeadingRow makes row 0 the grid's heading row, as every grid table here has.
    return withHeadingRow(gapTable(r.input(), side, moment, r.previousDataRows()));
}

Table change(const GridRequest &r)
{
    Table grid = withHeadingRow(changeTable(r.input()));
    // A change-page sort takes precedence: it is applied as it stands and any header clicks in
    // sortColumns are ignored.
    if (r.changeSort()) {
        r.changeSort()->applyToGrid(grid);
        return grid;
    }
    // Without one, a fresh sort replays the clicks in order, so clicking the same column twice
    // ends in the state that second click leaves.
    ChangeTableSort sort;
    for (int column : r.sortColumns()) {
        // The window ignores a click on a header that does not sort.
        if (!sort.clickGrid(grid, column))
            r.note(QStringLiteral("StringGrid26 の列 %1 は並べ替えできないため無視しました（並べ替えできる列: "
                                  "1 4 6 8 10 12 14 16 18 20 22 24 26 27 28）")
                       .arg(column));
    }
    return grid;
}

GridEntry simulationGrid(const char *name, int index)
{
    return {QString::fromLatin1(name),
            [index](const GridRequest &r) { return withHeadingRow(r.simulation().grids[size_t(index)]); }};
}

QList<GridEntry> makeTable()
{
    // The order of this list is the order gridTable and gridNames give; StringGrid19 needs both
    // searches, so building it alone runs both.
    return {
        {QStringLiteral("StringGrid6"), [](const GridRequest &r) { return raceCardGridTable(shownRaceCard(r.input())); }},
        {QStringLiteral("StringGrid10"), [](const GridRequest &r) { return r.timeDifference().winRate; }},
        {QStringLiteral("StringGrid11"), [](const GridRequest &r) { return r.timeDifference().placeRate; }},
        {QStringLiteral("StringGrid12"), [](const GridRequest &r) { return r.timeDifference().winRank; }},
        {QStringLiteral("StringGrid13"), [](const GridRequest &r) { return r.timeDifference().placeRank; }},
        {QStringLiteral("StringGrid14"), [](const GridRequest &r) { return r.timeDifference().winUnmoved; }},
        {QStringLiteral("StringGrid15"), [](const GridRequest &r) { return r.timeDifference().placeUnmoved; }},
        {QStringLiteral("StringGrid16"), [](const GridRequest &r) { return r.winPlace().divergence; }},
        {QStringLiteral("StringGrid17"), [](const GridRequest &r) { return r.winPlace().rankGap; }},
        {QStringLiteral("StringGrid18"), [](const GridRequest &r) { return r.winPlace().unchanged; }},
        {QStringLiteral("StringGrid19"),
         [](const GridRequest &r) {
             return anomalySummaryTable(r.input(), r.timeDifference().summary, r.winPlace().summary);
         }},
        {QStringLiteral("StringGrid20"), [](const GridRequest &r) { return gap(r, GapSide::Win, GapMoment::Selected); }},
        {QStringLiteral("StringGrid21"), [](const GridRequest &r) { return gap(r, GapSide::Place, GapMoment::Selected); }},
        {QStringLiteral("StringGrid22"), [](const GridRequest &r) { return gap(r, GapSide::Win, GapMoment::Latest); }},
        {QStringLiteral("StringGrid23"), [](const GridRequest &r) { return gap(r, GapSide::Place, GapMoment::Latest); }},
        {QStringLiteral("StringGrid26"), change},
        simulationGrid("StringGrid1", 0),
        simulationGrid("StringGrid24", 1),
        simulationGrid("StringGrid2", 2),
        simulationGrid("StringGrid4", 3),
        simulationGrid("StringGrid7", 4),
        simulationGrid("StringGrid8", 5),
        simulationGrid("StringGrid9", 6),
    };
}

} // namespace

const QList<GridEntry> &gridTable()
{
    // A function-local static, so the table is built on first use and only once.
    static const QList<GridEntry> table = makeTable();
    return table;
}

const GridEntry *findGrid(const QString &name)
{
    const QList<GridEntry> &table = gridTable();
    // A linear search by exact name; the first matching entry is returned.
    const auto entry = std::find_if(table.begin(), table.end(), [&](const GridEntry &e) { return e.name == name; });
    return entry == table.end() ? nullptr : &*entry;
}

Table buildGrid(const QString &name, const GridRequest &request)
{
    const GridEntry *entry = findGrid(name);
    if (!entry)
        throw std::logic_error("buildGrid: no grid named " + name.toStdString());
    return entry->build(request);
}

QStringList gridNames()
{
    QStringList names;
    for (const GridEntry &e : gridTable())
        names << e.name;
    return names;
}

} // namespace quorvex
