#pragma once

// The grids of the analysis tabs: a table view over one core Table whose row
// 0 is the heading row, with fixed column widths and the copy/CSV menu.

#include "presentation/table.h"

#include <QList>

class QTableView;
class QWidget;

namespace quorvex::app {

class Prompter;

// A grid named `name` (its objectName) with the given column widths in
// pixels (missing widths: 40); without widths its columns are as wide as
// their texts, the heading row's included.
QTableView *analysisGrid(QWidget *parent, const char *name, QList<int> widths, Prompter &prompter);

// Shows a table (row 0 the heading row) in a grid made by analysisGrid.
void showGridTable(QTableView *view, Table table);

// A grid made by analysisGrid whose texts sit a pixel from the grid lines
// instead of the style's margins: for a table with many narrow columns.
void makeGridDense(QTableView *view);

// Sets each column of `view` to the width of its widest text (the model's
// font of each cell, blanks at the end left out) and a few pixels.
void fitColumnsToTexts(QTableView *view);

// The table a grid shows.
const Table &gridTable(const QTableView *view);

} // namespace quorvex::app
