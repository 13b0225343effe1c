/*
 * Reads fixed-width record fields by 1-based position and turns their text into numbers. field()
 * cuts a field at the record's end instead of failing. toInt, toInt64 and fieldInt share
 * decimalValue, which gives 0 for anything that is not a whole signed decimal within range, so
 * callers cannot tell a blank or bad field from a real zero.
 */
#include "record.h"

#include <algorithm>
#include <limits>

namespace quorvex {

QByteArrayView field(QByteArrayView record, int position, int width)
{
    const qsizetype from = qsizetype(position) - 1;
    // Example: in a 10-byte record, field(r, 8, 5) gives bytes 8..10, three bytes.
    if (from < 0 || width <= 0 || from >= record.size())
        return {};
    return record.sliced(from, qMin<qsizetype>(width, record.size() - from));
}

namespace {

// The characters QByteArrayView::trimmed removes.
bool isSpaceChar(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// trimmed(), inline: the readers call this for every field of every record.
QByteArrayView withoutBlanks(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceChar(text[begin]))
        ++begin;
    while (end > begin && isSpaceChar(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// The value of an optionally signed decimal text, blanks around it ignored;
// 0 when it is empty, not a number, or its magnitude exceeds `limit`.
qint64 decimalValue(QByteArrayView text, qint64 limit)
{
    const QByteArrayView t = withoutBlanks(text);
    if (t.isEmpty())
        return 0;
    qsizetype i = 0;
    bool negative = false;
    if (t[0] == '-' || t[0] == '+') {
        negative = t[0] == '-';
        i = 1;
    }
    // A lone sign has no digits and reads as 0.
    if (i >= t.size())
        return 0;
    qint64 value = 0;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c < '0' || c > '9')
            return 0;
        // The limit is checked on the magnitude before the sign is applied: for toInt,
        // "-2147483648" reads as 0 because 2147483648 exceeds int's maximum.
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, c - '0', &value)
            || value > limit)
            return 0;
    }
    return negative ? -value : value;
}

} // namespace

qint64 toInt64(QByteArrayView text)
{
    return decimalValue(text, std::numeric_limits<qint64>::max());
}

int toInt(QByteArrayView text)
{
    return int(decimalValue(text, std::numeric_limits<int>::max()));
}

int fieldInt(QByteArrayView record, int position, int width)
{
    return toInt(field(record, position, width));
}

bool isBlank(QByteArrayView text)
{
    for (const char c : text) {
        // Only ' ' counts here, so a tab makes the text non-blank even though toInt would trim it.
        if (c != ' ')
            return false;
    }
    return true;
}

bool isNumberText(QByteArrayView text)
{
    const QByteArrayView t = text.trimmed();
    // No sign is allowed, so "-5" is not number text although toInt reads it as -5.
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

QByteArray OverwriteAt(QByteArrayView s, QByteArrayView t, int p)
{
    QByteArray out = s.toByteArray();
    const qsizetype from = qMax<qsizetype>(0, qsizetype(p) - 1);
    if (from >= out.size()) {
        out.append(t);
        return out;
    }
    // Example: s "ABCDE", t "xyz" and p 4 replace "DE" and give "ABCxyz"; a p of 0 or less writes
    // from the start.
    const qsizetype removed = qMin<qsizetype>(t.size(), out.size() - from);
    out.replace(from, removed, t.toByteArray());
    return out;
}

QByteArrayView withoutLineEnd(QByteArrayView record)
{
    // CR LF is tested first so that both bytes go; a lone CR is kept.
    if (record.endsWith("\r\n"))
        return record.chopped(2);
    if (record.endsWith('\n'))
        return record.chopped(1);
    return record;
}

} // namespace quorvex
