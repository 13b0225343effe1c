#pragma once

#include "presentation/racecard.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QStyledItemDelegate>

#include <array>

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
    // The height of every row: tall enough for the card's texts.
    int rowHeight() const { return m_rowHeight; }
    // Null outside the grid.
    const CardCell *cellAt(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    RaceCard m_card;
    bool m_empty = true;
    int m_rowHeight = kRaceCardRowHeight;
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

// One text of a cell where it is drawn: its font, colour, baseline origin and
// the box its line takes (advance by the font's full height).
struct PlacedText {
    QString text;
    QFont font;
    QColor color;
    QPoint baseline;
    QRect box;
};

// Where the texts of a cell go in the cell rectangle `cell` (the part of the
// row and column inside the grid lines). Lines without a fixed top follow
// each other one font height apart, so a taller face moves the next line
// down instead of overlapping it.
QList<PlacedText> placeCellTexts(const CardCell &cell, const QRect &cellRect);
// The box of the bet-type letter in the cell's top-left corner.
QRect cornerBox(const CardCorner &corner, const QRect &cellRect);

// The row height that holds every text of every row of the card (the
// heading included) with the grid line below it; never less than the
// card's own row height.
int raceCardRowHeight(const RaceCard &card);

// The narrowest a bet-type column of the card can be with every text of
// every visible bet-type cell (the heading's included) inside it.
int raceCardBetColumnMinimum(const RaceCard &card);

// The widths the grid shows for `available` pixels of viewport: the card's
// widths, hidden columns kept at -1; the visible bet-type columns share the
// room left (the first ones take the odd pixels), or give up the pixels
// missing, none narrower than raceCardBetColumnMinimum (beyond that the card
// scrolls).
std::array<int, kRaceCardColumns> raceCardShownWidths(const RaceCard &card, int available);

} // namespace quorvex::app
