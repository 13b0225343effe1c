#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quorvex {

// Helpers over the fixed-width texts of record fields. All take and return
// CP932 bytes; "blank" means the ASCII blank; numbers are read with toInt()
// (blank or non-numeric text reads as 0). Clock times are hhmm texts.
// OverwriteAt lives in record.h.

// Minutes from b to a (a − b), reading characters 1-2 and 3-4 of each as hours
// and minutes: MinutesBetween("1030", "0945") = 45. Returns kNoMinutes when
// either text is empty after trimming blanks.
inline constexpr int kNoMinutes = 10000;
int MinutesBetween(QByteArrayView a, QByteArrayView b);

// The hhmm text n minutes after s (n may be negative): AddMinutes("0950", 15)
// = "1005". Hours are not wrapped at midnight ("2350" + 20 = "2410"); callers
// stay within the racing day, and a result before 00:00 is not a clock time.
// Empty when s is empty after trimming blanks.
QByteArray AddMinutes(QByteArrayView s, int n);

// The value of s right-aligned in the length L of s ("05" → " 5"); L blanks
// when the value is 0 ("00", "  ").
QByteArray NumberText(QByteArrayView s);

// The value of s divided by 10 (truncated) right-aligned in L − 1
// characters; L − 1 blanks when the value is 0.
QByteArray TenthsIntText(QByteArrayView s);

// The value of s in tenths shown with one decimal, right-aligned in L + 1
// characters ("540" → "54.0", "0543" → " 54.3"); L blanks (one fewer than a
// number takes) when the value is 0.
QByteArray TenthsText(QByteArrayView s);

// A race time field "MSSt" (minutes, seconds, tenths): "2005" → "2.00.5";
// without minutes (first character "0" or blank) two blanks, seconds, ".",
// tenths (" 591" → "  59.1"); "0000" → six blanks.
QByteArray RaceTimeText(QByteArrayView s);

// s without any full-width space (0x81 0x40). Scans character by character,
// so the trail byte of a double-byte character followed by "@" is never
// taken for a space.
QByteArray StripWideSpaces(QByteArrayView s);

// How a clock time is shown: "hhmm" -> "hh:mm", from the first four
// characters (shorter text is split as far as it goes: "12" -> "12:").
QString hhmmText(QByteArrayView hhmm);

// Whether s is a clock time hhmm of the day: four digits, hours 00-23,
// minutes 00-59.
bool isClockTime(QByteArrayView s);
// Whether s is an announcement time MMDDhhmm: a month 01-12, a day 01-31 and
// a clock time.
bool isAnnouncementTime(QByteArrayView s);

} // namespace quorvex
