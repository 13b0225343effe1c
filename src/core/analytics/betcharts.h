#pragma once

// The favourable bet-type charts ("グラフ"): per horse, the vote share and the
// popularity of the horse in win, quinella, exacta, trio and trifecta, so that
// the bet type in which a horse is backed more (or less) than in win shows.

#include "analytics/analysisinput.h"
#include "presentation/table.h"
#include "raceview/oddsmodel.h"

#include <QList>
#include <QString>

#include <array>

namespace quorvex::analytics {

enum class ChartKind { Share, Rank };

struct ChartBar {
    QString label;   // the horse number "%2d"
    double value = 0;
};

struct ChartSeries {
    QString name;    // the series' control name
    QString title;   // the bet type as the legend shows it
    BgrColor colour = bgr::White;
    QList<ChartBar> bars;
};

struct BetChart {
    QString name;        // the chart's control name
    QString title;
    QString leftTitle;
    double leftMax = 0;
    QString bottomTitle;
    // The series drawn and named in the legend, in the order of kChartTypes;
    // the trifecta's is left out while the race card hides its column.
    QList<ChartSeries> series;
};

// The charts by control name: Chart1 (share, latest), Chart2 (rank, latest),
// Chart3 (share, selected), Chart4 (rank, selected).
inline constexpr std::array<const char *, 4> kChartNames = {"Chart1", "Chart2", "Chart3", "Chart4"};
bool isChartName(const QString &name);
bool chartOfLatestSide(const QString &name);

// The bet types of the five series, in series order.
inline constexpr std::array<BetType, 5> kChartTypes = {BetType::Win, BetType::Quinella,
                                                       BetType::Exacta, BetType::Trio,
                                                       BetType::Trifecta};

// Chart `name` from one side of the model for N runners. Share charts get
// one bar per horse and series (the share, 0 when none) and the left axis
// 0..shareMax; rank charts a bar of height N - rank for each ranked horse
// only, on a left axis 0..18. Without `withTrifecta` (the race card's
// trifecta column hidden: RaceView::trifectaColumnVisible) the chart has the
// four other series only.
BetChart betChart(const QString &name, const OddsSide &side, int runners, int shareMax, bool withTrifecta);
// Chart `name` of the race: its side (chartOfLatestSide), its N runners and
// the race card's trifecta column.
BetChart betChart(const QString &name, const AnalysisInput &race, int shareMax);

} // namespace quorvex::analytics
