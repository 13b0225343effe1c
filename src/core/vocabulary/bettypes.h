#pragma once

#include <QByteArray>
#include <QString>

#include <array>

namespace quorvex {

// The nine bet types in the program's canonical order (the order of every
// per-type array, of the odds record kinds and of the screens).
enum class BetType : int {
    Win = 0,          // 単勝
    Place,            // 複勝
    BracketQuinella,  // 枠連
    Quinella,         // 馬連
    Wide,             // ワイド
    Exacta,           // 馬単
    Trio,             // 3連複
    Trifecta,         // 3連単
    BracketExacta,    // 枠単
};

inline constexpr int kBetTypeCount = 9;
inline constexpr int kMaxHorses = 18;
inline constexpr int kMaxBrackets = 8;

inline constexpr std::array<BetType, kBetTypeCount> kBetTypes = {
    BetType::Win, BetType::Place, BetType::BracketQuinella, BetType::Quinella, BetType::Wide,
    BetType::Exacta, BetType::Trio, BetType::Trifecta, BetType::BracketExacta};

// Number of combinations (array entries, indexed 1..count): 18, 18, 36, 153,
// 153, 306, 816, 4896, 64.
int combinationCount(BetType type);

// The bet type's name as the main window writes it: 単勝 複勝 枠連 馬連 ワイド
// 馬単 3連複 3連単 枠単. Also the charts' series, the time-series window's copy
// titles and the names `show timeseries --bet` takes.
QString betTypeName(BetType type);
// Its heading on the race card: 単勝 複勝 枠連 馬連 ﾜｲﾄﾞ 馬単 3連複 3連単 枠単.
// Also the printed page's headings, the time-series window's tabs and the
// simulation's grids.
QString raceCardHeading(BetType type);
// Its heading on the results tab: 単勝 複勝 枠連 馬連 ﾜｲﾄﾞ 馬単 三連複 三連単 枠単.
QString resultHeading(BetType type);

// Odds record kind carrying the bet type: "O1" (win, place, bracket
// quinella) .. "O6", "OA".
QByteArray oddsKindOf(BetType type);

// Number of members of one combination: 1 (win, place), 2 or 3.
int membersOf(BetType type);
bool isBracketType(BetType type);   // 枠連, 枠単
bool isOrderedType(BetType type);   // 馬単, 3連単, 枠単

// The members of one combination; unused members are 0.
struct Combination {
    int first = 0;
    int second = 0;
    int third = 0;
};

// CombinationLabel(type, index): " 1- 2" for pairs, " 1- 2- 3" for triples,
// each number right-aligned in two characters. Win and place give the horse
// number "%2d". Outside 1..count: eight blanks for the triple types, an empty
// text for the others. Returned from tables built once (constant time).
const QByteArray &CombinationLabel(BetType type, int index);

// The members of a combination index (the inverse of CombinationIndex);
// all zero outside 1..count.
Combination CombinationMembers(BetType type, int index);

// The index 1..count of a combination, or 0 when it does not exist in the
// type (for example a pair of equal horses, or a horse above 18).
int CombinationIndex(BetType type, int first, int second, int third = 0);

// Reads the numbers of a label back: characters 1-2, 4-5 and 7-8 as integers
// (a leading blank is accepted; text that is not a number reads as 0).
Combination parseCombinationLabel(const QByteArray &label);

// BracketOfHorse(N, h): the bracket 1..8 of horse h in a field of N runners,
// for 1 <= h <= N <= 18. Other arguments give no meaningful bracket (it may lie
// outside 1..8), so callers that loop past the field check the result.
int BracketOfHorse(int runners, int horse);

// "①".."⑱" for 1..18, "－" for any other value; the text form converts the
// numeric field text first (text that is not a number gives "－").
QString horseGlyph(int horse);
QString horseGlyph(const QByteArray &numericText);

} // namespace quorvex
