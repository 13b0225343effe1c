/*
 * Reads the visible cells of a grid, turns them into tab-separated text for the clipboard or into
 * a UTF-8 CSV file, and attaches both as actions and a context menu. tableCells collects the
 * header and row strings. joined quotes each cell and joins cells and rows, and tableText and
 * tableCsv pick the separator. saveTableCsv writes through QSaveFile so the target is replaced
 * only on success.
 */
#include "tablemenu.h"

#include "prompter.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QSaveFile>
#include <QTableView>

namespace quorvex::app {

namespace {

QString quoted(const QString &cell, const QString &specials)
{
    // The whole cell is quoted if it holds any special character, with inner quotes doubled. With
    // a comma separator, a"b becomes "a""b".
    for (const QChar c : specials) {
        if (cell.contains(c)) {
            QString q = cell;
            q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            return QLatin1Char('"') + q + QLatin1Char('"');
        }
    }
    return cell;
}

QString joined(const QList<QStringList> &cells, QChar separator)
{
    // The specials are the separator plus the double quote, CR and LF.
    const QString specials = QString(separator) + QStringLiteral("\"\r\n");
    QString out;
    for (const QStringList &row : cells) {
        QStringList line;
        line.reserve(row.size());
        for (const QString &cell : row)
            line << quoted(cell, specials);
        // Every row ends with CR LF, including the last.
        out += line.join(separator) + QStringLiteral("\r\n");
    }
    return out;
}

QString defaultAsk(QWidget *parent, const QString &suggestedName)
{
    return QFileDialog::getSaveFileName(parent, QStringLiteral("CSVで保存"),
                                        QDir::home().filePath(suggestedName),
                                        QStringLiteral("CSV (*.csv);;すべてのファイル (*)"));
}

} // namespace

QList<QStringList> tableCells(const QTableView &view)
{
    QList<QStringList> cells;
    const QAbstractItemModel *model = view.model();
    if (!model)
        return cells;
    QList<int> columns;
    // Hidden columns are dropped once, and the same list serves the header and the rows, so they
    // stay aligned.
    for (int c = 0; c < model->columnCount(); ++c) {
        if (!view.isColumnHidden(c))
            columns << c;
    }
    if (view.horizontalHeader()->isVisible()) {
        QStringList heading;
        for (int c : columns)
            heading << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        cells << heading;
    }
    for (int r = 0; r < model->rowCount(); ++r) {
        // Rows hidden in the view are skipped as well.
        if (view.isRowHidden(r))
            continue;
        QStringList row;
        for (int c : columns)
            row << model->data(model->index(r, c), Qt::DisplayRole).toString();
        cells << row;
    }
    return cells;
}

QString tableText(const QList<QStringList> &cells)
{
    return joined(cells, QLatin1Char('\t'));
}

QByteArray tableCsv(const QList<QStringList> &cells)
{
    // The UTF-8 byte order mark comes before the text.
    return QByteArray("\xEF\xBB\xBF") + joined(cells, QLatin1Char(',')).toUtf8();
}

bool saveTableCsv(const QTableView &view, const QString &path, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray bytes = tableCsv(tableCells(view));
    // On a short write or a failed commit, cancelWriting discards the temporary file, so an
    // existing file at the path stays as it was.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

void installTableMenu(QTableView *view, Prompter &prompter, SavePathAsker ask)
{
    // Without an asker the system save dialog is used.
    if (!ask)
        ask = defaultAsk;
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *copy = new QAction(QStringLiteral("表をコピー"), view);
    copy->setObjectName(QStringLiteral("CopyTableAction"));
    auto *save = new QAction(QStringLiteral("CSVで保存..."), view);
    save->setObjectName(QStringLiteral("SaveTableCsvAction"));
    // Actions live on the view so that tests can trigger them without the
    // popup; the menu shows the same two.
    view->addAction(copy);
    view->addAction(save);
    QObject::connect(copy, &QAction::triggered, view,
                     [view] { QGuiApplication::clipboard()->setText(tableText(tableCells(*view))); });
    QObject::connect(save, &QAction::triggered, view, [view, &prompter, ask] {
        // The suggested file name is the view's object name plus ".csv". An empty path means the
        // user cancelled.
        const QString path = ask(view, view->objectName() + QStringLiteral(".csv"));
        if (path.isEmpty())
            return;
        QString error;
        if (!saveTableCsv(*view, path, &error))
            prompter.critical(view, QStringLiteral("CSVファイルを保存できません: %1\n%2").arg(path, error));
    });
    // A new menu is built on each request. The click position arrives in viewport coordinates and
    // is mapped to the screen.
    QObject::connect(view, &QWidget::customContextMenuRequested, view, [view, copy, save](const QPoint &at) {
        QMenu menu(view);
        menu.addAction(copy);
        menu.addAction(save);
        menu.exec(view->viewport()->mapToGlobal(at));
    });
}

} // namespace quorvex::app
