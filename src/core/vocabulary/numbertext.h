#pragma once

// printf's text of one number, for the formats the grids print thousands of
// cells with ("%5.1f", "%2d", "%8lld": one conversion with a width and,
// for "f", a precision; no flags), without parsing the format each time.
// Any other format goes to snprintf. Same bytes as snprintf in the C locale.

#include <QString>

namespace quorvex {

QString printfText(const char *fmt, double value);
QString printfText(const char *fmt, int value);
QString printfText(const char *fmt, long long value);

// "%<width>.<precision>f" and "%<width>d" of one number.
QString fixedText(double value, int width, int precision);
QString integerText(long long value, int width);

// Latin-1 text right-aligned in at least `width` characters.
QString paddedLatin1(const char *text, qsizetype length, qsizetype width);

} // namespace quorvex
