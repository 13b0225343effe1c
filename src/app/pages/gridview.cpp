#include "pages/gridview.h"

#include "fonts.h"
#include "tablemenu.h"
#include "tablemodel.h"

#include <QHeaderView>
#include <QTableView>

namespace quorvex::app {

namespace {
constexpr int kRowHeight = 18;
}

QTableView *analysisGrid(QWidget *parent, const char *name, QList<int> widths, Prompter &prompter)
{
    auto *view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(new TableModel(view));
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setFocusPolicy(Qt::NoFocus);
    view->setTextElideMode(Qt::ElideNone);
    view->setWordWrap(false);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(kRowHeight);
    view->horizontalHeader()->setMinimumSectionSize(16);
    view->setFont(gothicPixelFont(12));
    view->setProperty("columnWidths", QVariant::fromValue(widths));
    installTableMenu(view, prompter);
    return view;
}

void showGridTable(QTableView *view, Table table)
{
    static_cast<TableModel *>(view->model())->setTable(std::move(table));
    const QList<int> widths = view->property("columnWidths").value<QList<int>>();
    const int columns = view->model()->columnCount();
    for (int c = 0; c < columns; ++c)
        view->setColumnWidth(c, c < widths.size() ? widths[c] : 40);
}

const Table &gridTable(const QTableView *view)
{
    return static_cast<const TableModel *>(view->model())->table();
}

} // namespace quorvex::app
