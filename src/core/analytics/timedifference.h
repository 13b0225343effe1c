#pragma once

// The time-difference anomaly search ("時差異常"): every stored win/place
// snapshot of the race compared, horse by horse, with the odds and ranks at
// the selected time.

#include "analytics/anomalyrace.h"

#include <optional>

namespace quorvex {

struct TimeDifferenceResult {
    Table winRate;       // StringGrid10: change rate of the win odds
    Table placeRate;     // StringGrid11
    Table winRank;       // StringGrid12: popularity change
    Table placeRank;     // StringGrid13
    Table winUnmoved;    // StringGrid14: rank never moved
    Table placeUnmoved;  // StringGrid15
    // Summary lines 1-6: the four hit counts ("%3d", empty for none) and
    // "●" for the unmoved horses.
    SummaryLines<6> summary;
};

// series: the race's win/place snapshots in file order; nullopt when the race
// has no win/place file. A race of fewer than 4 runners, without the file or
// without a selected time gives the empty grids. The unmoved grids list only
// horses compared for their bet type: a horse without odds at the selected
// time (scratched, no votes) is listed nowhere.
TimeDifferenceResult searchTimeDifference(const AnomalyRace &race,
                                          const std::optional<WinPlaceSeries> &series,
                                          const AnomalyThresholds &thresholds);

} // namespace quorvex
