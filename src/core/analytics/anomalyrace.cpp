/*
 * Formats and colours the cells of the anomaly searches' grids and builds the summary grid those
 * searches share. The number helpers turn integers and odds into fixed-width, right-aligned text.
 * Grid::styled paints each cell by its column's role, reading the rank number back out of the
 * cell's own text to pick its colour. Grid::empty starts a table with a silver heading row and one
 * blank data row; Grid::append overwrites that blank row on the first hit and appends after it,
 * with the caller keeping the hit counter between calls.
 */
#include "analytics/anomalyrace.h"

#include "vocabulary/bettypes.h"
#include "vocabulary/colors.h"
#include "vocabulary/record.h"
#include "vocabulary/recordlayout.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace quorvex {

namespace anomalygrid {

BgrColor rankColour(int value) { return quorvex::rankColour(value); }

namespace {

// A right-aligned field of at least `width` characters: printf's "%*d"
// without its format parsing (these grids format thousands of cells per run).
QString padded(const char *text, qsizetype length, qsizetype width)
{
    // Clamped at 0, so text longer than the width is kept whole rather than cut: "123" at width 2
    // stays "123".
    const qsizetype blanks = qMax<qsizetype>(0, width - length);
    QString out(blanks + length, QLatin1Char(' '));
    // The bytes come from std::to_chars (digits and '-'), so each maps to one Latin-1 QChar.
    QChar *at = out.data() + blanks;
    for (qsizetype i = 0; i < length; ++i)
        at[i] = QLatin1Char(text[i]);
    return out;
}

QString integer(int value, int width)
{
    // Sixteen bytes hold any int, sign included. Example: integer(7, 3) gives "  7".
    char buffer[16];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return padded(buffer, end - buffer, width);
}

} // namespace

QString number2(int value)
{
    return integer(value, 2);
}

QString number3(int value)
{
    return integer(value, 3);
}

QString odds51(double value)
{
    // C's "%5.1f", as the race card, the model views and the other analysis
    // grids print odds: a ratio such as 12.0 / 9.6 reads the same everywhere.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%5.1f", value);
    return QString::fromLatin1(buf);
}

QString positive2(int value)
{
    // Zero and negative values both count as "none", so the cell is left empty instead of showing
    // " 0".
    return value > 0 ? number2(value) : QString();
}

namespace {

// The integer a rank cell shows (blanks ignored); 0 for an empty cell.
int shownInteger(const QString &text)
{
    // Spaces are skipped, and a '-' anywhere makes the result negative. Any other non-digit makes
    // the whole cell 0, so " 3" reads 3 but "3.5" reads 0 and takes the colour of 0.
    int value = 0;
    bool negative = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(' '))
            continue;
        if (c == QLatin1Char('-'))
            negative = true;
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            value = value * 10 + (c.unicode() - '0');
        else
            return 0;
    }
    return negative ? -value : value;
}

} // namespace

QList<Cell> Grid::styled(std::initializer_list<QString> texts) const
{
    QList<Cell> row;
    row.reserve(headings.size());
    auto text = texts.begin();
    for (int c = 0; c < headings.size(); ++c) {
        // Missing texts become empty cells and surplus texts are dropped. Column 0's aqua wins
        // over the pink column, which wins over rank styling.
        Cell cell{text != texts.end() ? *text++ : QString(), {}, {}, false, CellAlign::Center};
        if (c == 0) {
            cell.background = bgr::Aqua;
        } else if (c == pinkColumn) {
            cell.background = kLightPink;
        } else if (rankColumns.contains(c)) {
            cell.background = kInfoBackground;
            cell.foreground = rankColour(shownInteger(cell.text));
        }
        row.append(std::move(cell));
    }
    return row;
}

Table Grid::empty() const
{
    Table t;
    t.headers = headings;
    QList<Cell> heading;
    for (const QString &h : headings)
        heading.append(Cell{h, bgr::Silver, {}, false, CellAlign::Center});
    // styled({}) yields a blank data row that already has the column colours, so the grid shows
    // one data row before any hit.
    t.rows = {heading, styled({})};
    return t;
}

void Grid::append(Table &table, int &hits, std::initializer_list<QString> texts) const
{
    // The first hit overwrites rows[1], so the table must come from empty() while `hits` is still
    // 0.
    ++hits;
    if (hits == 1)
        table.rows[1] = styled(texts);
    else
        table.rows.append(styled(texts));
}

} // namespace anomalygrid

Table anomalySummaryTable(const AnalysisInput &race, const SummaryLines<6> &timeDifference,
                          const SummaryLines<3> &winPlace)
{
    static const char *const kLabels[] = {"ｵｯｽﾞ変動/単", "ｵｯｽﾞ変動/複", "人気変動/単",
                                          "人気変動/複",  "人気不動/単", "人気不動/複",
                                          "単複乖離率",   "単複人気差",  "単複差不動"};
    const int n = race.runners;
    Table t;
    t.headers << QStringLiteral("馬番⇒");
    for (int h = 1; h <= n; ++h)
        t.headers << QString::asprintf("%2d", h) + QStringLiteral("番");
    QList<Cell> heading;
    for (const QString &text : std::as_const(t.headers))
        heading.append(Cell{text, bgr::Silver, {}, false, CellAlign::Center});
    t.rows.append(heading);
    for (int line = 0; line < 9; ++line) {
        QList<Cell> row{Cell{QString::fromUtf8(kLabels[line]), bgr::Aqua, {}, false, CellAlign::Center}};
        for (int h = 1; h <= n; ++h) {
            const size_t i = size_t(h - 1);
            const QString &text = line < 6 ? timeDifference[size_t(line)][i] : winPlace[size_t(line - 6)][i];
            // The text colour depends only on the column horse's finish, so all nine cells of one
            // column share it.
            row.append(Cell{text, bgr::White, anomalygrid::rankColour(race.runner[i].finish), false,
                            CellAlign::Center});
        }
        t.rows.append(row);
    }
    return t;
}

} // namespace quorvex
