#include "texthelpers.h"

#include "record.h"
#include "recordlayout.h"

namespace quorvex {
namespace {

int minutesOfDay(QByteArrayView hhmm)
{
    return fieldInt(hhmm, timetext::kHour) * 60 + fieldInt(hhmm, timetext::kMinute);
}

QByteArray twoDigits(int value)
{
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
    if (a.trimmed().isEmpty() || b.trimmed().isEmpty())
        return kNoMinutes;
    return minutesOfDay(a) - minutesOfDay(b);
}

QByteArray AddMinutes(QByteArrayView s, int n)
{
    if (s.trimmed().isEmpty())
        return {};
    const int t = minutesOfDay(s) + n;
    return twoDigits(t / 60) + twoDigits(t % 60);
}

QByteArray NumberText(QByteArrayView s)
{
    const int width = int(s.size());
    const int v = toInt(s);
    if (v == 0)
        return QByteArray(width, ' ');
    return QByteArray::number(v).rightJustified(width, ' ');
}

QByteArray TenthsIntText(QByteArrayView s)
{
    const int width = qMax(0, int(s.size()) - 1);
    const int v = toInt(s);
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
    return text.rightJustified(width + 1, ' ');
}

QByteArray RaceTimeText(QByteArrayView s)
{
    if (s.size() == 4 && s[0] != '0' && s[0] != ' ')
        return s.sliced(0, 1).toByteArray() + '.' + s.sliced(1, 2).toByteArray() + '.' + s[3];
    if (s != "0000")
        return QByteArrayLiteral("  ") + field(s, 2, 2).toByteArray() + '.' + field(s, 4, 1).toByteArray();
    return QByteArray(6, ' ');
}

QByteArray StripWideSpaces(QByteArrayView s)
{
    QByteArray out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (isLeadByte(s[i]) && i + 1 < s.size()) {
            if (!(quint8(s[i]) == 0x81 && s[i + 1] == 0x40))
                out.append(s.sliced(i, 2));
            ++i;
        } else {
            out.append(s[i]);
        }
    }
    return out;
}

} // namespace quorvex
