/*
 * Helpers that build the texts and colours of grid cells: fixed blanks, printf formatting of one
 * number into Latin-1 text, rank colouring, and a copy of a table whose headers are repeated as
 * its first row.
 */
#include "analytics/analysiscells.h"

#include "vocabulary/colors.h"

#include <cstdio>

namespace quorvex::analytics {

QString wideBlank()
{
    return QStringLiteral("\u3000");
}

QString oddsBlank()
{
    return QStringLiteral("     ");
}

// Output is written into a 64-byte buffer; snprintf cuts off any longer result.
QString format(const char *fmt, double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, value);
    return QString::fromLatin1(buf);
}

QString format(const char *fmt, int value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, value);
    return QString::fromLatin1(buf);
}

// Text that is not a number reads as 0 and is coloured as placing 0.
BgrColor rankTextColour(const QString &text)
{
    return placingColour(text.trimmed().toInt());
}

QString finalOddsText(int tenths)
{
    // 123 tenths gives " 12.3".
    return tenths < 0 ? oddsBlank() : format("%5.1f", tenths / 10.0);
}

Cell centred(const QString &text)
{
    return Cell{text, {}, {}, false, CellAlign::Center};
}

Table withHeadingRow(const Table &table)
{
    // The copy keeps the headers as headers and also repeats them as silver, centred row 0.
    Table grid;
    grid.headers = table.headers;
    QList<Cell> heading;
    for (const QString &h : table.headers)
        heading << Cell{h, bgr::Silver, {}, false, CellAlign::Center};
    grid.rows.reserve(table.rows.size() + 1);
    grid.rows << heading;
    grid.rows += table.rows;
    return grid;
}

} // namespace quorvex::analytics
