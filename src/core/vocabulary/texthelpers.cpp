/*
 * Formats and checks fixed-width CP932 record fields. It does clock arithmetic on hhmm texts, lays
 * out numbers right-aligned in widths derived from the field's own length, shapes race times,
 * removes full-width spaces, and validates clock and announcement times. Values are read through
 * the shared record readers (`fieldInt`, `toInt`, `toInt64`) at offsets from the record layout.
 * Two private `twoDigits` overloads exist: one pads a number, the other parses two digit
 * characters.
 */
#include "texthelpers.h"

#include "record.h"
#include "recordlayout.h"

namespace quorvex {
namespace {

int minutesOfDay(QByteArrayView hhmm)
{
    // With the hour and minute fields of the layout, "0945" gives 9*60+45 = 585.
    return fieldInt(hhmm, timetext::kHour) * 60 + fieldInt(hhmm, timetext::kMinute);
}

QByteArray twoDigits(int value)
{
    // `rightJustified` pads but never truncates: 7 → "07", 124 → "124".
    return QByteArray::number(value).rightJustified(2, '0');
}

// CP932 lead bytes: the byte after one belongs to the same character.
bool isLeadByte(char c)
{
    const auto b = quint8(c);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

} // namespace

int MinutesBetween(QByteArrayView a, QByteArrayView b)
{
    // A blank text gives the sentinel rather than 0, so "no time" differs from equal times.
    // Two-digit fields give at most 99*60+99 = 6039, so no real difference can reach 10000.
    if (a.trimmed().isEmpty() || b.trimmed().isEmpty())
        return kNoMinutes;
    return minutesOfDay(a) - minutesOfDay(b);
}

QByteArray AddMinutes(QByteArrayView s, int n)
{
    if (s.trimmed().isEmpty())
        return {};
    // In 64 bits: a setting of any size never overflows.
    const qint64 t = qint64(minutesOfDay(s)) + n;
    // Division truncates toward zero: "0950" + 15 → 605 → "10" and "05". A negative total puts a
    // sign in the minute part ("0010" − 20 → "00-10"), which `isClockTime` rejects.
    return twoDigits(int(t / 60)) + twoDigits(int(t % 60));
}

QByteArray NumberText(QByteArrayView s)
{
    // 64-bit: the vote totals run to 11 digits.
    const int width = int(s.size());
    const qint64 v = toInt64(s);
    // Zero and all-blank input both print as blanks of the field width: "00" → "  ".
    if (v == 0)
        return QByteArray(width, ' ');
    return QByteArray::number(v).rightJustified(width, ' ');
}

QByteArray TenthsIntText(QByteArrayView s)
{
    // One character is dropped with the tenths digit: "0543" → 54 in three characters, " 54".
    // `qMax` keeps the width at 0 for an empty field.
    const int width = qMax(0, int(s.size()) - 1);
    const qint64 v = toInt64(s);
    if (v == 0)
        return QByteArray(width, ' ');
    return QByteArray::number(v / 10).rightJustified(width, ' ');
}

QByteArray TenthsText(QByteArrayView s)
{
    const int width = int(s.size());
    const int v = toInt(s);
    if (v == 0)
        return QByteArray(width, ' ');
    // Integer digits: no rounding of a binary fraction can creep in.
    const int magnitude = v < 0 ? -v : v;
    QByteArray text = QByteArray::number(magnitude / 10) + '.' + char('0' + magnitude % 10);
    if (v < 0)
        text.prepend('-');
    // L + 1 leaves room for the inserted point: "540" (3 characters) → "54.0" (4).
    return text.rightJustified(width + 1, ' ');
}

QByteArray RaceTimeText(QByteArrayView s)
{
    // Minutes are present: "2005" → "2", ".", "00", ".", "5".
    if (s.size() == 4 && s[0] != '0' && s[0] != ' ')
        return s.sliced(0, 1).toByteArray() + '.' + s.sliced(1, 2).toByteArray() + '.' + s[3];
    if (s != "0000")
        return QByteArrayLiteral("  ") + field(s, racetime::kSeconds).toByteArray() + '.'
               + field(s, racetime::kTenths).toByteArray();
    // Six blanks match the width of a minute-less time such as "  59.1".
    return QByteArray(6, ' ');
}

QByteArray StripWideSpaces(QByteArrayView s)
{
    QByteArray out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A lead byte takes the next byte with it. A lead byte in the last position goes to the
        // else branch and is copied alone.
        if (isLeadByte(s[i]) && i + 1 < s.size()) {
            // Only the 0x81 0x40 pair is dropped; every other double-byte pair is copied whole.
            if (!(quint8(s[i]) == 0x81 && s[i + 1] == 0x40))
                out.append(s.sliced(i, 2));
            // Skips the trail byte so that it is never examined as a lead byte or an ASCII byte
            // itself.
            ++i;
        } else {
            out.append(s[i]);
        }
    }
    return out;
}

namespace {

// The two digits at `at` as a number, or -1 when they are not digits.
int twoDigits(QByteArrayView s, qsizetype at)
{
    const char a = s[at];
    const char b = s[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9')
        return -1;
    return (a - '0') * 10 + (b - '0');
}

} // namespace

QString hhmmText(QByteArrayView hhmm)
{
    const QByteArrayView t = hhmm.first(qMin<qsizetype>(4, hhmm.size()));
    // "1230" → "12:30". Text longer than four characters is cut to four, and "123" → "12:3".
    return QString::fromLatin1(t.first(qMin<qsizetype>(2, t.size())).toByteArray()) + QLatin1Char(':')
           + QString::fromLatin1(t.sliced(qMin<qsizetype>(2, t.size())).toByteArray());
}

bool isClockTime(QByteArrayView s)
{
    if (s.size() != 4)
        return false;
    const int hours = twoDigits(s, 0);
    const int minutes = twoDigits(s, 2);
    return hours >= 0 && hours <= 23 && minutes >= 0 && minutes <= 59;
}

bool isAnnouncementTime(QByteArrayView s)
{
    if (s.size() != 8)
        return false;
    const int month = twoDigits(s, 0);
    const int day = twoDigits(s, 2);
    // The day is checked only against 01-31, for any month. The last four characters must pass
    // `isClockTime`.
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && isClockTime(s.sliced(4));
}

} // namespace quorvex
