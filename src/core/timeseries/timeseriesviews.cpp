/*
 * Turns a finished time-series result into what its window shows beside the grids: table lookups
 * by sub-tab name, copy titles, tab-separated clipboard text, the check lists and lines of the
 * share and rank charts, and the chart points as TSV. Each function reads only the result and bet
 * type it is given and keeps nothing between calls. redrawChartLines reads row r of the share
 * table alongside row r of the rank table, so both tables must keep the same row order.
 */
#include "timeseries/timeseriesviews.h"

#include <cstdio>

namespace quorvex {

// The whole text must match, so surrounding blanks or any variant spelling give nullopt.
std::optional<SeriesTable> seriesTableNamed(const QString &name)
{
    if (name == QStringLiteral("オッズ"))
        return SeriesTable::Odds;
    if (name == QStringLiteral("得票率"))
        return SeriesTable::Share;
    if (name == QStringLiteral("票数"))
        return SeriesTable::Votes;
    if (name == QStringLiteral("人気"))
        return SeriesTable::Rank;
    if (name == QStringLiteral("オッズ(連番)"))
        return SeriesTable::Combinations;
    return std::nullopt;
}

bool hasSeriesTable(BetType type, SeriesTable table)
{
    // Only the combination table is limited; odds, share, votes and rank exist on every bet type.
    if (table != SeriesTable::Combinations)
        return true;
    return type == BetType::BracketQuinella || type == BetType::Quinella
           || type == BetType::BracketExacta;
}

QString copyTitle(BetType type)
{
    return QLatin1Char('[') + betTypeName(type) + QLatin1Char(']');
}

QString copyTitle(BetType type, SeriesTable table)
{
    switch (table) {
    case SeriesTable::Odds:
        return isBracketType(type) ? QStringLiteral("オッズ(枠毎)") : QStringLiteral("オッズ");
    case SeriesTable::Share: return QStringLiteral("得票率");
    case SeriesTable::Votes: return QStringLiteral("票数");
    case SeriesTable::Rank: return QStringLiteral("人気");
    case SeriesTable::Combinations: return QStringLiteral("オッズ(連番)");
    }
    return {};
}

QString gridText(const Table &grid, const QString &lineEnd)
{
    if (grid.headers.isEmpty())
        return {};
    // Headers and cells are joined the same way, so a row shorter than the headers simply ends
    // early, with no padding tabs.
    QString out = grid.headers.join(QLatin1Char('\t')) + lineEnd;
    for (const QList<Cell> &row : grid.rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                out += QLatin1Char('\t');
            out += row[c].text;
        }
        out += lineEnd;
    }
    return out;
}

QString clipboardText(const TimeSeriesResult &result, BetType type, SeriesTable table)
{
    const QString crlf = QStringLiteral("\r\n");
    // Win odds, for example, give "[単勝]オッズ", then the caption, a blank line, and the grid with CR
    // LF after every row, the last included.
    return copyTitle(type) + copyTitle(type, table) + result.caption + crlf + crlf
           + gridText(result.of(type).table(table), crlf);
}

QStringList chartCheckItems(const TimeSeriesResult &result, BetType type)
{
    const bool brackets = isBracketType(type);
    const int units = brackets ? result.brackets : result.runners;
    QStringList items;
    for (int u = 1; u <= units; ++u)
        items << QString::asprintf(brackets ? "%1d番" : "%2d番", u);
    return items;
}

int rankAxisMaximum(BetType type)
{
    return isBracketType(type) ? kMaxBrackets : kMaxHorses - 1;
}

std::optional<ChartLines> redrawChartLines(const TimeSeriesResult &result, BetType type,
                                           const QList<bool> &checked)
{
    if (result.runners < 5)
        return std::nullopt;
    const BetTypeSeries &series = result.of(type);
    // A rank is drawn at top − rank so the favourite sits highest: with 16 runners rank 1 lands at
    // 15 and rank 16 at 0.
    const int top = isBracketType(type) ? result.brackets : result.runners;
    ChartLines lines;
    // Column 0 of each row is the time, so unit u reads column u; the loop stops at 18 even if
    // more checks are passed.
    const int units = std::min<int>(int(checked.size()), kMaxHorses);
    for (int u = 1; u <= units; ++u) {
        if (!checked[u - 1])
            continue;
        for (qsizetype r = 0; r < series.share.rows.size(); ++r) {
            const QList<Cell> &shareRow = series.share.rows[r];
            const QList<Cell> &rankRow = series.rank.rows[r];
            // A row too short to hold unit u is skipped in both charts rather than ending the
            // line.
            if (u >= shareRow.size() || u >= rankRow.size())
                continue;
            // x is the snapshot's position, as the computation draws it.
            const QString &time = shareRow[0].text;
            bool ok = false;
            const double share = shareRow[u].text.trimmed().toDouble(&ok);
            // A share of zero, or text that is not a number, leaves a gap in the line instead of a
            // point at 0.
            if (ok && share > 0)
                lines.share[size_t(u - 1)] << ChartPoint{double(r), share, time};
            const int rank = rankRow[u].text.trimmed().toInt(&ok);
            if (ok && rank > 0)
                lines.rank[size_t(u - 1)] << ChartPoint{double(r), double(top - rank), time};
        }
    }
    return lines;
}

QString chartTsv(const ChartSeries &series)
{
    QString out = QStringLiteral("series\tx\ty\tlabel\n");
    for (size_t u = 0; u < series.size(); ++u) {
        for (const ChartPoint &p : series[u]) {
            char buf[96];
            // "%g" drops trailing zeros, so x 3.0 prints "3" and y 12.5 prints "12.5"; the series
            // number is 1-based.
            std::snprintf(buf, sizeof buf, "%d\t%g\t%g\t", int(u) + 1, p.x, p.y);
            out += QString::fromLatin1(buf) + p.label + QLatin1Char('\n');
        }
    }
    return out;
}

} // namespace quorvex
