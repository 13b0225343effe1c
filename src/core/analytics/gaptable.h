#pragma once

// The gap finder ("断層発見"): the horses of the race in popularity order with
// the ratio of each horse's odds to the odds of the horse one place more
// popular, so that the breaks of the market stand out.

#include "analytics/analysisinput.h"
#include "presentation/table.h"

namespace quorvex::analytics {

enum class GapSide { Win, Place };
enum class GapMoment { Selected, Latest };

inline constexpr int kGapColumns = 14;
// The gap thresholds of columns 6..10.
inline constexpr double kGapThresholds[] = {1.5, 2.0, 3.0, 4.0, 5.0};

QStringList gapHeaders();

// One gap table of the race: win odds and win popularity, or lower
// place odds and place popularity, of the selected or the latest side.
// Horses without a popularity rank are left out; rows are ordered by
// popularity, then odds, then horse number.
//
// When no horse is ranked the grid keeps its row count: `previousDataRows`
// empty rows (at least one) are returned, as the grid shows them.
Table gapTable(const AnalysisInput &race, GapSide side, GapMoment moment, int previousDataRows = 1);

// The cells of one gap table row as painted, from its texts.
QList<Cell> gapRowCells(const QStringList &texts);

} // namespace quorvex::analytics
