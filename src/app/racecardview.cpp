#include "racecardview.h"

#include "fonts.h"
#include "tablemodel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QTableView>

#include <cmath>
#include <map>

namespace quorvex::app {

namespace {

constexpr int kGridLineWidth = 1;

} // namespace

RaceCardModel::RaceCardModel(QObject *parent) : QAbstractTableModel(parent) {}

void RaceCardModel::setCard(RaceCard card)
{
    beginResetModel();
    m_card = std::move(card);
    m_empty = false;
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
    if (m_empty || column < 0 || column >= kRaceCardColumns || row < 0 || row > m_card.rows.size())
        return nullptr;
    if (row == 0)
        return &m_card.heading[size_t(column)];
    return &m_card.rows.at(row - 1).cells[size_t(column)];
}

int RaceCardModel::rowCount(const QModelIndex &parent) const
{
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
    case Qt::DisplayRole: {
        // Texts line by line, those of one line joined by a blank.
        std::map<int, QStringList> lines;
        for (const CardText &t : cell->texts)
            lines[t.line] << t.text;
        QStringList out;
        for (const auto &[line, texts] : lines)
            out << texts.join(QLatin1Char(' '));
        if (cell->corner)
            out.prepend(cell->corner->letter);
        return out.join(QLatin1Char('\n'));
    }
    case Qt::BackgroundRole:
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
    return size <= 0 ? 13 : int(std::lround(size * 96.0 / 72.0));
}

void RaceCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const CardCell *cell = m_model->cellAt(index.row(), index.column());
    if (!cell) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QRect r = option.rect;
    painter->save();
    painter->setClipRect(r);
    painter->fillRect(r, cell->background ? toQColor(*cell->background)
                                          : option.palette.color(QPalette::ToolTipBase));

    // Lines without a fixed top follow each other, one text height apart. The
    // text height is the font's pixel size, as the grid's Gothic face has no
    // extra leading; three lines then fit the 37-pixel row.
    std::map<int, int> autoTop;
    int next = 1;
    for (int line = 1; line <= 3; ++line) {
        autoTop[line] = next;
        for (const CardText &t : cell->texts) {
            if (t.line == line && t.top < 0) {
                next += pixelSize(t.size);
                break;
            }
        }
    }

    for (const CardText &t : cell->texts) {
        const QFont font = gothicPixelFont(pixelSize(t.size), t.bold);
        const QFontMetrics metrics(font);
        const int top = r.top() + kGridLineWidth + (t.top >= 0 ? t.top : autoTop[t.line]);
        const int x = t.fromRight ? r.right() + 1 - t.offset : r.left() + kGridLineWidth + t.offset;
        painter->setFont(font);
        painter->setPen(toQColor(t.color));
        painter->drawText(QPoint(x, top + metrics.ascent()), t.text);
    }

    if (cell->corner) {
        const QFont font = gothicPixelFont(pixelSize(CardCorner::size), true);
        const QFontMetrics metrics(font);
        const QRect box(r.left(), r.top(), metrics.horizontalAdvance(cell->corner->letter) + 2,
                        metrics.height());
        painter->fillRect(box, toQColor(cell->corner->background));
        painter->setFont(font);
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
    const int width = column >= 0 && column < kRaceCardColumns ? card.columnWidths[size_t(column)] : 0;
    return {std::max(width, 0), kRaceCardRowHeight};
}

void applyRaceCardGeometry(QTableView *view, const RaceCard &card)
{
    QHeaderView *rows = view->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(kRaceCardRowHeight);
    QHeaderView *columns = view->horizontalHeader();
    columns->setMinimumSectionSize(1);
    for (int c = 0; c < kRaceCardColumns; ++c) {
        const int width = card.columnWidths[size_t(c)];
        if (width < 0) {
            view->setColumnHidden(c, true);
        } else {
            view->setColumnHidden(c, false);
            view->setColumnWidth(c, width);
        }
    }
}

} // namespace quorvex::app
