#pragma once

// The drawing rules the grids of the two anomaly searches share.
//
// Grid tables: rows[0] is the grid's heading row (with its colours) and
// rows[r] is grid row r; headers repeat the heading texts. Every cell of these
// grids is drawn centred.

#include "analytics/analysisinput.h"
#include "presentation/table.h"

#include <QList>
#include <QString>

#include <array>
#include <initializer_list>

namespace quorvex {

// The system's info-background (tooltip) colour behind rank numbers, and the
// light pink behind the ratio and difference columns.
inline constexpr BgrColor kInfoBackground = 0xE1FFFF;
inline constexpr BgrColor kLightPink = 0xFFB0FF;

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
Table anomalySummaryTable(const AnalysisInput &race, const SummaryLines<6> &timeDifference,
                          const SummaryLines<3> &winPlace);

} // namespace quorvex
