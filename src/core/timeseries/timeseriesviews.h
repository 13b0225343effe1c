#pragma once

// What the time-series window shows besides the grids themselves: the check
// lists of the charts, the chart lines redrawn from the tables, the clipboard
// text of a table and the chart points as text.

#include "timeseries/timeseries.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvex {

// The sub-tab name of a table as the command line names it: "オッズ",
// "得票率", "票数", "人気", "オッズ(連番)"; nullopt for any other text.
std::optional<SeriesTable> seriesTableNamed(const QString &name);
// Whether the bet type has the table (the combination odds only on 枠連, 馬連,
// 枠単).
bool hasSeriesTable(BetType type, SeriesTable table);

// The copy title of a bet type ("[単勝]" .. "[枠単]") and of a table
// ("オッズ" or "オッズ(枠毎)" on the bracket tabs, "得票率", "票数", "人気",
// "オッズ(連番)").
QString copyTitle(BetType type);
QString copyTitle(BetType type, SeriesTable table);

// The grid as text: row 0 (the headers) and every data row, the cells of each
// row joined by a tab, each row ended by `lineEnd`. Empty for a grid that was
// never filled.
QString gridText(const Table &grid, const QString &lineEnd);

// The clipboard text of a table: the two titles and the caption, two CR LF,
// then the grid with CR LF line ends.
QString clipboardText(const TimeSeriesResult &result, BetType type, SeriesTable table);

// The check-list items of a bet type's charts: "%2d番" for horses 1..N,
// "%1d番" for brackets 1..B.
QStringList chartCheckItems(const TimeSeriesResult &result, BetType type);

// The lines of both charts of a bet type redrawn from its share and rank
// tables for the checked units (checked[u - 1]); an unchecked unit keeps an
// empty line. Nothing (nullopt) when the race has fewer than 5 runners.
struct ChartLines {
    ChartSeries share;
    ChartSeries rank;
};
std::optional<ChartLines> redrawChartLines(const TimeSeriesResult &result, BetType type,
                                           const QList<bool> &checked);

// The top of the left axis of a bet type's rank chart ("頭数－人気順位",
// "枠数－人気順位"): its points are runners minus rank, 0..17 in an
// 18-runner race (the favourite at 17), 0..7 for brackets; the axis covers
// every one of them (0..17, or 0..8 on the bracket tabs).
int rankAxisMaximum(BetType type);

// Chart points as TSV: the header "series\tx\ty\tlabel", then one line per
// point, series 1..18 in order, x and y printed with "%g".
QString chartTsv(const ChartSeries &series);

} // namespace quorvex
