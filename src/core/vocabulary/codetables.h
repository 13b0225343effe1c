#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quorvex {

// Display texts of the coded fields of race, runner and payout records.
//
// Every lookup takes the code exactly as the record holds it (CP932 bytes,
// fixed width) and compares it as text, so "1" and "01" differ; the few
// tables keyed by a number read the code with toInt() first (blank or
// non-numeric text reads as 0). The result is CP932 bytes, because the fixed
// widths below count bytes (a double-byte character counts 2). A code that a
// table does not list yields that table's default, an empty text unless
// stated. Tables are built once; every lookup is constant time, stateless and
// safe from any thread.

// Venue (競馬場コード, 2 bytes).
//   Screen: the two-character name used on every screen and in file names
//           ("44" → "大井", "48" → "名古"); four blanks when unlisted or
//           reserved.
//   Padded: exactly six bytes, used in the race header: the screen name and
//           two blanks, or the three-character name where the venue has one
//           ("48" → "名古屋", "83" → "帯広ば"); six blanks when unlisted.
enum class VenueForm { Screen, Padded };
QByteArray venueName(QByteArrayView code, VenueForm form = VenueForm::Screen);
// The same as display text.
QString venueText(QByteArrayView code, VenueForm form = VenueForm::Screen);

// True for the heavy-horse (ばんえい) venues "81".."84", whose restriction
// codes and race header read differently.
bool isBaneiVenue(QByteArrayView code);

// Race type (競走種別コード, 2 bytes): four full-width characters
// ("11" → "サラ２歳"); four full-width spaces when unlisted.
QByteArray raceTypeName(QByteArrayView code);

// Grade (グレードコード, 1 byte): always five bytes, filled with blanks
// ("A" → "G1   ", "D" → "重賞 "); two full-width spaces and a blank when
// unlisted.
QByteArray gradeName(QByteArrayView code);

// Restriction code (競走記号コード, 3 bytes) in the regional reading: each
// byte is a sub-code of its own, and the label is the first text, a blank, the
// second, a blank, the third; the blanks stand even when texts are empty (an
// unlisted sub-code gives an empty text). The heavy-horse venues have their
// own three tables. Venue code first.
QByteArray regionalRestrictionName(QByteArrayView venueCode, QByteArrayView code);

// The same field in the national reading (race print-out): one of 83
// recognised three-byte keys, built from its three characters and padded
// with full-width spaces to exactly 24 bytes ("A02" → "(混合)・若手騎手" and
// four full-width spaces); any other key gives twelve full-width spaces.
QByteArray nationalRestrictionName(QByteArrayView code);

// Weight kind (重量種別コード, 1 byte): "1" → "ﾊﾝﾃﾞ", "2" → "別定", ...
QByteArray weightKindName(QByteArrayView code);

// Weekday (曜日コード, read as an integer): 0 → one full-width space,
// 1 → "土" .. 8 → "金"; empty outside 0..8.
QByteArray weekdayName(QByteArrayView code);

// Track (トラックコード, read as an integer): 25 → "ﾀﾞｰﾄ 左回り 内回り".
QByteArray trackName(QByteArrayView code);

// Weather (天候コード, 1 byte): "1" → "晴" .. "6" → "小雪".
QByteArray weatherName(QByteArrayView code);

// Going (馬場状態コード, 1 byte): Plain "良", Turf "芝:良", Dirt "ダ:良".
// The race header shows the turf form of the turf field and the dirt form of
// the dirt field.
enum class GoingForm { Plain, Turf, Dirt };
QByteArray goingName(QByteArrayView code, GoingForm form = GoingForm::Plain);

// Sex (性別コード, 1 byte): "1" → "牡", "2" → "牝", "3" → "ｾﾝ".
QByteArray sexName(QByteArrayView code);

// Blinker (ブリンカー使用区分, 1 byte): "1" → "ﾌﾞﾘﾝ", anything else one blank.
QByteArray blinkerName(QByteArrayView code);

// Race type as the print-out writes it: half-width, exactly 15 bytes
// ("11" → "ｻﾗ系2歳" and eight blanks); empty for codes it does not know.
QByteArray printRaceTypeName(QByteArrayView code);

// Race condition (競走条件コード, read as an integer) as the print-out writes
// it: 1..99 → value × 100 as "%4d" + "万下" (5 → " 500万下"), 100 → "1億下",
// 701 → "新馬", 702 → "未出走", 703 → "未勝利", 999 → "オープン"; others empty.
QByteArray raceConditionName(QByteArrayView code);

} // namespace quorvex
