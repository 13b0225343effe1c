#pragma once

// What the two anomaly searches read of the race shown, and the drawing rules
// their grids share.
//
// Grid tables: rows[0] is the grid's heading row (with its colours) and
// rows[r] is grid row r; headers repeat the heading texts. Every cell of these
// grids is drawn centred.

#include "presentation/table.h"
#include "raceview/racetable.h"
#include "raceview/winplaceseries.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <initializer_list>

namespace quorvex {

class TIniGT;

// The system's info-background (tooltip) colour behind rank numbers, and the
// light pink behind the ratio and difference columns.
inline constexpr BgrColor kInfoBackground = 0xE1FFFF;
inline constexpr BgrColor kLightPink = 0xFFB0FF;

// The four search thresholds, as their spin boxes hold them.
struct AnomalyThresholds {
    int changeRate = 200;      // percent, time-difference search (SpinEdit2)
    int rankChange = 3;        // places, time-difference search (SpinEdit3)
    int divergence = 130;      // percent, win/place search (SpinEdit4)
    int winPlaceRank = 3;      // places, win/place search (SpinEdit5)
};

// The thresholds stored in the settings file (defaults when absent), brought
// into their spin boxes' ranges.
AnomalyThresholds readAnomalyThresholds(const TIniGT &settings);

// The race shown at the selected time: field size, selected time and, per
// horse, the selected side's odds and popularity and the runner's results.
//
// The popularity is the data service's own, read from the selected
// snapshot as every other snapshot of the series is read: the searches
// compare it with the snapshots' popularity, and ranks of one kind on both
// sides keep tied horses tied (the model's ranks split ties, the service's
// share them).
struct AnomalyRace {
    int runners = 0;            // N, 0..18
    QByteArray selectedTime;    // hhmm; empty when no time is selected
    std::array<double, kRunnerSlots> winOdds{};     // W_sel
    std::array<double, kRunnerSlots> placeOdds{};   // P_sel, the lower bound
    std::array<int, kRunnerSlots> winRank{};        // w_sel
    std::array<int, kRunnerSlots> placeRank{};      // p_sel
    std::array<RunnerResult, kRunnerSlots> results{};

    // Whether a snapshot is selected (a refused default time leaves none).
    bool hasSelectedSide() const { return !selectedTime.isEmpty(); }
    // The selected time as shown, "hh:mm".
    QString selectedTimeText() const { return hhmmText(selectedTime); }
};

AnomalyRace anomalyRace(const RaceSlot &slot);

// Races with fewer runners are not searched.
inline constexpr int kMinSearchedRunners = 4;

// The per-horse lines of the summary grid a search fills: line[i][h - 1].
template <size_t Lines>
using SummaryLines = std::array<std::array<QString, kRunnerSlots>, Lines>;

namespace anomalygrid {

// Text colour of a rank number: 1 red, 2 blue, 3 green, anything else black.
BgrColor rankColour(int value);

QString number2(int value);    // "%2d"
QString number3(int value);    // "%3d"
QString odds51(double value);  // "%5.1f"
// "%2d" when above 0, else empty (final popularity, finishing position).
QString positive2(int value);

// A grid with its heading row and one empty data row, drawn by `style`.
struct Grid {
    QStringList headings;
    QList<int> rankColumns;
    int pinkColumn = -1;

    Table empty() const;
    // Appends a data row of texts, styled; the first hit replaces the empty
    // row (a grid always shows at least one data row).
    void append(Table &table, int &hits, std::initializer_list<QString> texts) const;
    QList<Cell> styled(std::initializer_list<QString> texts) const;
};

} // namespace anomalygrid

// The summary grid StringGrid19: heading row "馬番⇒", " 1番" ... and the nine
// labelled lines, the first six from the time-difference search, the last
// three from the win/place search. Data cells are white, their text coloured
// by the finishing position of the column's horse.
Table anomalySummaryTable(const AnomalyRace &race, const SummaryLines<6> &timeDifference,
                          const SummaryLines<3> &winPlace);

} // namespace quorvex
