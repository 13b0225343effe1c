#pragma once

// The watch board's numbers of one race at its latest snapshot: how many
// rows the anomaly searches and the latest win gap table would show if the
// latest time were the selected one, the favourite, and the horse whose win
// share moved most over the last minutes.

#include "analytics/analysisinput.h"

#include <QByteArray>

#include <array>

namespace quorvex {

inline constexpr int kBoardWindowMinutes = 10;

struct BoardNumbers {
    // hhmm of the latest snapshot; empty when the race has none (every
    // number below is then 0).
    QByteArray time;
    // Data rows of the time-difference grids at the latest time: win rate,
    // place rate, win rank, place rank (StringGrid10 to 13).
    std::array<int, 4> timeDifferenceRows{};
    // Data rows of the win/place grids: divergence, rank gap (StringGrid16, 17).
    std::array<int, 2> winPlaceRows{};
    // Data rows of the latest win gap table (StringGrid22).
    int gapRows = 0;
    // The horse with the lowest win odds at the latest snapshot (the lower
    // number on a tie) and its odds; 0 when no horse has odds.
    int favourite = 0;
    double favouriteOdds = 0;
    // The horse whose win share (80 / odds, percent) changed most between the
    // snapshot at or before the latest time less the window and the latest
    // one, the lower number on a tie, and that change in percentage points
    // (positive: backed). 0 when no snapshot is that old or no horse has
    // odds in both.
    int mover = 0;
    double moverChange = 0;

    friend bool operator==(const BoardNumbers &, const BoardNumbers &) = default;
};

// The numbers of the race of `input` at its latest snapshot (input.latest,
// input.latestTime), with the input's thresholds. The searches read the
// input's win/place snapshots (StoreError when their file cannot be read).
BoardNumbers boardNumbers(const AnalysisInput &input, int windowMinutes = kBoardWindowMinutes);

} // namespace quorvex
