/*
 * Presents a Table as a Qt item model: rows of Cell values as the data, and the table's headers as
 * the horizontal header. Cell colours are stored with red in the low byte and are converted for
 * the views. setTable resets the model. The column count is the larger of the header count and the
 * longest row, so ragged rows fit, and positions past a row's end stay empty.
 */
#include "tablemodel.h"

#include <QFont>

#include <algorithm>

namespace quorvex::app {

QColor toQColor(BgrColor bgr)
{
    // Red comes from the low byte and blue from the third byte, so 0x0000FF is pure red.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

TableModel::TableModel(QObject *parent) : QAbstractTableModel(parent) {}

void TableModel::setTable(Table table)
{
    beginResetModel();
    m_table = std::move(table);
    // With 3 headers and rows of 2 and 5 cells, the model has 5 columns.
    m_columns = int(m_table.headers.size());
    for (const auto &row : m_table.rows)
        m_columns = std::max(m_columns, int(row.size()));
    endResetModel();
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_table.rows.size());
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

const Cell *TableModel::cellAt(const QModelIndex &index) const
{
    // An index past the last row, or past the end of a short row, has no cell and yields empty
    // data for every role.
    if (!index.isValid() || index.row() >= m_table.rows.size())
        return nullptr;
    const auto &row = m_table.rows.at(index.row());
    return index.column() < row.size() ? &row.at(index.column()) : nullptr;
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    const Cell *cell = cellAt(index);
    if (!cell)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cell->text;
    case Qt::BackgroundRole:
        // No colour set returns an empty value, leaving the view's default.
        return cell->background ? QVariant(toQColor(*cell->background)) : QVariant();
    case Qt::ForegroundRole:
        return cell->foreground ? QVariant(toQColor(*cell->foreground)) : QVariant();
    case Qt::FontRole:
        if (cell->bold) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::TextAlignmentRole:
        switch (cell->align) {
        case CellAlign::Left:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        case CellAlign::Right:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        case CellAlign::Center:
            return int(Qt::AlignCenter);
        }
        // Reached only for an align value outside the three cases.
        return {};
    default:
        return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The vertical header and other roles fall back to the base class. Sections beyond the header
    // list are blank.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section >= 0 && section < m_table.headers.size())
        return m_table.headers.at(section);
    return {};
}

} // namespace quorvex::app
