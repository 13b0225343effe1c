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

// Compares the input's win/place snapshots (read here when not yet read;
// StoreError when the file cannot be read) with its selected side. A race of
// fewer than 4 runners, without the file or without a selected time gives
// the empty grids. The unmoved grids list only
// horses compared for their bet type: a horse without odds at the selected
// time (scratched, no votes) is listed nowhere.
TimeDifferenceResult searchTimeDifference(const AnalysisInput &race, const AnomalyThresholds &thresholds);

} // namespace quorvex
