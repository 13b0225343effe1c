#pragma once

// Cell helpers shared by the analyses of the race shown (gap tables, change
// table, odds simulation).

#include "presentation/table.h"

#include <QString>

namespace quorvex::analytics {

// The system's info-background (tooltip) colour of the grids' horse column.
inline constexpr BgrColor kInfoBackground = 0xE1FFFF;
inline constexpr BgrColor kMoneyGreen = 0xC0DCC0;
inline constexpr BgrColor kResultBackground = 0xFFFFA2;

// The blank of a rank column ("　", one full-width space) and of an odds
// column ("     ").
QString wideBlank();
QString oddsBlank();

// printf formatting of one number, as the grids print it.
QString format(const char *fmt, double value);
QString format(const char *fmt, int value);

// A rank text read back as a number, coloured as a placing (placingColour).
BgrColor rankTextColour(const QString &text);

// "%5.1f" of final win odds in tenths, or five blanks when there are none
// (AnalysisRunner::finalOddsTenths below 0).
QString finalOddsText(int tenths);

Cell centred(const QString &text);

// The table as the grid shows it: its headers as row 0 (silver, centred),
// then its rows.
Table withHeadingRow(const Table &table);

} // namespace quorvex::analytics
