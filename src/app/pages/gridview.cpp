/*
 * Makes and fills the read-only table views of the analysis tabs. analysisGrid builds a view over
 * a TableModel with hidden headers, fixed row height and a margin-aware delegate, and stores the
 * requested column widths on the view as the property "columnWidths". showGridTable reads that
 * property back: it applies the fixed widths, or measures the texts when there are none.
 * makeGridDense swaps in a delegate with a one-pixel margin. fitColumnsToTexts reads the margin
 * from whichever delegate is installed, so padding matches painting.
 */
#include "pages/gridview.h"

#include "fonts.h"
#include "tablemenu.h"
#include "tablemodel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>

namespace quorvex::app {

namespace {

// Pixel height of every row; the vertical header is hidden but still sizes rows.
constexpr int kRowHeight = 18;
// The room between a text and the grid lines each side: three pixels, or
// one in a dense grid.
constexpr int kTextMargin = 3;
constexpr int kDenseMargin = 1;

// Blanks that pad a text to its field's width take no room.
QString withoutTrailingBlanks(QString text)
{
    // Only the end is stripped: " 7  " becomes " 7", keeping the leading blank that aligns
    // numbers.
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

// Paints a cell as the default delegate does (background, colours, font,
// alignment), its text without the blanks that pad it, `margin` pixels from
// the grid lines and clipped at them.
class GridDelegate final : public QStyledItemDelegate
{
public:
    GridDelegate(int margin, QObject *parent) : QStyledItemDelegate(parent), m_margin(margin) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The item is drawn with its text cleared so the style paints background and state, then
        // the trimmed text is drawn by hand inside the margins.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = withoutTrailingBlanks(opt.text);
        opt.text.clear();
        // Without a widget in the option, the application style paints the cell.
        const QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(QPalette::Text));
        painter->drawText(opt.rect.adjusted(m_margin, 0, -m_margin, 0), int(opt.displayAlignment), text);
        painter->restore();
    }

    // Read by fitColumnsToTexts so measured widths use the same margin as painting.
    int margin() const { return m_margin; }

private:
    int m_margin;
};

} // namespace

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
    view->setItemDelegate(new GridDelegate(kTextMargin, view));
    // The widths ride on the view itself, so showGridTable needs no other state to find them.
    view->setProperty("columnWidths", QVariant::fromValue(widths));
    // A grid sized to its texts asks its layout for the width of its columns.
    if (widths.isEmpty())
        view->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    installTableMenu(view, prompter);
    return view;
}

void showGridTable(QTableView *view, Table table)
{
    // The table is set first so the column count below is the new table's.
    static_cast<TableModel *>(view->model())->setTable(std::move(table));
    const QList<int> widths = view->property("columnWidths").value<QList<int>>();
    if (widths.isEmpty()) {
        fitColumnsToTexts(view);
        return;
    }
    const int columns = view->model()->columnCount();
    for (int c = 0; c < columns; ++c)
        view->setColumnWidth(c, c < widths.size() ? widths[c] : 40);
}

void makeGridDense(QTableView *view)
{
    // setItemDelegate does not delete the previous delegate; it is parented to the view and would
    // otherwise live as long as the view.
    QAbstractItemDelegate *old = view->itemDelegate();
    view->setItemDelegate(new GridDelegate(kDenseMargin, view));
    delete old;
}

void fitColumnsToTexts(QTableView *view)
{
    // A delegate of another class falls back to the default three-pixel margin.
    const auto *delegate = dynamic_cast<const GridDelegate *>(view->itemDelegate());
    const int padding = 2 * (delegate ? delegate->margin() : kTextMargin);
    const QAbstractItemModel *model = view->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        int width = 0;
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex index = model->index(r, c);
            const QString text = withoutTrailingBlanks(index.data(Qt::DisplayRole).toString());
            // Empty cells are skipped, so a column of blanks ends up only the padding wide.
            if (text.isEmpty())
                continue;
            const QVariant font = index.data(Qt::FontRole);
            // A cell font only overrides what it sets; its other attributes come from the view's
            // font.
            const QFont f = font.isValid() ? font.value<QFont>().resolve(view->font()) : view->font();
            width = std::max(width, QFontMetrics(f).horizontalAdvance(text));
        }
        // A widest text of 40 pixels with the three-pixel margin gives 46.
        view->setColumnWidth(c, width + padding);
    }
}

const Table &gridTable(const QTableView *view)
{
    // Valid only for views whose model is the TableModel analysisGrid installs.
    return static_cast<const TableModel *>(view->model())->table();
}

} // namespace quorvex::app
