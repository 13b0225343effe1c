/*
 * Turns two-character venue codes into fixed-width CP932 names in two forms. `screenNames` holds
 * four-byte names. `paddedNames` is built once, on first use, from a few six-byte overrides plus
 * every screen name followed by two blanks, so it depends on `screenNames`. `venueName` picks a
 * table by form and returns blanks of that form's width for any code not found. `venueText`
 * decodes the result to a QString, and `isBaneiVenue` tests four codes directly.
 */
#include "codetables.h"

#include "codetables_p.h"
#include "cp932.h"

namespace quorvex {
namespace {

using detail::CodeTable;

// Screen names (two characters). Codes "81".."84" are the heavy-horse venues.
// The overseas codes ("A0".."M2") follow the domestic ones; "C4", "F4", "F6",
// "G4", "G6" and "G8" are reserved and, like any unlisted code, show blanks.
const CodeTable &screenNames()
{
    // A function-local static is built once, on the first call, with thread-safe initialisation.
    // The reserved entries hold four blanks, the same text an unknown code gets.
    static const CodeTable table{
        {"01", u"札幌"}, {"02", u"函館"}, {"03", u"福島"}, {"04", u"新潟"}, {"05", u"東京"},
        {"06", u"中山"}, {"07", u"中京"}, {"08", u"京都"}, {"09", u"阪神"}, {"10", u"小倉"},
        {"30", u"門別"}, {"31", u"北見"}, {"32", u"岩見"}, {"33", u"帯広"}, {"34", u"旭川"},
        {"35", u"盛岡"}, {"36", u"水沢"}, {"37", u"上山"}, {"38", u"三条"}, {"39", u"足利"},
        {"40", u"宇都"}, {"41", u"高崎"}, {"42", u"浦和"}, {"43", u"船橋"}, {"44", u"大井"},
        {"45", u"川崎"}, {"46", u"金沢"}, {"47", u"笠松"}, {"48", u"名古"}, {"49", u"紀三"},
        {"50", u"園田"}, {"51", u"姫路"}, {"52", u"益田"}, {"53", u"福山"}, {"54", u"高知"},
        {"55", u"佐賀"}, {"56", u"荒尾"}, {"57", u"中津"}, {"58", u"札幌"}, {"59", u"函館"},
        {"60", u"新潟"}, {"61", u"中京"}, {"80", u"春木"}, {"81", u"北ば"}, {"82", u"岩ば"},
        {"83", u"帯ば"}, {"84", u"旭ば"},
        {"A0", u"他外"}, {"A2", u"日本"}, {"A4", u"アメ"}, {"A6", u"イギ"}, {"A8", u"フラ"},
        {"B0", u"イン"}, {"B2", u"アイ"}, {"B4", u"ニュ"}, {"B6", u"オー"}, {"B8", u"カナ"},
        {"C0", u"イタ"}, {"C2", u"ドイ"}, {"C5", u"オマ"}, {"C6", u"イラ"}, {"C7", u"ア首"},
        {"C8", u"シリ"}, {"D0", u"スウ"}, {"D2", u"ハン"}, {"D4", u"ポル"}, {"D6", u"ロシ"},
        {"D8", u"ウル"}, {"E0", u"ペル"}, {"E2", u"アル"}, {"E4", u"ブラ"}, {"E6", u"ベル"},
        {"E8", u"トル"}, {"F0", u"韓国"}, {"F1", u"中国"}, {"F2", u"チリ"}, {"F8", u"パナ"},
        {"G0", u"香港"}, {"G2", u"スペ"}, {"H0", u"西独"}, {"H2", u"南ア"}, {"H4", u"スイ"},
        {"H6", u"モナ"}, {"H8", u"フィ"}, {"I0", u"プエ"}, {"I2", u"コロ"}, {"I4", u"チェ"},
        {"I6", u"チェ"}, {"I8", u"スロ"}, {"J0", u"エク"}, {"J2", u"ギリ"}, {"J4", u"マレ"},
        {"J6", u"メキ"}, {"J8", u"モロ"}, {"K0", u"パキ"}, {"K2", u"ポー"}, {"K4", u"パラ"},
        {"K6", u"サウ"}, {"K8", u"キプ"}, {"L0", u"タイ"}, {"L2", u"ウク"}, {"L4", u"ベネ"},
        {"L6", u"ユー"}, {"L8", u"デン"}, {"M0", u"シン"}, {"M2", u"澳門"},
        {"C4", u"    "}, {"F4", u"    "}, {"F6", u"    "}, {"G4", u"    "}, {"G6", u"    "},
        {"G8", u"    "},
    };
    return table;
}

// Six-byte names: the screen name and two blanks, except where the venue's
// name has three characters, which fill the six bytes themselves.
const CodeTable &paddedNames()
{
    // An immediately invoked lambda lets the static stay const while being filled by a loop.
    static const CodeTable table = [] {
        CodeTable t{
            {"32", u"岩見沢"}, {"40", u"宇都宮"}, {"48", u"名古屋"}, {"49", u"紀三井"},
            {"81", u"北見ば"}, {"82", u"岩見ば"}, {"83", u"帯広ば"}, {"84", u"旭川ば"},
        };
        const CodeTable &screen = screenNames();
        // Every code in `screenNames` has a digit second and a first character between '0' and
        // 'Z', so these nested loops visit all of them. Characters between '9' and 'A' are simply
        // not found.
        for (char a = '0'; a <= 'Z'; ++a) {
            for (char b = '0'; b <= '9'; ++b) {
                const char code[2] = {a, b};
                const QByteArrayView key(code, 2);
                // Overrides are inserted first, so this check keeps the three-character names from
                // being replaced.
                if (screen.contains(key) && !t.contains(key))
                    t.insert(key, screen.value(key) + QByteArrayLiteral("  "));
            }
        }
        return t;
    }();
    return table;
}

} // namespace

QByteArray venueName(QByteArrayView code, VenueForm form)
{
    if (form == VenueForm::Padded)
        return paddedNames().value(code, QByteArray(6, ' '));
    // Unknown codes get four blanks, matching the screen width.
    return screenNames().value(code, QByteArray(4, ' '));
}

QString venueText(QByteArrayView code, VenueForm form)
{
    // Blank fallbacks decode to plain spaces.
    return fromCp932(venueName(code, form));
}

bool isBaneiVenue(QByteArrayView code)
{
    // These are the same four codes that the screen table names as heavy-horse venues; they are
    // compared directly, without a table lookup.
    return code == "81" || code == "82" || code == "83" || code == "84";
}

} // namespace quorvex
