#pragma once

#include "presentation/racecard.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

class QTableView;

namespace quorvex::app {

// The race card grid's data: row 0 the heading, row r the runner record
// r - 1. DisplayRole gives the cell's texts joined by line breaks (for
// reading); the delegate paints the ready cells themselves.
class RaceCardModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RaceCardModel(QObject *parent = nullptr);

    void setCard(RaceCard card);
    void clear();
    const RaceCard &card() const { return m_card; }
    bool isEmpty() const { return m_empty; }
    // Null outside the grid.
    const CardCell *cellAt(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    RaceCard m_card;
    bool m_empty = true;
};

// Paints one race card cell: its background (the info colour when it has
// none), each text in its font, colour and place, and the bet-type letter in
// the top-left corner. Nothing is ever painted as selected.
class RaceCardDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    RaceCardDelegate(const RaceCardModel *model, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The pixel size of a card font size (sizes are points at 96 dots per
    // inch; 0 is the grid's base font of 13 pixels).
    static int pixelSize(int size);

private:
    const RaceCardModel *m_model;
};

// Row heights, column widths (hidden where the card says -1) and the look of
// the grid, after a new card.
void applyRaceCardGeometry(QTableView *view, const RaceCard &card);

} // namespace quorvex::app
