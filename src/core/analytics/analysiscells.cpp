#include "analytics/analysiscells.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

namespace quorvex::analytics {

QString wideBlank()
{
    return QStringLiteral("\u3000");
}

QString oddsBlank()
{
    return QStringLiteral("     ");
}

namespace {

// The width and precision of a "%<width>d" or "%<width>.<precision>f"
// conversion that makes up the whole format; nothing for any other format.
struct Conversion {
    int width = 0;
    int precision = -1;  // -1: "d"
};

std::optional<Conversion> simpleConversion(const char *fmt, char kind)
{
    if (*fmt++ != '%')
        return std::nullopt;
    Conversion c;
    if (*fmt == '0')  // a flag: zero padding
        return std::nullopt;
    while (*fmt >= '0' && *fmt <= '9' && c.width < 100)
        c.width = c.width * 10 + (*fmt++ - '0');
    if (*fmt == '.') {
        ++fmt;
        c.precision = 0;
        while (*fmt >= '0' && *fmt <= '9' && c.precision < 20)
            c.precision = c.precision * 10 + (*fmt++ - '0');
    }
    if (*fmt++ != kind || *fmt != '\0' || (kind == 'd') != (c.precision < 0))
        return std::nullopt;
    return c;
}

} // namespace

QString paddedLatin1(const char *text, qsizetype length, qsizetype width)
{
    const qsizetype blanks = std::max<qsizetype>(0, width - length);
    QString out(blanks + length, Qt::Uninitialized);
    QChar *at = out.data();
    for (qsizetype i = 0; i < blanks; ++i)
        *at++ = QLatin1Char(' ');
    for (qsizetype i = 0; i < length; ++i)
        *at++ = QLatin1Char(text[i]);
    return out;
}

QString fixed(double value, int width, int precision)
{
    // std::to_chars with a precision prints as printf's "%.<precision>f" in
    // the C locale does, byte for byte, without parsing a format.
    char buf[400];
    const auto [end, error] =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, precision);
    if (error != std::errc()) {
        const int n = std::snprintf(buf, sizeof buf, "%*.*f", width, precision, value);
        return QString::fromLatin1(buf, std::min<int>(n, int(sizeof buf) - 1));
    }
    return paddedLatin1(buf, end - buf, width);
}

QString integer(int value, int width)
{
    char buf[16];
    const auto [end, error] = std::to_chars(buf, buf + sizeof buf, value);
    return paddedLatin1(buf, end - buf, width);
}

QString format(const char *fmt, double value)
{
    if (const auto c = simpleConversion(fmt, 'f'))
        return fixed(value, c->width, c->precision);
    char buf[400];
    const int n = std::snprintf(buf, sizeof buf, fmt, value);
    return QString::fromLatin1(buf, std::clamp(n, 0, int(sizeof buf) - 1));
}

QString format(const char *fmt, int value)
{
    if (const auto c = simpleConversion(fmt, 'd'))
        return integer(value, c->width);
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, fmt, value);
    return QString::fromLatin1(buf, std::clamp(n, 0, int(sizeof buf) - 1));
}

BgrColor bracketColour(int bracket)
{
    static constexpr BgrColor colours[] = {bgr::White,  bgr::Gray, bgr::Red,    bgr::Blue,
                                           bgr::Yellow, bgr::Lime, bgr::Orange, bgr::Magenta};
    return bracket >= 1 && bracket <= 8 ? colours[bracket - 1] : bgr::White;
}

BgrColor rankTextColour(const QString &text)
{
    const int rank = text.trimmed().toInt();
    if (rank == 1)
        return bgr::Red;
    if (rank == 2 || rank == 3)
        return bgr::Blue;
    return bgr::Black;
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
