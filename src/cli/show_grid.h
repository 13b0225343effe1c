#pragma once

// show grid: any grid of the main window by its control name. Each grid is
// one entry of the registry in show_grid.cpp: its control name and a function
// that builds its table from the race shown.

#include "analytics/anomalyrace.h"
#include "commands.h"
#include "raceview/winplaceseries.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quorvex::cli {

// What a grid is built from: the race shown at its selected time, the
// settings of the base folder and the command's options.
class GridRequest final
{
public:
    GridRequest(const RaceView &view, int race, QList<int> sortColumns, int horse);

    const RaceView &view() const { return m_view; }
    int race() const { return m_race; }
    const RaceSlot &slot() const { return m_view.slot(m_race); }
    const AnomalyThresholds &thresholds() const { return m_thresholds; }
    // Header clicks in order, grid columns from 0 (--sort).
    const QList<int> &sortColumns() const { return m_sortColumns; }
    // The horse chosen in RadioGroup2, 1..18 (--horse); 0 when not given.
    int horse() const { return m_horse; }
    // The race's win/place snapshots, read on first use and then kept, so
    // every analysis of one command shares one reading of the file.
    const std::optional<WinPlaceSeries> &series() const;
    // What the window would pass over without a word (a click on a header
    // that does not sort): said on stderr after the grid; the exit status
    // stays 0.
    void note(const QString &text) const { m_notes << text; }
    const QStringList &notes() const { return m_notes; }

private:
    const RaceView &m_view;
    int m_race;
    AnomalyThresholds m_thresholds;
    QList<int> m_sortColumns;
    int m_horse;
    mutable std::optional<std::optional<WinPlaceSeries>> m_series;
    mutable QStringList m_notes;
};

// A grid table: rows[0] is the grid's heading row, rows[r] grid row r.
using GridBuilder = std::function<Table(const GridRequest &)>;

struct GridEntry {
    QString name;   // control name, "StringGrid10"
    GridBuilder build;
};

// The registered grids, in the order the help text lists them.
QList<GridEntry> gridRegistry();
// The grids of the gap finder, the change table and the odds simulation
// (show_analysis.cpp).
QList<GridEntry> analysisGrids();

} // namespace quorvex::cli
