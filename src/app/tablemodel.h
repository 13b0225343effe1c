#pragma once

#include "presentation/table.h"

#include <QAbstractTableModel>
#include <QColor>

namespace quorvex::app {

// 0x00BBGGRR, the colour numbers the core's rules use, as a QColor.
QColor toQColor(BgrColor bgr);

// Renders any core Table unchanged: cell texts, background and foreground
// colours, bold and alignment. The header row is the Table's headers.
class TableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TableModel(QObject *parent = nullptr);

    void setTable(Table table);
    const Table &table() const { return m_table; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const Cell *cellAt(const QModelIndex &index) const;

    Table m_table;
    int m_columns = 0;
};

} // namespace quorvex::app
