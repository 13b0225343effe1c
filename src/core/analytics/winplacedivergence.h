#pragma once

// The win/place anomaly search ("単複異常"): inside each stored snapshot, the
// horses whose win market and place market disagree.

#include "analytics/anomalyrace.h"

#include <optional>

namespace quorvex {

struct WinPlaceResult {
    Table divergence;   // StringGrid16: win and place vote shares apart
    Table rankGap;      // StringGrid17: win and place popularity apart
    Table unchanged;    // StringGrid18: win popularity always equal to place
    // Summary lines 7-9: the two hit counts ("%3d", empty for none) and "●".
    SummaryLines<3> summary;
};

// Vote shares of one snapshot, in percent: win 80 / odds (not normalised);
// place 80 / odds as a share of the sum of 80 / odds over horses 1..runners
// with place odds. 0 where the odds are not positive.
double winShare(double winOdds);
double placeShare(const WinPlaceSnapshot &snapshot, int horse, int runners);

// Searches the input's win/place snapshots (read here when not yet read;
// StoreError when the file cannot be read). Nothing is searched in a race of fewer than 4 runners, without its file
// or without a selected time. Only horses with win and place odds at the
// selected time are examined, and only those can be listed as unchanged.
WinPlaceResult searchWinPlace(const AnalysisInput &race, const AnomalyThresholds &thresholds);

} // namespace quorvex
