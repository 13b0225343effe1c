/*
 * Builds the data for the four favourable bet-type charts from one side of the odds model. The
 * chart's name decides everything: Chart1 and Chart3 plot vote share, Chart2 and Chart4 plot
 * popularity rank, and Chart1 and Chart2 read the latest side while the others read the selected
 * side. seriesNames gives each chart its own block of series control names. betChart fills one
 * series per bet type, in kChartTypes order, with one bar per horse.
 */
#include "analytics/betcharts.h"

#include "analytics/analysiscells.h"

#include <algorithm>

namespace quorvex::analytics {

namespace {

constexpr int kRankAxisMax = 18;

// The series control names of each chart, in series order.
std::array<QString, 5> seriesNames(const QString &chart)
{
    const auto names = [](const char *prefix, int first) {
        std::array<QString, 5> out;
        for (int i = 0; i < 5; ++i)
            out[size_t(i)] = QString::fromLatin1(prefix) + QString::number(first + i);
        return out;
    };
    if (chart == QLatin1String("Chart1"))
        return names("Series", 1);
    if (chart == QLatin1String("Chart2"))
        return names("BarSeries", 1);
    if (chart == QLatin1String("Chart3"))
        return names("BarSeries", 6);
    // Chart4 and any unrecognised name fall through to this case and get BarSeries11 to
    // BarSeries15; Chart3, for example, gets BarSeries6 to BarSeries10.
    return names("BarSeries", 11);
}

} // namespace

bool isChartName(const QString &name)
{
    return std::ranges::any_of(kChartNames, [&](const char *n) { return name == QLatin1String(n); });
}

bool chartOfLatestSide(const QString &name)
{
    return name == QLatin1String("Chart1") || name == QLatin1String("Chart2");
}

BetChart betChart(const QString &name, const OddsSide &side, int runners, int shareMax, bool withTrifecta)
{
    // Colours and names are indexed by the position in kChartTypes, not by the series count.
    // Because the trifecta comes last, skipping it shifts no other series' colour.
    static constexpr BgrColor colours[] = {bgr::Red, bgr::Green, bgr::Yellow, bgr::Blue,
                                           bgr::White};
    const bool share = name == QLatin1String("Chart1") || name == QLatin1String("Chart3");
    // Clamping keeps the horse indexes inside the per-horse arrays; a negative runner count yields
    // no bars at all.
    const int n = std::clamp(runners, 0, kMaxHorses);

    BetChart chart;
    chart.name = name;
    chart.title = share ? QStringLiteral("得票別有利賭式") : QStringLiteral("人気別有利賭式");
    chart.leftTitle = share ? QStringLiteral("得票率（％）") : QStringLiteral("頭数－人気順位");
    chart.leftMax = share ? shareMax : kRankAxisMax;
    chart.bottomTitle = QStringLiteral("馬番");
    const std::array<QString, 5> names = seriesNames(name);
    for (size_t s = 0; s < kChartTypes.size(); ++s) {
        if (kChartTypes[s] == BetType::Trifecta && !withTrifecta)
            continue;
        ChartSeries &series = chart.series.emplace_back();
        series.name = names[s];
        series.title = betTypeName(kChartTypes[s]);
        series.colour = colours[s];
        const int type = int(kChartTypes[s]);
        for (int h = 1; h <= n; ++h) {
            const QString label = format("%2d", h);
            if (share) {
                // Share charts add a bar for every horse, even when its share is 0.
                series.bars << ChartBar{label, side.HorseShare[type][size_t(h - 1)]};
            } else {
                // A rank of 0 or less means unranked, and that horse gets no bar. Otherwise the
                // height is n - rank, so the favourite is tallest: with n = 12, rank 1 draws 11
                // and rank 12 draws 0.
                const int rank = side.HorseRank[type][size_t(h - 1)];
                if (rank > 0)
                    series.bars << ChartBar{label, double(n - rank)};
            }
        }
    }
    return chart;
}

BetChart betChart(const QString &name, const AnalysisInput &race, int shareMax)
{
    // The side is chosen from the chart name, so Chart1 and Chart2 always chart race.latest.
    return betChart(name, chartOfLatestSide(name) ? race.latest : race.selected, race.runners, shareMax,
                    race.trifectaVisible);
}

} // namespace quorvex::analytics
