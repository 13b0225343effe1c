/*
 * Builds the odds-change grid: for each horse, its selected and latest win and place odds, the
 * series extremes, change ratios and rank spreads, each number followed by its rank column, then
 * the result columns. changeTable formats the texts and changeRowCells paints them by column
 * position. ChangeTableSort remembers a direction per column and the last column clicked; a click
 * flips that direction and re-sorts the rows. Rows are compared by their cells' CP932 bytes, not
 * by number.
 */
#include "analytics/changetable.h"

#include "analytics/analysiscells.h"
#include "vocabulary/cp932.h"

#include <algorithm>

namespace quorvex::analytics {

namespace {

// The horse number column (1), the even rank columns from 4 to 26, finish (27) and popularity
// (28); isRankColumn treats every entry from 4 up as a rank column.
constexpr int kSortable[] = {1, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 27, 28};

bool isRankColumn(int column)
{
    return column >= 4 && std::ranges::find(kSortable, column) != std::end(kSortable);
}

QString odds(double value, bool shown)
{
    // A value that fails its test prints as the blank text, not as 0.0.
    return shown ? format("%5.1f", value) : oddsBlank();
}

QString rank(int value, bool shown)
{
    return shown ? format("%2d", value) : wideBlank();
}

} // namespace

QStringList changeHeaders()
{
    const QString jun = QStringLiteral("順");
    return {QStringLiteral("枠"),      QStringLiteral("馬"),      QStringLiteral("馬名"),
            QStringLiteral("選OZ単"),  jun,                       QStringLiteral("選OZ複"),
            jun,                       QStringLiteral("新OZ単"),  jun,
            QStringLiteral("新OZ複"),  jun,                       QStringLiteral("MaxOZ単"),
            jun,                       QStringLiteral("MinOZ単"), jun,
            QStringLiteral("MaxOZ複"), jun,                       QStringLiteral("MinOZ複"),
            jun,                       QStringLiteral("変動単"),  jun,
            QStringLiteral("変動複"),  jun,                       QStringLiteral("人差単"),
            jun,                       QStringLiteral("人差複"),  jun,
            QStringLiteral("着"),      QStringLiteral("人"),      QStringLiteral("確ｵｯｽﾞ")};
}

// There is one width per header, in the order of changeHeaders.
const std::array<int, kChangeColumns> &changeColumnWidths()
{
    static constexpr std::array<int, kChangeColumns> widths = {
        20, 20, 130, 45, 20, 45, 20, 45, 20, 45, 20, 50, 20, 50, 20,
        50, 20, 50, 20, 40, 20, 40, 20, 40, 20, 40, 20, 20, 20, 40};
    return widths;
}

bool isSortableChangeColumn(int column)
{
    return std::ranges::find(kSortable, column) != std::end(kSortable);
}

QList<Cell> changeRowCells(const QStringList &texts)
{
    QList<Cell> cells;
    cells.reserve(kChangeColumns);
    for (int c = 0; c < kChangeColumns; ++c) {
        Cell cell = centred(c < texts.size() ? texts[c] : QString());
        // The bracket text is trimmed and parsed for its colour; text that is not a number parses
        // as 0.
        if (c == 0)
            cell.background = bracketColour(cell.text.trimmed().toInt());
        else if (c == 1)
            cell.background = kInfoBackground;
        else
            cell.background = bgr::White;
        if (isRankColumn(c)) {
            cell.bold = true;
            cell.foreground = rankTextColour(cell.text);
        }
        // These bands come after the base colours and override them: 11 to 18 for maxima and
        // minima, 19 to 26 for change and difference, 27 onward for results.
        if (c >= 11 && c <= 18)
            cell.background = 0x80FFFF;
        else if (c >= 19 && c <= 26)
            cell.background = 0xFFB0FF;
        else if (c >= 27)
            cell.background = kResultBackground;
        if (c == 2)
            cell.align = CellAlign::Left;
        cells << cell;
    }
    return cells;
}

Table changeTable(const AnalysisInput &race)
{
    const int n = race.runners;
    const OddsSide &s = race.selected;
    const OddsSide &l = race.latest;
    const int win = int(BetType::Win);
    const int place = int(BetType::Place);

    Table table;
    table.headers = changeHeaders();
    // Without a selected time (a refused default time) there is nothing to
    // compare: the grid stays empty rather than showing a day of zeros.
    if (s.selectedTime.isEmpty())
        return table;
    // The texts follow changeHeaders' order. Each value is paired with its own test for being
    // shown, and values that fail it print as blanks.
    for (int h = 1; h <= n; ++h) {
        const size_t i = size_t(h - 1);
        const AnalysisRunner &r = race.runner[i];
        const SeriesExtremes &x = race.extremes[i];
        QStringList t;
        t << format("%2d", r.bracket) << format("%2d", h) << r.name
          << odds(s.winOdds[i], s.winOdds[i] > 0) << rank(s.HorseRank[win][i], s.HorseRank[win][i] >= 1)
          << odds(s.placeLow[i], s.placeLow[i] > 0)
          << rank(s.HorseRank[place][i], s.HorseRank[place][i] >= 1)
          << odds(l.winOdds[i], l.winOdds[i] > 0) << rank(l.HorseRank[win][i], l.HorseRank[win][i] >= 1)
          << odds(l.placeLow[i], l.placeLow[i] > 0)
          << rank(l.HorseRank[place][i], l.HorseRank[place][i] >= 1)
          << odds(x.maxWinOdds, x.maxWinOdds > 0)
          << rank(x.worstWinPopularity, x.worstWinPopularity >= 1)
          << odds(x.minWinOdds, x.minWinOdds < 100000)
          << rank(x.bestWinPopularity, x.bestWinPopularity <= 19)
          << odds(x.maxPlaceOdds, x.maxPlaceOdds > 0)
          << rank(x.worstPlacePopularity, x.worstPlacePopularity >= 1)
          << odds(x.minPlaceOdds, x.minPlaceOdds < 100000)
          << rank(x.bestPlacePopularity, x.bestPlacePopularity <= 19)
          << odds(x.winChangeRatio, x.winChangeRatio > 0)
          << rank(x.winChangeRatioRank, x.winChangeRatioRank >= 1)
          << odds(x.placeChangeRatio, x.placeChangeRatio > 0)
          << rank(x.placeChangeRatioRank, x.placeChangeRatioRank >= 1)
          << rank(x.winRankSpread, x.winRankSpread <= 999)
          << rank(x.winRankSpreadRank, x.winRankSpreadRank >= 1)
          << rank(x.placeRankSpread, x.placeRankSpread <= 999)
          << rank(x.placeRankSpreadRank, x.placeRankSpreadRank >= 1)
          << rank(r.finish, r.finish >= 1) << rank(r.popularity, r.popularity >= 1)
          << finalOddsText(r.finalOddsTenths);
        table.rows << changeRowCells(t);
    }
    return table;
}

bool ChangeTableSort::click(Table &table, int column)
{
    if (!isSortableChangeColumn(column))
        return false;
    const size_t c = size_t(column);
    // Clicking the same column twice reverses its order; each column remembers its own direction.
    m_descending[c] = !m_descending[c];
    m_last = column;
    apply(table);
    return true;
}

void ChangeTableSort::apply(Table &table) const
{
    // Table rows hold data only (headings live in headers), so sorting starts at row 0.
    sortRows(table, 0);
}

bool ChangeTableSort::clickGrid(Table &grid, int column)
{
    if (!isSortableChangeColumn(column))
        return false;
    const size_t c = size_t(column);
    m_descending[c] = !m_descending[c];
    m_last = column;
    applyToGrid(grid);
    return true;
}

void ChangeTableSort::applyToGrid(Table &grid) const
{
    // Row 0 of a grid is its heading and stays in place; min() keeps begin() + first within range
    // on an empty grid.
    sortRows(grid, std::min<qsizetype>(1, grid.rows.size()));
}

void ChangeTableSort::sortRows(Table &table, qsizetype first) const
{
    // Until a column has been clicked, nothing is sorted.
    if (m_last < 0)
        return;
    const int column = m_last;
    const bool down = m_descending[size_t(column)];
    // Ties on the horse number column are broken by the name, and all other ties by the horse
    // number, always ascending whatever the direction.
    const int tie = column == 1 ? 2 : 1;
    const auto bytes = [](const QList<Cell> &row, int col) {
        // The fixed-width texts make byte order match numeric order, because a leading space sorts
        // before any digit: "  9.6" comes before " 12.0".
        return col < row.size() ? toCp932(row[col].text) : QByteArray();
    };
    // The rows end up ordered by the column's text alone, then ascending by
    // the tie column within each run of equal texts.
    std::stable_sort(table.rows.begin() + first, table.rows.end(),
                     [&](const QList<Cell> &a, const QList<Cell> &b) {
                         const QByteArray ka = bytes(a, column), kb = bytes(b, column);
                         if (ka != kb)
                             return down ? kb < ka : ka < kb;
                         // Rows whose keys and tie keys both match keep their previous order,
                         // since the sort is stable.
                         return bytes(a, tie) < bytes(b, tie);
                     });
}

} // namespace quorvex::analytics
