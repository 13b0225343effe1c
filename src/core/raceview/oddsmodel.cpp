/*
 * Turns the odds records of one snapshot into per-horse figures, and a run of win/place snapshots
 * into per-horse extremes. ComputeSide parses every record into a fresh side, derives win and
 * place shares and ranks, then the shares, synthetic odds and ranks of each combination type using
 * the payout rate of the venue and day, and for the latest side ranks each horse's bet types. Only
 * after all of that succeeds is the fresh side assigned to the caller's. computeSeriesExtremes
 * folds each snapshot's readings into per-horse minimums and maximums, and ranked then derives
 * ratios, spreads and their ranks.
 */
#include "raceview/oddsmodel.h"

#include "raceview/winplaceseries.h"
#include "vocabulary/oddsfields.h"
#include "raceview/ranklist.h"
#include "vocabulary/record.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace quorvex {

// The span covers the whole fixed-size array, not just the race's runners; entries past the field
// stay at their parsed or zero value. A value outside the listed bet types falls through to an
// empty span.
std::span<const double> OddsSide::combinationOdds(BetType type) const
{
    switch (type) {
    case BetType::Win: return winOdds;
    case BetType::Place: return placeLow;
    case BetType::BracketQuinella: return bracketQuinellaOdds;
    case BetType::Quinella: return quinellaOdds;
    case BetType::Wide: return wideOdds;
    case BetType::Exacta: return exactaOdds;
    case BetType::Trio: return trioOdds;
    case BetType::Trifecta: return trifectaOdds;
    case BetType::BracketExacta: return bracketExactaOdds;
    }
    return {};
}

// The arrays belong to this non-const object, so removing const only restores access the caller
// already has; the mapping is kept in one place.
std::span<double> OddsSide::combinationOdds(BetType type)
{
    const std::span<const double> s = std::as_const(*this).combinationOdds(type);
    return {const_cast<double *>(s.data()), s.size()};
}

// Win and place return parsed odds; every other type returns the synthetic odds stored at
// HorseOdds[int(type)]. Horse 0 or 19 returns 0 without indexing.
double horseValue(const OddsSide &side, BetType type, int horse)
{
    if (horse < 1 || horse > kMaxHorses)
        return 0;
    switch (type) {
    case BetType::Win: return side.winOdds[size_t(horse - 1)];
    case BetType::Place: return side.placeLow[size_t(horse - 1)];
    default: return side.HorseOdds[size_t(type)][size_t(horse - 1)];
    }
}

// The rate of trio and trifecta at venue "30" before the rate change of
// 7 June 2014: the rate tables name none for it. A zero rate would wipe out
// every share of those bet types, so the general rate of that period is used;
// shares do not depend on it, only the synthetic odds do.
static constexpr double kVenue30TrioRateBefore20140607 = 75.0;

// Example: quinella at venue "50" with dayKey "20150101" is not before, so 77.5; with "20140606"
// it is 75.0. Trio at "55" after the change gives 75.0, at "30" 70.0, elsewhere 72.5.
double payoutRate(BetType type, QByteArrayView venue, QByteArrayView dayKey)
{
    // The yyyymmdd keys are of fixed width, so comparing their bytes orders them as dates.
    const bool before = dayKey.isEmpty() || dayKey < QByteArrayView("20140607");
    switch (type) {
    case BetType::Win:
    case BetType::Place:
        return 80.0;
    case BetType::Quinella:
        if (!before && (venue == QByteArrayView("50") || venue == QByteArrayView("51")))
            return 77.5;
        return 75.0;
    case BetType::Wide:
        return venue == QByteArrayView("30") ? 80.0 : 75.0;
    case BetType::Trio:
    case BetType::Trifecta:
        if (venue == QByteArrayView("30"))
            return before ? kVenue30TrioRateBefore20140607 : 70.0;
        if (type == BetType::Trio && venue == QByteArrayView("55"))
            return 75.0;
        return before ? 75.0 : 72.5;
    case BetType::BracketQuinella:
    case BetType::Exacta:
    case BetType::BracketExacta:
        return 75.0;
    }
    return 0.0;
}

namespace {

// The place share turns lower place odds into weights with this constant
// before normalising; the normalisation makes its value irrelevant to the
// result but it is kept as the weight the shares are defined with.
constexpr double kPlaceShareWeight = 37.5;

// Win and place fields are read only for the runners; the other types read every entry of their
// layout. readOddsField throws OddsFieldError on a bad field, which stops parsing part way; this
// is why ComputeSide parses into a separate side.
void parseOdds(OddsSide &side, const OddsRecords &records, int runners, bool ignoreTrifecta)
{
    const QByteArray &o1 = records[0];
    const QByteArray kind1 = oddsKindName(0);
    for (int e = 0; e < runners; ++e) {
        side.winOdds[size_t(e)] = readOddsField(o1, oddsfields::kWin.positionOf(e), 4, kind1);
        side.placeLow[size_t(e)] = readOddsField(o1, oddsfields::kPlaceLow.positionOf(e), 4, kind1);
        side.placeHigh[size_t(e)] = readOddsField(o1, oddsfields::kPlaceHigh.positionOf(e), 4, kind1);
    }
    for (BetType type : kBetTypes) {
        if (type == BetType::Win || type == BetType::Place)
            continue;
        if (type == BetType::Trifecta && ignoreTrifecta)
            continue;
        // The bet type picks which of the seven records holds its odds.
        const int slot = oddsKindSlot(type);
        const QByteArray &record = records[size_t(slot)];
        const QByteArray kind = oddsKindName(slot);
        const OddsFieldLayout &layout = oddsFieldOf(type);
        std::span<double> odds = side.combinationOdds(type);
        for (int e = 0; e < layout.entries; ++e)
            odds[size_t(e)] = readOddsField(record, layout.positionOf(e), layout.width, kind);
    }
}

// The win share is 80 / odds and is not normalised: odds 4.0 give 20. A horse with no positive
// odds gets no share and keeps rank 0.
void computeWinPlace(OddsSide &side, int runners, bool latestSide)
{
    const auto W = [&](int h) { return side.winOdds[size_t(h - 1)]; };
    const auto P = [&](int h) { return side.placeLow[size_t(h - 1)]; };
    const int win = int(BetType::Win);
    const int place = int(BetType::Place);

    RankList winKeys;
    RankList placeKeys;
    for (int h = 1; h <= runners; ++h) {
        if (W(h) > 0) {
            side.HorseShare[win][size_t(h - 1)] = 80.0 / W(h);
            winKeys.add({{W(h), 6, 1}, {P(h), 6, 1}}, h);
        }
        if (P(h) > 0)
            placeKeys.add({{P(h), 6, 1}, {W(h), 6, 1}}, h);
    }
    winKeys.finish();
    placeKeys.finish();
    for (int p = 0; p < winKeys.size(); ++p)
        side.HorseRank[win][size_t(winKeys.idAt(p) - 1)] = p + 1;
    for (int p = 0; p < placeKeys.size(); ++p)
        side.HorseRank[place][size_t(placeKeys.idAt(p) - 1)] = p + 1;

    // The selected side stops here, so its placeShare stays 0.
    if (!latestSide)
        return;
    // Example: place odds 2.0 and 4.0 give weights 18.75 and 9.375, total 28.125, shares 66.67 and
    // 33.33.
    double total = 0;
    for (int h = 1; h <= runners; ++h)
        if (P(h) > 0)
            total += kPlaceShareWeight / P(h);
    for (int h = 1; h <= runners; ++h)
        if (P(h) > 0)
            side.placeShare[size_t(h - 1)] = kPlaceShareWeight / P(h) / total * 100.0;
}

// Quinella, wide, exacta, trio, trifecta: each combination with odds gives
// rate / members / odds to every horse it names; one pass over the
// combinations in index order, so each horse's sum adds its terms in the
// same order as a per-horse scan would.
void computeHorseType(OddsSide &side, BetType type, int runners, double rate)
{
    // Example: quinella at rate 75 with combination odds 7.5 gives w = 75 / 2 / 7.5 = 5 to each of
    // its two horses. A member number outside 1..runners adds nothing.
    const int t = int(type);
    const int m = membersOf(type);
    const std::span<const double> odds = side.combinationOdds(type);
    std::array<double, kMaxHorses + 1> sum{};
    for (size_t c = 0; c < odds.size(); ++c) {
        if (!(odds[c] > 0))
            continue;
        const double w = rate / m / odds[c];
        const Combination k = CombinationMembers(type, int(c) + 1);
        for (int x : {k.first, k.second, k.third})
            if (x >= 1 && x <= runners)
                sum[size_t(x)] += w;
    }
    // When no horse has a positive sum, total stays 0, but the loop below skips every horse, so it
    // never divides by it.
    double total = 0;
    for (int h = 1; h <= runners; ++h)
        if (sum[size_t(h)] > 0)
            total += sum[size_t(h)];

    RankList keys;
    for (int h = 1; h <= runners; ++h) {
        if (!(sum[size_t(h)] > 0))
            continue;
        // Shares of the runners add up to 100. Example: share 25 at rate 75 gives synthetic odds
        // 3.0.
        const double share = sum[size_t(h)] / total * 100.0;
        side.HorseShare[t][size_t(h - 1)] = share;
        if (share > 0) {
            const double synthetic = rate / share;
            side.HorseOdds[t][size_t(h - 1)] = synthetic;
            keys.add({{synthetic, 10, 2}, {side.winOdds[size_t(h - 1)], 6, 1}}, h);
        }
    }
    keys.finish();
    for (int p = 0; p < keys.size(); ++p)
        side.HorseRank[t][size_t(keys.idAt(p) - 1)] = p + 1;
}

// Bracket quinella and bracket exacta: shares per bracket; every horse of a
// bracket carries its bracket's share, synthetic odds and rank.
void computeBracketType(OddsSide &side, BetType type, int runners, double rate)
{
    // Each bracket pair gives rate / 2 / odds to each of its brackets. A pair within one bracket
    // adds its weight to that bracket once, not twice.
    const int t = int(type);
    const std::span<const double> odds = side.combinationOdds(type);
    std::array<double, kMaxBrackets + 1> sum{};
    for (size_t c = 0; c < odds.size(); ++c) {
        if (!(odds[c] > 0))
            continue;
        const double w = rate / 2 / odds[c];
        const Combination k = CombinationMembers(type, int(c) + 1);
        sum[size_t(k.first)] += w;
        if (k.second != k.first)   // a same-bracket pair counts once
            sum[size_t(k.second)] += w;
    }
    double total = 0;
    for (int j = 1; j <= kMaxBrackets; ++j)
        if (sum[size_t(j)] > 0)
            total += sum[size_t(j)];

    RankList keys;
    std::array<int, kMaxHorses + 1> bracketOf{};
    for (int h = 1; h <= runners; ++h) {
        // Horses whose bracket falls outside 1..kMaxBrackets, or whose bracket has no positive
        // sum, are left at 0 and get no rank.
        const int j = BracketOfHorse(runners, h);
        bracketOf[size_t(h)] = j;
        if (j < 1 || j > kMaxBrackets || !(sum[size_t(j)] > 0))
            continue;
        const double share = sum[size_t(j)] / total * 100.0;
        side.HorseShare[t][size_t(h - 1)] = share;
        if (share > 0) {
            const double synthetic = rate / share;
            side.HorseOdds[t][size_t(h - 1)] = synthetic;
            keys.add({{synthetic, 10, 2}}, j);
        }
    }
    keys.finish();
    // Ranks are found per bracket and then copied to each horse of that bracket; brackets never
    // ranked map to 0.
    std::array<int, kMaxBrackets + 1> rankOf{};
    for (int p = 0; p < keys.size(); ++p)
        rankOf[size_t(keys.idAt(p))] = p + 1;
    for (int h = 1; h <= runners; ++h) {
        const int j = bracketOf[size_t(h)];
        if (j >= 1 && j <= kMaxBrackets)
            side.HorseRank[t][size_t(h - 1)] = rankOf[size_t(j)];
    }
}

// For each horse, its bet types ordered by the horse's share: 1 = largest;
// equal shares (to two decimals) put the higher type number first.
void computeBetTypeRanks(OddsSide &side, int runners)
{
    // Bracket quinella is left out, so its BetTypeRank stays 0. Place is read from placeShare
    // because the place row of HorseShare stays 0.
    static constexpr BetType ranked[] = {BetType::Win, BetType::Place, BetType::Quinella,
                                         BetType::Wide, BetType::Exacta, BetType::Trio,
                                         BetType::Trifecta, BetType::BracketExacta};
    for (int h = 1; h <= runners; ++h) {
        RankList keys;
        for (BetType type : ranked) {
            const double share = type == BetType::Place
                ? side.placeShare[size_t(h - 1)]
                : side.HorseShare[size_t(type)][size_t(h - 1)];
            if (share > 0)
                keys.add({{share, 10, 2}}, int(type) + 1);
        }
        keys.finish();
        const int n = keys.size();
        for (int p = 0; p < n; ++p)
            side.BetTypeRank[size_t(h - 1)][size_t(keys.idAt(p) - 1)] = n - p;
    }
}

} // namespace

void ComputeSide(OddsSide &side, const OddsRecords &records, int runners, QByteArrayView venue,
                 QByteArrayView dayKey, bool ignoreTrifecta, bool latestSide)
{
    // Clamping keeps every per-horse loop inside the 18-entry arrays; a negative runners value
    // gives 0 and leaves every per-horse figure at 0.
    const int n = std::clamp(runners, 0, kMaxHorses);
    // Computed aside and assigned at the end, so a bad field leaves the side
    // as it was.
    auto fresh = std::make_unique<OddsSide>();
    fresh->selectedTime = side.selectedTime;
    OddsSide &s = *fresh;

    // Order matters: win odds are parsed before the combination types use them in their rank keys,
    // and bet-type ranks need every share, so they come last.
    parseOdds(s, records, n, ignoreTrifecta);
    computeWinPlace(s, n, latestSide);
    for (BetType type : {BetType::BracketQuinella, BetType::Quinella, BetType::Wide,
                         BetType::Exacta, BetType::Trio, BetType::Trifecta,
                         BetType::BracketExacta}) {
        if (type == BetType::Trifecta && ignoreTrifecta)
            continue;
        const double rate = payoutRate(type, venue, dayKey);
        if (isBracketType(type))
            computeBracketType(s, type, n, rate);
        else
            computeHorseType(s, type, n, rate);
    }
    if (latestSide)
        computeBetTypeRanks(s, n);
    // Reached only when no step threw, so the caller's side is replaced whole or not at all.
    side = std::move(s);
}

namespace {

// One horse's readings of one snapshot into its extremes.
void addReading(SeriesExtremes &x, double win, int winPop, double place, int placePop)
{
    // A reading counts only with a popularity of 1 or more and positive odds; otherwise the
    // defaults of 100000 and 20 stay and read as "no value".
    if (winPop >= 1 && win > 0) {
        x.maxWinOdds = std::max(x.maxWinOdds, win);
        x.worstWinPopularity = std::max(x.worstWinPopularity, winPop);
        x.minWinOdds = std::min(x.minWinOdds, win);
        x.bestWinPopularity = std::min(x.bestWinPopularity, winPop);
    }
    if (placePop >= 1 && place > 0) {
        x.maxPlaceOdds = std::max(x.maxPlaceOdds, place);
        x.worstPlacePopularity = std::max(x.worstPlacePopularity, placePop);
        x.minPlaceOdds = std::min(x.minPlaceOdds, place);
        x.bestPlacePopularity = std::min(x.bestPlacePopularity, placePop);
    }
}

// Declared here because both overloads below call it before its definition.
RaceExtremes ranked(RaceExtremes out, int n);

} // namespace

RaceExtremes computeSeriesExtremes(const QList<QByteArray> &o1Records, int runners)
{
    const int n = std::clamp(runners, 0, kMaxHorses);
    RaceExtremes out{};
    for (const QByteArray &record : o1Records) {
        for (int e = 0; e < n; ++e) {
            // Odds fields hold tenths: a field of 125 gives 12.5.
            addReading(out[size_t(e)], fieldInt(record, oddsfields::kWin.positionOf(e), 4) / 10.0,
                       fieldInt(record, oddsfields::kWinPopularity.positionOf(e), 2),
                       fieldInt(record, oddsfields::kPlaceLow.positionOf(e), 4) / 10.0,
                       fieldInt(record, oddsfields::kPlacePopularity.positionOf(e), 2));
        }
    }
    return ranked(out, n);
}

// Takes the same readings from snapshots already parsed, so it produces the figures the record
// overload would, without re-reading the fields.
RaceExtremes computeSeriesExtremes(const QList<WinPlaceSnapshot> &series, int runners)
{
    const int n = std::clamp(runners, 0, kMaxHorses);
    RaceExtremes out{};
    for (const WinPlaceSnapshot &s : series) {
        for (int e = 0; e < n; ++e) {
            const WinPlaceEntry &h = s.horses[size_t(e)];
            addReading(out[size_t(e)], h.winOdds, h.winPopularity, h.placeLow, h.placePopularity);
        }
    }
    return ranked(out, n);
}

namespace {

// The ratios, spreads and their ranks from the extremes of horses 1..n.
RaceExtremes ranked(RaceExtremes out, int n)
{
    // The tests below pass only for a horse that had at least one reading. Example: maximum 12.5
    // and minimum 5.0 give ratio 2.5; worst popularity 7 and best 2 give spread 5. A horse without
    // readings keeps ratio 0, spread 1000 and rank 0.
    RankList winRatio, placeRatio, winSpread, placeSpread;
    for (int h = 1; h <= n; ++h) {
        SeriesExtremes &x = out[size_t(h - 1)];
        if (x.maxWinOdds > 0 && x.minWinOdds < 100000) {
            x.winChangeRatio = x.maxWinOdds / x.minWinOdds;
            winRatio.add({{x.winChangeRatio, 10, 4}}, h);
        }
        if (x.maxPlaceOdds > 0 && x.minPlaceOdds < 100000) {
            x.placeChangeRatio = x.maxPlaceOdds / x.minPlaceOdds;
            placeRatio.add({{x.placeChangeRatio, 10, 4}}, h);
        }
        if (x.worstWinPopularity >= 1 && x.bestWinPopularity < 20) {
            x.winRankSpread = x.worstWinPopularity - x.bestWinPopularity;
            winSpread.add({{double(x.winRankSpread), 2, 0}}, h);
        }
        if (x.worstPlacePopularity >= 1 && x.bestPlacePopularity < 20) {
            x.placeRankSpread = x.worstPlacePopularity - x.bestPlacePopularity;
            placeSpread.add({{double(x.placeRankSpread), 2, 0}}, h);
        }
    }
    // The pointer to member picks which rank field the same ordering pass fills. count - p gives 1
    // to the largest value, as computeBetTypeRanks does.
    const auto assign = [&](RankList &keys, int SeriesExtremes::*rank) {
        keys.finish();
        const int count = keys.size();
        for (int p = 0; p < count; ++p)
            out[size_t(keys.idAt(p) - 1)].*rank = count - p;
    };
    assign(winRatio, &SeriesExtremes::winChangeRatioRank);
    assign(placeRatio, &SeriesExtremes::placeChangeRatioRank);
    assign(winSpread, &SeriesExtremes::winRankSpreadRank);
    assign(placeSpread, &SeriesExtremes::placeRankSpreadRank);
    return out;
}

} // namespace

} // namespace quorvex
