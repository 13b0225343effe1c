#pragma once

// The time-series view of one race: every stored snapshot of every bet type
// turned into per-horse (per-bracket) odds, vote share, estimated votes and
// popularity tables, the raw combination odds of three bet types, and the
// points of the share and rank line charts.
//
// Reads the race's odds files only; settings and the race table come in as
// values (timeSeriesInput() gathers them from a race view).

#include "presentation/table.h"
#include "vocabulary/bettypes.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace quorvex {

class RaceView;

// The tooltip background of the grids (the data cells that hold a value).
inline constexpr BgrColor kInfoBk = 0xE1FFFF;
inline constexpr BgrColor kVotesTotalBk = 0xFFB0FF;
inline constexpr BgrColor kCombinationTotalBk = 0xFFD0FF;

// The tables of one bet type, by sub-tab.
enum class SeriesTable { Odds, Share, Votes, Rank, Combinations };

struct ChartPoint {
    double x = 0;   // position of the snapshot in its file (0-based)
    double y = 0;
    QString label;  // hh:mm of the snapshot
};

// One line per unit (horse 1..18 or bracket 1..8): series u - 1.
using ChartSeries = std::array<QList<ChartPoint>, kMaxHorses>;

struct BetTypeSeries {
    bool computed = false;   // the odds file existed and was read
    int units = 0;           // columns per snapshot: N, or B for the bracket types
    // Row 0 of a grid is the Table's headers; data row k is snapshot k.
    Table odds;
    Table share;
    Table votes;
    Table rank;
    Table combinations;      // bracket quinella, quinella, bracket exacta only
    ChartSeries sharePoints;
    ChartSeries rankPoints;

    const Table &table(SeriesTable which) const;
};

struct TimeSeriesInput {
    QByteArray race;                       // the race record
    QByteArray dayKey;                     // yyyymmdd of the loaded day (payout rates)
    // The latest win popularity rank of each horse (0 = none): breaks ties of
    // equal implied odds.
    std::array<int, kMaxHorses> latestWinRank{};
    // The odds file of each kind "O1".."O6", "OA"; empty when the race key
    // names no file.
    std::array<QString, 7> files;
    bool ignoreTrifecta = true;
};

struct TimeSeriesResult {
    QString caption;          // the line above the tables
    int runners = 0;          // N
    int brackets = 0;         // B = min(8, N)
    bool trifectaTab = false; // the "3連単" tab is shown
    std::array<BetTypeSeries, kBetTypeCount> types;

    const BetTypeSeries &of(BetType type) const { return types[size_t(type)]; }
};

// Hooks into the computation: the progress text (empty at the end) and a
// yield between records. Either may be empty.
struct TimeSeriesHooks {
    std::function<void(const QString &)> progress;
    std::function<void()> yield;
};

// The inputs of race list item `race` of a loaded race view, with the
// ignore-trifecta setting read from its base folder now. A latest side that
// fetches have left stale is reloaded first (OddsLoadError when it cannot be).
TimeSeriesInput timeSeriesInput(RaceView &view, int race);

// The computation with its busy flag: the automatic odds fetch does nothing
// while busy() is true. The flag is raised for the whole of compute() and
// lowered when it returns or throws.
class TimeSeries final
{
public:
    TimeSeries() = default;
    Q_DISABLE_COPY_MOVE(TimeSeries)

    bool busy() const { return m_busy; }

    // Reads every record of each existing odds file once, in file order.
    // Throws StoreError when a file cannot be read.
    TimeSeriesResult compute(const TimeSeriesInput &input, const TimeSeriesHooks &hooks = {});

private:
    bool m_busy = false;
};

// The line above the tables: "　2015年06月05日大井01回01日11R  12頭　15.40発走 ".
QString timeSeriesCaption(const QByteArray &race);

} // namespace quorvex
