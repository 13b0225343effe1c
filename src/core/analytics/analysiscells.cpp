#include "analytics/analysiscells.h"

#include "vocabulary/colors.h"
#include "vocabulary/numbertext.h"

namespace quorvex::analytics {

QString wideBlank()
{
    return QStringLiteral("\u3000");
}

QString oddsBlank()
{
    return QStringLiteral("     ");
}

QString format(const char *fmt, double value)
{
    return printfText(fmt, value);
}

QString format(const char *fmt, int value)
{
    return printfText(fmt, value);
}

QString fixed(double value, int width, int precision)
{
    return fixedText(value, width, precision);
}

QString integer(int value, int width)
{
    return integerText(value, width);
}

BgrColor rankTextColour(const QString &text)
{
    return placingColour(text.trimmed().toInt());
}

QString finalOddsText(int tenths)
{
    return tenths < 0 ? oddsBlank() : format("%5.1f", tenths / 10.0);
}

Cell centred(const QString &text)
{
    return Cell{text, {}, {}, false, CellAlign::Center};
}

Table withHeadingRow(const Table &table)
{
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
