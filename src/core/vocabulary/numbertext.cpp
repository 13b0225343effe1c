/*
 * Produces printf's text of a single number without calling snprintf for the plain formats the
 * grids use. simpleConversion accepts a format only when it is one conversion with no flags.
 * printfText then hands it to fixedText or integerText, which print with std::to_chars and pad
 * with paddedLatin1. Any other format, or a value type that does not match the conversion, goes to
 * snprintf through latin1.
 */
#include "vocabulary/numbertext.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

namespace quorvex {

namespace {

struct Conversion {
    int width = 0;
    int precision = -1;  // none given
    bool longLong = false;
    char kind = 0;       // 'd' or 'f'
};

// The conversion when it makes up the whole format and has no flags.
std::optional<Conversion> simpleConversion(const char *fmt)
{
    // A '0' right after '%' would be the zero-padding flag, so such formats are refused; other
    // flags such as '-' are read as the kind and refused below.
    if (*fmt++ != '%' || *fmt == '0')
        return std::nullopt;
    Conversion c;
    for (int digits = 0; *fmt >= '0' && *fmt <= '9'; ++digits) {
        // Width may have at most three digits and precision at most two: "%5.1f" gives width 5,
        // precision 1, kind 'f', while "%1234d" is refused.
        if (digits == 3)
            return std::nullopt;
        c.width = c.width * 10 + (*fmt++ - '0');
    }
    if (*fmt == '.') {
        ++fmt;
        c.precision = 0;
        for (int digits = 0; *fmt >= '0' && *fmt <= '9'; ++digits) {
            if (digits == 2)
                return std::nullopt;
            c.precision = c.precision * 10 + (*fmt++ - '0');
        }
    }
    if (fmt[0] == 'l' && fmt[1] == 'l') {
        c.longLong = true;
        fmt += 2;
    }
    c.kind = *fmt++;
    if (*fmt != '\0')
        return std::nullopt;
    if (c.kind == 'd' && c.precision < 0)
        return c;
    // "%f" with no precision (printf's default of 6) and "%.2d" are left to snprintf.
    if (c.kind == 'f' && c.precision >= 0 && !c.longLong)
        return c;
    return std::nullopt;
}

QString latin1(const char *buf, int n, int size)
{
    // snprintf returns the length it wanted, which exceeds the buffer when the text was cut, or a
    // negative value on error; clamping keeps only the bytes actually written, or none.
    return QString::fromLatin1(buf, std::clamp(n, 0, size - 1));
}

} // namespace

QString paddedLatin1(const char *text, qsizetype length, qsizetype width)
{
    // Text longer than the width is kept whole, as printf does; "3.5" at width 5 becomes "  3.5".
    const qsizetype blanks = std::max<qsizetype>(0, width - length);
    QString out(blanks + length, Qt::Uninitialized);
    QChar *at = out.data();
    for (qsizetype i = 0; i < blanks; ++i)
        *at++ = QLatin1Char(' ');
    for (qsizetype i = 0; i < length; ++i)
        *at++ = QLatin1Char(text[i]);
    return out;
}

QString fixedText(double value, int width, int precision)
{
    // std::to_chars with a precision is specified to print as printf's
    // "%.<precision>f" does in the C locale.
    char buf[400];
    const auto [end, error] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, precision);
    // to_chars fails only when the digits do not fit in 400 bytes; snprintf then writes as much as
    // fits.
    if (error != std::errc()) {
        const int n = std::snprintf(buf, sizeof buf, "%*.*f", width, precision, value);
        return latin1(buf, n, int(sizeof buf));
    }
    return paddedLatin1(buf, end - buf, width);
}

QString integerText(long long value, int width)
{
    // 24 bytes hold the 20 characters of the longest long long, "-9223372036854775808".
    char buf[24];
    const auto [end, error] = std::to_chars(buf, buf + sizeof buf, value);
    return paddedLatin1(buf, end - buf, width);
}

QString printfText(const char *fmt, double value)
{
    const auto c = simpleConversion(fmt);
    if (c && c->kind == 'f')
        return fixedText(value, c->width, c->precision);
    char buf[400];
    return latin1(buf, std::snprintf(buf, sizeof buf, fmt, value), int(sizeof buf));
}

QString printfText(const char *fmt, int value)
{
    const auto c = simpleConversion(fmt);
    if (c && c->kind == 'd' && !c->longLong)
        return integerText(value, c->width);
    char buf[64];
    return latin1(buf, std::snprintf(buf, sizeof buf, fmt, value), int(sizeof buf));
}

QString printfText(const char *fmt, long long value)
{
    const auto c = simpleConversion(fmt);
    if (c && c->kind == 'd' && c->longLong)
        return integerText(value, c->width);
    char buf[64];
    return latin1(buf, std::snprintf(buf, sizeof buf, fmt, value), int(sizeof buf));
}

} // namespace quorvex
