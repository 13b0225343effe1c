#pragma once

// The odds model of one race: the odds of every combination at one snapshot
// (a "side": latest or selected), turned back into vote shares, synthetic
// odds and popularity ranks per horse; and the per-horse extremes of the
// whole win/place series.
//
// Pure functions over values: no file access, no settings. Callers pass the
// snapshot records and the flags (ignore trifecta, which side).

#include "vocabulary/bettypes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <array>
#include <span>

namespace quorvex {

struct WinPlaceSnapshot;

inline constexpr int kOddsKindCount = 7;   // "O1".."O6", "OA"

// The snapshot records of one side, in the kind order "O1", "O2", "O3", "O4",
// "O5", "O6", "OA". A blank or empty record reads as "no such entry" (-2.0).
using OddsRecords = std::array<QByteArray, kOddsKindCount>;

// Odds values: positive = odds; 0.0 = no votes ("0000"); -1.0 = cancelled
// (before or after sale); -2.0 = no such entry. Only positive values count.
inline constexpr double kOddsCancelled = -1.0;
inline constexpr double kOddsAbsent = -2.0;

// One side of the model. Per-combination arrays are indexed by combination
// index - 1 (win and place: horse number - 1). Per-horse tables are indexed
// [bet type][horse - 1] with the bet type's canonical number (int(BetType)).
// Every value starts at 0 (the reset state of a side).
struct OddsSide {
    std::array<double, 18> winOdds{};
    std::array<double, 18> placeLow{};
    std::array<double, 18> placeHigh{};
    std::array<double, 36> bracketQuinellaOdds{};
    std::array<double, 153> quinellaOdds{};
    std::array<double, 153> wideOdds{};          // lower odds
    std::array<double, 306> exactaOdds{};
    std::array<double, 816> trioOdds{};
    std::array<double, 4896> trifectaOdds{};
    std::array<double, 64> bracketExactaOdds{};

    // Vote share in percent (win: 80 / odds, not normalised; the place row
    // stays 0, see placeShare).
    std::array<std::array<double, kMaxHorses>, kBetTypeCount> HorseShare{};
    // Synthetic odds: rate / share, for the seven combination types.
    std::array<std::array<double, kMaxHorses>, kBetTypeCount> HorseOdds{};
    // Popularity rank 1.., 0 = not ranked; horses of one bracket share one
    // rank in the bracket types.
    std::array<std::array<int, kMaxHorses>, kBetTypeCount> HorseRank{};

    // Latest side only: normalised place share in percent.
    std::array<double, kMaxHorses> placeShare{};
    // Latest side only: [horse - 1][bet type]: 1 = the bet type in which the
    // horse holds its largest share; 0 = no positive share (bracket quinella
    // is never ranked).
    std::array<std::array<int, kBetTypeCount>, kMaxHorses> BetTypeRank{};

    // Selected side only: the snapshot time hhmm the user chose. Kept by
    // ComputeSide; the time selection sets it.
    QByteArray selectedTime;

    // The combination odds of a bet type (place: the lower odds).
    std::span<const double> combinationOdds(BetType type) const;
    std::span<double> combinationOdds(BetType type);

    friend bool operator==(const OddsSide &, const OddsSide &) = default;
};

// The value a race card shows for a horse: win odds, lower place odds, or the
// synthetic odds of the other seven types. horse is 1..18; 0 outside.
double horseValue(const OddsSide &side, BetType type, int horse);

// Per-horse figures over every stored win/place snapshot of the race (from
// the data service's own popularity fields). The defaults are the "no value"
// markers consumers test for: minimum 100000 or more, best popularity above
// 19, rank spread above 999.
struct SeriesExtremes {
    double maxWinOdds = 0;
    double maxPlaceOdds = 0;
    int worstWinPopularity = 0;
    int worstPlacePopularity = 0;
    double minWinOdds = 100000;
    double minPlaceOdds = 100000;
    int bestWinPopularity = 20;
    int bestPlacePopularity = 20;
    double winChangeRatio = 0;       // max / min
    double placeChangeRatio = 0;
    int winRankSpread = 1000;        // worst - best
    int placeRankSpread = 1000;
    int winChangeRatioRank = 0;      // 1 = largest ratio
    int placeChangeRatioRank = 0;
    int winRankSpreadRank = 0;       // 1 = largest spread
    int placeRankSpreadRank = 0;

    friend bool operator==(const SeriesExtremes &, const SeriesExtremes &) = default;
};

using RaceExtremes = std::array<SeriesExtremes, kMaxHorses>;   // [horse - 1]

// Payout rate in percent of a bet type at a venue (2-character code) on a race
// day (DayKey yyyymmdd; empty counts as before 7 June 2014).
double payoutRate(BetType type, QByteArrayView venue, QByteArrayView dayKey);

// Fills one side from its snapshot records: resets every odds, share,
// synthetic odds and rank of the side to 0 (selectedTime is kept), parses the
// odds and computes shares and ranks; the latest side also gets the place
// share and BetTypeRank. runners is the race's field size N (1..18; other
// values are clamped). With ignoreTrifecta the trifecta record is not read
// and every trifecta value stays 0.
//
// Throws OddsFieldError (vocabulary/oddsfields.h) on an odds field holding
// other text than digits, blanks, all "-" or all "*"; the side is then left
// unchanged.
void ComputeSide(OddsSide &side, const OddsRecords &records, int runners, QByteArrayView venue,
                 QByteArrayView dayKey, bool ignoreTrifecta, bool latestSide);

// The series extremes of horses 1..runners over every "O1" record of the race
// in file order (records may carry their CR LF). Horses above runners keep
// the defaults.
RaceExtremes computeSeriesExtremes(const QList<QByteArray> &o1Records, int runners);
// The same over the records already parsed.
RaceExtremes computeSeriesExtremes(const QList<WinPlaceSnapshot> &series, int runners);

} // namespace quorvex
