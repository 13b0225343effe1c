/*
 * Searches the stored win/place snapshots of a race for time-difference anomalies. Every snapshot
 * other than the one at the selected time is compared, horse by horse, with the selected side,
 * separately for win and for place. A comparison may add a row to the rate grid when the odds
 * ratio reaches the change-rate threshold, and to the rank grid when popularity moved by the rank
 * threshold. Per-horse counters and moved flags are kept in one Side per bet type during the scan.
 * Afterwards they yield the unmoved grids and the six summary lines.
 */
#include "analytics/timedifference.h"

#include <algorithm>
#include <cstdlib>

namespace quorvex {

namespace {

using namespace anomalygrid;

const Grid &changeGrid(bool rate)
{
    // The two change grids differ only in their seventh header, so one builder makes each of them
    // once.
    static const auto make = [](const char *seventh) {
        return Grid{{QStringLiteral("馬番"), QStringLiteral("選択時刻"), QStringLiteral("オッズ"),
                     QStringLiteral("人気"), QStringLiteral("対象時刻"), QStringLiteral("オッズ"),
                     QStringLiteral("人気"), QString::fromUtf8(seventh), QStringLiteral("確人"),
                     QStringLiteral("着順")},
                    {3, 6, 8, 9},
                    7};
    };
    static const Grid rateGrid = make("変動率");
    static const Grid rankGrid = make("順位差");
    return rate ? rateGrid : rankGrid;
}

const Grid &unmovedGrid()
{
    static const Grid grid{{QStringLiteral("馬番"), QStringLiteral("選択時刻"), QStringLiteral("オッズ"),
                            QStringLiteral("人気"), QStringLiteral("確人"), QStringLiteral("着順")},
                           {3, 4, 5},
                           -1};
    return grid;
}

// One bet type (win or place) of the search: its two hit grids, their hit
// counts and the per-horse counters and moved flags.
struct Side {
    Table rate = changeGrid(true).empty();
    Table rank = changeGrid(false).empty();
    Table unmoved = unmovedGrid().empty();
    int rateHits = 0;
    int rankHits = 0;
    int unmovedHits = 0;
    std::array<int, kRunnerSlots> rateCount{};
    std::array<int, kRunnerSlots> rankCount{};
    // Set as soon as any compared snapshot shows a rank different from the selected one; it
    // decides who is listed as unmoved.
    std::array<bool, kRunnerSlots> moved{};
};

} // namespace

TimeDifferenceResult searchTimeDifference(const AnalysisInput &race, const AnomalyThresholds &thresholds)
{
    const std::optional<WinPlaceSeries> &series = race.series.read();
    Side win;
    Side place;
    TimeDifferenceResult result;
    const int n = race.runners;
    // Only the first four bytes of the selected time are kept, for comparison with each snapshot's
    // hhmm.
    const QByteArray selected = race.selected.selectedTime.left(4);
    const QString selectedText = race.selectedTimeText();

    // With fewer than kMinSearchedRunners runners, no series or no selected side, the loops are
    // skipped and the grids stay empty.
    if (n >= kMinSearchedRunners && series && race.hasSelectedSide()) {
        QStringList times;
        times.reserve(series->size());
        for (const WinPlaceSnapshot &s : *series)
            times << s.time();
        for (int h = 1; h <= n; ++h) {
            const size_t i = size_t(h - 1);
            const double winSel = race.selected.winOdds[i];
            const double placeSel = race.selected.placeLow[i];
            const int winRankSel = race.selectedWinPopularity[i];
            const int placeRankSel = race.selectedPlacePopularity[i];
            const QString finalPopularity = positive2(race.runner[i].popularity);
            const QString finish = positive2(race.runner[i].finish);
            // A horse without win odds at the selected time is compared with
            // nothing, for win or for place.
            if (!(winSel > 0))
                continue;

            // Horses without win odds at the selected time were skipped just above, so this loop
            // sees only compared horses.
            const QString horse = number2(h);
            // What the rows repeat of the selected time, per bet type.
            struct Selected {
                double odds;
                int rank;
                QString oddsText;
                QString rankText;
            };
            const Selected winSelected{winSel, winRankSel, odds51(winSel), number2(winRankSel)};
            const Selected placeSelected{placeSel, placeRankSel, odds51(placeSel), number2(placeRankSel)};
            const auto test = [&](Side &side, const Selected &sel, double odds, int rank, const QString &time,
                                  bool strict) {
                // The ratio is always 1 or more, whichever way the odds moved. For example, 4.0 at
                // the selected time and 10.0 later give 2.5, which is tested as 250 against the
                // threshold.
                const double r = std::max(odds, sel.odds) / std::min(odds, sel.odds);
                // strict decides whether a ratio exactly at the threshold counts: it does for win,
                // not for place.
                const bool rateHit = strict ? r * 100 > thresholds.changeRate
                                            : r * 100 >= thresholds.changeRate;
                if (rateHit) {
                    changeGrid(true).append(side.rate, side.rateHits,
                                            {horse, selectedText, sel.oddsText, sel.rankText, time,
                                             odds51(odds), number2(rank), odds51(odds / sel.odds),
                                             finalPopularity, finish});
                    ++side.rateCount[i];
                }
                // The test uses the absolute difference, but the grid shows the signed selected
                // rank minus the later rank. For example, a horse rising from 8 to 3 shows 5.
                if (std::abs(sel.rank - rank) >= thresholds.rankChange) {
                    changeGrid(false).append(side.rank, side.rankHits,
                                             {horse, selectedText, sel.oddsText, sel.rankText, time,
                                              odds51(odds), number2(rank), number2(sel.rank - rank),
                                              finalPopularity, finish});
                    ++side.rankCount[i];
                }
                // Any rank change marks the horse as moved, even one below the threshold.
                if (rank != sel.rank)
                    side.moved[i] = true;
            };

            for (qsizetype k = 0; k < series->size(); ++k) {
                const WinPlaceSnapshot &s = series->at(k);
                // The selected snapshot itself is skipped; later odds of 0 or below skip that
                // snapshot for that bet type only.
                if (s.hhmm == selected)
                    continue;
                const WinPlaceEntry &e = s.horses[i];
                if (e.winOdds > 0)
                    test(win, winSelected, e.winOdds, e.winPopularity, times[k], false);
                // Place: a ratio of exactly the threshold is not a hit.
                if (placeSel > 0 && e.placeLow > 0)
                    test(place, placeSelected, e.placeLow, e.placePopularity, times[k], true);
            }
        }

        for (int h = 1; h <= n; ++h) {
            const size_t i = size_t(h - 1);
            // A count of 0 leaves the summary cell empty rather than showing zero.
            const auto count = [](int c) { return c > 0 ? number3(c) : QString(); };
            result.summary[0][i] = count(win.rateCount[i]);
            result.summary[1][i] = count(place.rateCount[i]);
            result.summary[2][i] = count(win.rankCount[i]);
            result.summary[3][i] = count(place.rankCount[i]);
        }
        for (int line = 4; line <= 5; ++line) {
            Side &side = line == 4 ? win : place;
            const auto &odds = line == 4 ? race.selected.winOdds : race.selected.placeLow;
            const auto &ranks = line == 4 ? race.selectedWinPopularity : race.selectedPlacePopularity;
            for (int h = 1; h <= n; ++h) {
                const size_t i = size_t(h - 1);
                // A horse compared with nothing for this bet type (scratched,
                // or without odds at the selected time) did not hold its rank:
                // it is not listed at all.
                const bool compared = race.selected.winOdds[i] > 0 && odds[i] > 0;
                if (side.moved[i] || !compared)
                    continue;
                unmovedGrid().append(side.unmoved, side.unmovedHits,
                                     {number2(h), selectedText, odds51(odds[i]), number2(ranks[i]),
                                      positive2(race.runner[i].popularity),
                                      positive2(race.runner[i].finish)});
                result.summary[size_t(line)][i] = QStringLiteral("●");
            }
        }
    }

    // When the search was skipped, these are the empty grids each Side started with, and the
    // summary keeps its default texts.
    result.winRate = std::move(win.rate);
    result.placeRate = std::move(place.rate);
    result.winRank = std::move(win.rank);
    result.placeRank = std::move(place.rank);
    result.winUnmoved = std::move(win.unmoved);
    result.placeUnmoved = std::move(place.unmoved);
    return result;
}

} // namespace quorvex
