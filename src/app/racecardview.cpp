/*
 * Adapts a RaceCard to Qt's model/view. RaceCardModel exposes the heading and the runner records
 * as a grid of kRaceCardColumns columns, and RaceCardDelegate paints each cell from its CardCell
 * rather than from the model's display text. Text and corner placement come from placeCellTexts
 * and cornerBox. Painting and the measuring functions share these two functions, so the measured
 * row height and bet-column minimum match what is drawn. setCard stores the measured row height,
 * which sizeHint then reads without measuring again. raceCardShownWidths fits the visible bet-type
 * columns to the viewport width.
 */
#include "racecardview.h"

#include "fonts.h"
#include "tablemodel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quorvex::app {

namespace {

// One pixel of grid line at the top and left of a cell; texts start after it, and the row height
// adds it below.
constexpr int kGridLineWidth = 1;

} // namespace

RaceCardModel::RaceCardModel(QObject *parent) : QAbstractTableModel(parent) {}

// Uses a model reset because the row count follows the card's rows. The row height is measured
// once here rather than on each sizeHint.
void RaceCardModel::setCard(RaceCard card)
{
    beginResetModel();
    m_card = std::move(card);
    m_empty = false;
    m_rowHeight = raceCardRowHeight(m_card);
    endResetModel();
}

void RaceCardModel::clear()
{
    beginResetModel();
    m_card = RaceCard{};
    m_empty = true;
    endResetModel();
}

const CardCell *RaceCardModel::cellAt(int row, int column) const
{
    // Row 0 is the heading and rows 1..rows.size() are runners. With 3 runners the valid rows are
    // 0..3, and row 3 reads rows.at(2).
    if (m_empty || column < 0 || column >= kRaceCardColumns || row < 0 || row > m_card.rows.size())
        return nullptr;
    if (row == 0)
        return &m_card.heading[size_t(column)];
    return &m_card.rows.at(row - 1).cells[size_t(column)];
}

int RaceCardModel::rowCount(const QModelIndex &parent) const
{
    // Child indexes (a valid parent) have no rows. An empty model has neither rows nor columns.
    return parent.isValid() || m_empty ? 0 : int(m_card.rows.size()) + 1;
}

int RaceCardModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || m_empty ? 0 : kRaceCardColumns;
}

QVariant RaceCardModel::data(const QModelIndex &index, int role) const
{
    const CardCell *cell = index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
    if (!cell)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cardCellText(*cell, QStringLiteral("\n"));
    case Qt::BackgroundRole:
        // A cell without its own background gives no BackgroundRole value.
        return cell->background ? QVariant(toQColor(*cell->background)) : QVariant();
    default:
        return {};
    }
}

RaceCardDelegate::RaceCardDelegate(const RaceCardModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model)
{
}

int RaceCardDelegate::pixelSize(int size)
{
    // Points to pixels at 96 dpi, rounded. 9 gives 9 × 96 / 72 = 12 px, and 10 gives 13.33, which
    // rounds to 13. Zero or a negative size gives 13 px.
    return size <= 0 ? 13 : int(std::lround(size * 96.0 / 72.0));
}

void RaceCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const CardCell *cell = m_model->cellAt(index.row(), index.column());
    // Indexes outside the card, or any index of an empty model, fall back to the default painting.
    if (!cell) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The option's state is never read, so selection and focus are not drawn. The clip keeps long
    // texts inside the cell.
    const QRect r = option.rect;
    painter->save();
    painter->setClipRect(r);
    painter->fillRect(r, cell->background ? toQColor(*cell->background)
                                          : option.palette.color(QPalette::ToolTipBase));
    for (const PlacedText &t : placeCellTexts(*cell, r)) {
        painter->setFont(t.font);
        painter->setPen(t.color);
        painter->drawText(t.baseline, t.text);
    }
    // Drawn after the texts, so the letter's box covers any text beneath it.
    if (cell->corner) {
        const QRect box = cornerBox(*cell->corner, r);
        painter->fillRect(box, toQColor(cell->corner->background));
        painter->setFont(gothicPixelFont(RaceCardDelegate::pixelSize(CardCorner::size), true));
        painter->setPen(Qt::black);
        painter->drawText(box, Qt::AlignCenter, cell->corner->letter);
    }
    painter->restore();
}

QSize RaceCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(option);
    const int column = index.column();
    const RaceCard &card = m_model->card();
    // Hidden columns have width -1 in the card; the hint clamps them to 0.
    const int width = column >= 0 && column < kRaceCardColumns ? card.columnWidths[size_t(column)] : 0;
    return {std::max(width, 0), m_model->rowHeight()};
}

QList<PlacedText> placeCellTexts(const CardCell &cell, const QRect &cellRect)
{
    // Lines without a fixed top: line 1 at 1 pixel, each further line one
    // text height (the face's ascent and descent) below the previous one.
    std::array<int, 4> autoTop{};
    int next = 1;
    for (int line = 1; line <= 3; ++line) {
        autoTop[size_t(line)] = next;
        for (const CardText &t : cell.texts) {
            if (t.line == line && t.top < 0) {
                next += QFontMetrics(gothicPixelFont(RaceCardDelegate::pixelSize(t.size), t.bold)).height();
                break;
            }
        }
    }

    QList<PlacedText> placed;
    placed.reserve(cell.texts.size());
    for (const CardText &t : cell.texts) {
        PlacedText p;
        p.text = t.text;
        p.font = gothicPixelFont(RaceCardDelegate::pixelSize(t.size), t.bold);
        p.color = toQColor(t.color);
        const QFontMetrics metrics(p.font);
        // Line numbers outside 1..3 use the nearest of them. A fixed top (0 or more) overrides the
        // computed one.
        const int line = std::clamp(t.line, 1, 3);
        const int top = cellRect.top() + kGridLineWidth + (t.top >= 0 ? t.top : autoTop[size_t(line)]);
        const int width = metrics.horizontalAdvance(t.text);
        // For right-aligned texts, x is the cell's right edge plus one minus offset. The text
        // starts there, so offset runs from the right edge back to the text's left end.
        const int x = t.fromRight ? cellRect.right() + 1 - t.offset
                                  : cellRect.left() + kGridLineWidth + t.offset;
        // The baseline sits at top plus ascent, so the line's box starts at top. The box is the
        // text's advance by the font height, and the measuring functions read it.
        p.baseline = QPoint(x, top + metrics.ascent());
        p.box = QRect(x, top, width, metrics.height());
        placed << p;
    }
    return placed;
}

QRect cornerBox(const CardCorner &corner, const QRect &cellRect)
{
    // Measured in the same bold face the delegate draws the letter in, with two extra pixels of
    // width.
    const QFontMetrics metrics(gothicPixelFont(RaceCardDelegate::pixelSize(CardCorner::size), true));
    return {cellRect.left(), cellRect.top(), metrics.horizontalAdvance(corner.letter) + 2, metrics.height()};
}

int raceCardRowHeight(const RaceCard &card)
{
    // The cells' texts measured in a cell of ample height; the row adds the
    // grid line drawn below the cell.
    const QRect probe(0, 0, 1000, 1000);
    int bottom = 0;
    const auto measure = [&](const CardCell &cell) {
        for (const PlacedText &t : placeCellTexts(cell, probe))
            bottom = std::max(bottom, t.box.bottom() + 1);
        if (cell.corner)
            bottom = std::max(bottom, cornerBox(*cell.corner, probe).bottom() + 1);
    };
    for (const CardCell &cell : card.heading)
        measure(cell);
    for (const RaceCardRow &row : card.rows)
        for (const CardCell &cell : row.cells)
            measure(cell);
    return std::max(kRaceCardRowHeight, bottom + kGridLineWidth);
}

int raceCardBetColumnMinimum(const RaceCard &card)
{
    // The texts measured in a cell of ample width; the cell keeps a grid
    // line's width and two pixels beyond the rightmost one.
    const QRect probe(0, 0, 1000, 1000);
    int right = 0;
    const auto measure = [&](const CardCell &cell) {
        for (const PlacedText &t : placeCellTexts(cell, probe))
            right = std::max(right, t.box.right() + 1);
        if (cell.corner)
            right = std::max(right, cornerBox(*cell.corner, probe).right() + 1);
    };
    for (int c = kRaceCardFirstBetColumn; c < kRaceCardColumns; ++c) {
        // Hidden bet-type columns (width below 0) are not measured.
        if (card.columnWidths[size_t(c)] < 0)
            continue;
        measure(card.heading[size_t(c)]);
        for (const RaceCardRow &row : card.rows)
            measure(row.cells[size_t(c)]);
    }
    // If the rightmost box ends at x 57, right is 58 and the minimum is 58 + 1 + 2 = 61.
    return right + kGridLineWidth + 2;
}

std::array<int, kRaceCardColumns> raceCardShownWidths(const RaceCard &card, int available)
{
    std::array<int, kRaceCardColumns> widths = card.columnWidths;
    int used = 0;
    int betColumns = 0;
    for (int c = 0; c < kRaceCardColumns; ++c) {
        if (widths[size_t(c)] < 0)
            continue;
        used += widths[size_t(c)];
        if (c >= kRaceCardFirstBetColumn)
            ++betColumns;
    }
    // used sums the visible columns; room is the viewport width left over when positive, or
    // missing when negative.
    int room = available - used;
    if (room == 0 || betColumns == 0)
        return widths;
    if (room < 0) {
        // Too narrow: the bet types give up width down to what their texts
        // need; what is still missing is scrolled to.
        const int minimum = raceCardBetColumnMinimum(card);
        int spare = 0;
        for (int c = kRaceCardFirstBetColumn; c < kRaceCardColumns; ++c)
            if (widths[size_t(c)] >= 0)
                spare += std::max(0, widths[size_t(c)] - minimum);
        // Shrinking is capped by the pixels the visible bet columns have above the common minimum.
        // For example, room -30 with 20 spare pixels becomes -20, and the last 10 are scrolled to.
        room = std::max(room, -spare);
        if (room == 0)
            return widths;
    }
    // Shared evenly, the first columns taking the odd pixels.
    const int share = room / betColumns;
    int odd = room % betColumns;
    for (int c = kRaceCardFirstBetColumn; c < kRaceCardColumns; ++c) {
        if (widths[size_t(c)] < 0)
            continue;
        const int step = odd > 0 ? 1 : (odd < 0 ? -1 : 0);
        widths[size_t(c)] += share + step;
        odd -= step;
    }
    return widths;
}

} // namespace quorvex::app
