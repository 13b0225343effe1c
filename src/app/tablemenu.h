#pragma once

// The context menu every grid of the main window carries: "表をコピー" puts
// the cells on the clipboard as tab-separated text (pasteable into a
// spreadsheet), "CSVで保存..." writes them to a CSV file in UTF-8 with a byte
// order mark, so that a spreadsheet opens the Japanese text correctly.

#include <QByteArray>
#include <QString>

#include <functional>

class QAbstractItemModel;
class QTableView;
class QWidget;

namespace quorvex::app {

class Prompter;

// The rows of a grid as the view shows them: the horizontal header first when
// it is shown, then every row of the model; hidden columns left out.
QList<QStringList> tableCells(const QTableView &view);

// Tab-separated lines (CR LF between rows, as spreadsheets paste them). A cell
// holding a tab, a line break or a double quote is quoted, quotes doubled.
QString tableText(const QList<QStringList> &cells);
// Comma-separated, UTF-8 with a byte order mark, CR LF line ends; a cell
// holding a comma, a quote or a line break is quoted, quotes doubled.
QByteArray tableCsv(const QList<QStringList> &cells);

// Asks where to save; empty when the user cancels. The default asks with the
// system's save dialog.
using SavePathAsker = std::function<QString(QWidget *parent, const QString &suggestedName)>;

// Gives the view its context menu. A file that cannot be written is reported
// through the prompter and nothing is left half written.
void installTableMenu(QTableView *view, Prompter &prompter, SavePathAsker ask = {});

// Writes the grid's CSV to path; false with the reason in *error when the
// file cannot be written (the old file, if any, is kept).
bool saveTableCsv(const QTableView &view, const QString &path, QString *error);

} // namespace quorvex::app
