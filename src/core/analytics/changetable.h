#pragma once

// The odds change table ("ｵｯｽﾞ変動表"): one row per horse with its odds and
// ranks at the selected and the latest time, the extremes of the day with
// their swings and swing ranks, and its result; sortable by clicking a
// header cell.

#include "analytics/analysisinput.h"
#include "presentation/table.h"

#include <array>

namespace quorvex::analytics {

inline constexpr int kChangeColumns = 30;

QStringList changeHeaders();
// Column widths in pixels.
const std::array<int, kChangeColumns> &changeColumnWidths();

// Row h - 1 is horse h, for h = 1..N, from the two sides of the model, the
// series extremes of the selected side and the runner records; no rows when
// no time is selected.
Table changeTable(const AnalysisInput &race);

// The cells of one row as painted, from its texts.
QList<Cell> changeRowCells(const QStringList &texts);

// True for the columns whose header cell sorts the table (the horse column
// and the rank columns).
bool isSortableChangeColumn(int column);

// The sort state of the change table: one direction per column, all
// ascending at the start, kept for the program run.
class ChangeTableSort final
{
public:
    // A click on the header cell of `column`: toggles its direction (so the
    // first click sorts descending) and sorts the rows by the column's text,
    // compared byte by byte in the record code page; rows of equal text are
    // ordered by horse number (by horse name when sorting the horse column).
    // Returns false, changing nothing, for a column that does not sort.
    bool click(Table &table, int column);
    // Sorts a refilled table as the last click left it (nothing before the
    // first click).
    void apply(Table &table) const;
    // The same for the table as the grid shows it (withHeadingRow): its
    // heading row stays first.
    bool clickGrid(Table &grid, int column);
    void applyToGrid(Table &grid) const;

    bool descending(int column) const { return m_descending[size_t(column)]; }
    int lastColumn() const { return m_last; }

private:
    void sortRows(Table &table, qsizetype first) const;

    std::array<bool, kChangeColumns> m_descending{};
    int m_last = -1;
};

} // namespace quorvex::analytics
