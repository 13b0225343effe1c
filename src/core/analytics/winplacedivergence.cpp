/*
 * Searches each stored win/place snapshot of a race for horses whose win and place markets
 * disagree. A horse's win share is kPoolBack divided by its win odds. Its place share is its own
 * kPoolBack / odds part divided by the sum of those parts over the snapshot's runners, in percent.
 * A row goes to the divergence grid when the larger share reaches the threshold as a percentage of
 * the smaller one, and to the rank grid when win and place popularity differ by the rank
 * threshold. A horse whose two popularities were equal in every snapshot is listed afterwards in
 * the unchanged grid, and counts and marks fill the summary lines.
 */
#include "analytics/winplacedivergence.h"

#include <algorithm>
#include <cstdlib>

namespace quorvex {

namespace {

using namespace anomalygrid;

// The part of each pool paid back, in percent: the win shares of a race add
// up to about 100.
constexpr double kPoolBack = 80.0;

const Grid &hitGrid(bool divergence)
{
    static const Grid divergenceGrid{
        {QStringLiteral("馬番"), QStringLiteral("時刻"), QStringLiteral("単得票率"), QStringLiteral("人気"),
         QStringLiteral("複得票率"), QStringLiteral("人気"), QStringLiteral("乖離率"), QStringLiteral("確人"),
         QStringLiteral("着順")},
        {3, 5, 7, 8},
        6};
    static const Grid rankGrid{
        {QStringLiteral("馬番"), QStringLiteral("時刻"), QStringLiteral("単ｵｯｽﾞ"), QStringLiteral("人気"),
         QStringLiteral("複ｵｯｽﾞ"), QStringLiteral("人気"), QStringLiteral("人気差"), QStringLiteral("確人"),
         QStringLiteral("着順")},
        {3, 5, 7, 8},
        6};
    return divergence ? divergenceGrid : rankGrid;
}

const Grid &unchangedGrid()
{
    static const Grid grid{{QStringLiteral("馬番"), QStringLiteral("時刻"), QStringLiteral("単ｵｯｽﾞ"),
                            QStringLiteral("人気"), QStringLiteral("複ｵｯｽﾞ"), QStringLiteral("人気"),
                            QStringLiteral("確人"), QStringLiteral("着順")},
                           {3, 5, 6, 7},
                           -1};
    return grid;
}

// The sum of the place shares' numerators of one snapshot, horses 1..runners
// in order.
double placeShareSum(const WinPlaceSnapshot &snapshot, int runners)
{
    // Horses with place odds of 0 or below add nothing. For example, place odds of 2.0 and 4.0
    // give 40 + 20 = 60.
    double sum = 0;
    for (int j = 0; j < runners; ++j) {
        const double p = snapshot.horses[size_t(j)].placeLow;
        if (p > 0)
            sum += kPoolBack / p;
    }
    return sum;
}

double placeShareOf(double placeOdds, double sum)
{
    // Returns 0 unless both the sum and the odds are above 0; the search treats 0 as no share. For
    // example, odds 2.0 within a sum of 60 give 40 / 60 * 100, about 66.7.
    return sum > 0 && placeOdds > 0 ? kPoolBack / placeOdds / sum * 100 : 0;
}

} // namespace

double winShare(double winOdds)
{
    // For example, win odds of 4.0 give a share of 20.
    return winOdds > 0 ? kPoolBack / winOdds : 0;
}

double placeShare(const WinPlaceSnapshot &snapshot, int horse, int runners)
{
    // A horse outside the slots gives 0, and the runner count is clamped so the sum never reads
    // past the slots.
    if (horse < 1 || horse > kRunnerSlots)
        return 0;
    return placeShareOf(snapshot.horses[size_t(horse - 1)].placeLow,
                        placeShareSum(snapshot, std::clamp(runners, 0, kRunnerSlots)));
}

WinPlaceResult searchWinPlace(const AnalysisInput &race, const AnomalyThresholds &thresholds)
{
    const std::optional<WinPlaceSeries> &series = race.series.read();
    WinPlaceResult result;
    result.divergence = hitGrid(true).empty();
    result.rankGap = hitGrid(false).empty();
    result.unchanged = unchangedGrid().empty();
    const int n = race.runners;
    if (n < kMinSearchedRunners || !series || !race.hasSelectedSide())
        return result;

    // The place share sum of a snapshot is the same for every horse: formed
    // once per snapshot, in the same order of horses.
    QList<double> sums;
    QStringList times;
    sums.reserve(series->size());
    times.reserve(series->size());
    // sums[k] and times[k] line up with series->at(k) in the horse loop below.
    for (const WinPlaceSnapshot &s : *series) {
        sums.append(placeShareSum(s, n));
        times << s.time();
    }

    const QString selectedText = race.selectedTimeText();
    int divergenceHits = 0;
    int rankHits = 0;
    int unchangedHits = 0;
    std::array<int, kRunnerSlots> divergenceCount{};
    std::array<int, kRunnerSlots> rankCount{};
    std::array<bool, kRunnerSlots> differed{};

    for (int h = 1; h <= n; ++h) {
        const size_t i = size_t(h - 1);
        // Only horses with both win and place odds above 0 at the selected time are examined.
        if (!(race.selected.winOdds[i] > 0 && race.selected.placeLow[i] > 0))
            continue;
        const QString finalPopularity = positive2(race.runner[i].popularity);
        const QString finish = positive2(race.runner[i].finish);
        const QString horse = number2(h);
        // Every snapshot, the one at the selected time included.
        for (qsizetype k = 0; k < series->size(); ++k) {
            const WinPlaceSnapshot &s = series->at(k);
            const WinPlaceEntry &e = s.horses[i];
            const double sWin = winShare(e.winOdds);
            const double sPlace = placeShareOf(e.placeLow, sums[k]);
            // A snapshot where either odds or either share is not above 0 is skipped for this
            // horse.
            if (!(e.winOdds > 0 && e.placeLow > 0 && sWin > 0 && sPlace > 0))
                continue;
            // The ratio is always 1 or more. For example, shares of 20 and 10 give 2.0, tested as
            // 200; the grid instead shows win share over place share in percent, so it falls below
            // 100 when the place share is larger.
            const double d = std::max(sWin, sPlace) / std::min(sWin, sPlace);
            if (d * 100 >= thresholds.divergence) {
                hitGrid(true).append(result.divergence, divergenceHits,
                                     {horse, times[k], odds51(sWin), number2(e.winPopularity),
                                      odds51(sPlace), number2(e.placePopularity), odds51(sWin / sPlace * 100),
                                      finalPopularity, finish});
                ++divergenceCount[i];
            }
            // The gap is tested by absolute value but shown signed, as win popularity minus place
            // popularity.
            if (std::abs(e.winPopularity - e.placePopularity) >= thresholds.winPlaceRank) {
                hitGrid(false).append(result.rankGap, rankHits,
                                      {horse, times[k], odds51(e.winOdds), number2(e.winPopularity),
                                       odds51(e.placeLow), number2(e.placePopularity),
                                       number2(e.winPopularity - e.placePopularity), finalPopularity, finish});
                ++rankCount[i];
            }
            // Any difference in popularity keeps the horse out of the unchanged grid, even one
            // below the threshold.
            if (e.winPopularity != e.placePopularity)
                differed[i] = true;
        }
    }

    for (int h = 1; h <= n; ++h) {
        const size_t i = size_t(h - 1);
        // Counts of 0 leave the summary cells empty.
        if (divergenceCount[i] > 0)
            result.summary[0][i] = number3(divergenceCount[i]);
        if (rankCount[i] > 0)
            result.summary[1][i] = number3(rankCount[i]);
    }
    for (int h = 1; h <= n; ++h) {
        const size_t i = size_t(h - 1);
        // Only an examined horse can have kept its ranks equal.
        const bool examined = race.selected.winOdds[i] > 0 && race.selected.placeLow[i] > 0;
        if (differed[i] || !examined)
            continue;
        // The unchanged row repeats the selected side's odds and ranks, not those of any snapshot.
        unchangedGrid().append(result.unchanged, unchangedHits,
                               {number2(h), selectedText, odds51(race.selected.winOdds[i]), number2(race.selectedWinPopularity[i]),
                                odds51(race.selected.placeLow[i]), number2(race.selectedPlacePopularity[i]),
                                positive2(race.runner[i].popularity), positive2(race.runner[i].finish)});
        result.summary[2][i] = QStringLiteral("●");
    }
    return result;
}

} // namespace quorvex
