#pragma once

// Cell helpers and runner record fields shared by the analyses of the race
// shown (gap tables, change table, odds simulation).

#include "presentation/table.h"
#include "raceview/racetable.h"

#include <QByteArray>
#include <QByteArrayView>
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

// The registered runner count N of a race slot (0..18).
int runnersOf(const RaceSlot &slot);

// Runner record fields read by the analyses.
struct RunnerFields {
    QByteArray bracket;      // one character as stored
    int bracketNumber = 0;
    int horse = 0;
    QString name;            // the whole 36-byte name field
    QString shortName;       // its first 18 bytes (whole characters)
    int finish = 0;
    int popularity = 0;      // final win popularity
    QByteArray finalOdds;    // four digits in tenths as stored
};
RunnerFields runnerFields(QByteArrayView runner);

// "%5.1f" of the final win odds, or five blanks when the field is blank or
// "0000".
QString finalOddsText(const QByteArray &field);

Cell centred(const QString &text);

// The table as the grid shows it: its headers as row 0 (silver, centred),
// then its rows.
Table withHeadingRow(const Table &table);

} // namespace quorvex::analytics
