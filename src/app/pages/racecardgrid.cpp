/*
 * Implements the race card grid as a QTableView over RaceCardModel, with a second table view laid
 * over its left edge that shares the same model and delegate. Vertical scroll positions are
 * mirrored both ways, and header resizes copy the runner columns' widths to the overlay, so both
 * views show the same rows at the same heights. fitColumns recomputes widths from the card and the
 * viewport's width on each resize of grid or viewport. After each layout change or sideways
 * scroll, placeFrozenView decides whether the overlay is needed and where it sits.
 */
#include "pages/racecardgrid.h"

#include "fonts.h"
#include "racecardview.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

namespace quorvex::app {

namespace {

// Shared by both views. Fixed row sections keep the height applyCard sets, and a minimum section
// size of 1 lets narrow card widths apply without clamping.
void setUpCardView(QTableView *view)
{
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setFocusPolicy(Qt::NoFocus);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->horizontalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setMinimumSectionSize(1);
    view->horizontalHeader()->setMinimumSectionSize(1);
    view->setFont(gothicPixelFont(13));
}

} // namespace

RaceCardGrid::RaceCardGrid(RaceCardModel *model, QWidget *parent)
    : QTableView(parent), m_model(model), m_frozen(new QTableView(this))
{
    setObjectName(QStringLiteral("StringGrid6"));
    setUpCardView(this);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setModel(model);
    setItemDelegate(new RaceCardDelegate(model, this));

    m_frozen->setObjectName(QStringLiteral("StringGrid6Frozen"));
    setUpCardView(m_frozen);
    m_frozen->setModel(model);
    // Reuses the grid's delegate, which the grid owns, so both views paint cells alike.
    m_frozen->setItemDelegate(itemDelegate());
    m_frozen->setFrameShape(QFrame::NoFrame);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid's own menu (copy, CSV) serves the frozen columns too.
    m_frozen->setContextMenuPolicy(Qt::NoContextMenu);
    // Stays hidden until placeFrozenView finds that the grid scrolls sideways.
    m_frozen->hide();
    // Mirrored both ways. setValue with an unchanged value emits nothing, so the pair does not
    // loop.
    connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(),
            &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(),
            &QScrollBar::setValue);
    // Only the runner columns' widths are copied. Any resize can change the overlay's width or the
    // scroll range, hence the re-placement.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (column < kFrozenColumns)
            m_frozen->setColumnWidth(column, width);
        placeFrozenView();
    });
}

void RaceCardGrid::applyCard()
{
    const int rowHeight = m_model->rowHeight();
    verticalHeader()->setDefaultSectionSize(rowHeight);
    m_frozen->verticalHeader()->setDefaultSectionSize(rowHeight);
    const RaceCard &card = m_model->card();
    for (int c = 0; c < kRaceCardColumns; ++c) {
        // A negative card width hides a column. The overlay also hides every column past the
        // runner columns, so it never shows bet types.
        const bool hidden = card.columnWidths[size_t(c)] < 0;
        setColumnHidden(c, hidden);
        m_frozen->setColumnHidden(c, hidden || c >= kFrozenColumns);
    }
    fitColumns();
}

void RaceCardGrid::fitColumns()
{
    // m_fitting stops re-entry from the resize handlers while widths are being set. An empty model
    // keeps its current widths.
    if (m_fitting || m_model->isEmpty())
        return;
    m_fitting = true;
    // The vertical scroll bar comes and goes with the height alone, so the
    // viewport's width is final once the rows are laid out.
    const std::array<int, kRaceCardColumns> widths =
        raceCardShownWidths(m_model->card(), viewport()->width());
    // A negative entry from raceCardShownWidths leaves that column's width as it is.
    for (int c = 0; c < kRaceCardColumns; ++c)
        if (widths[size_t(c)] >= 0)
            setColumnWidth(c, widths[size_t(c)]);
    m_fitting = false;
    placeFrozenView();
}

void RaceCardGrid::placeFrozenView()
{
    // Sum of the visible runner columns: widths 20, 30, 120 and 40 give an overlay 210 pixels
    // wide.
    int frozenWidth = 0;
    for (int c = 0; c < kFrozenColumns; ++c)
        if (!isColumnHidden(c))
            frozenWidth += columnWidth(c);
    // Only while the bet types scroll: otherwise the grid shows the same
    // cells in the same place by itself.
    const bool needed = !m_model->isEmpty() && horizontalScrollBar()->maximum() > 0;
    m_frozen->setVisible(needed);
    if (!needed)
        return;
    // Covers the viewport's left strip at full height, then takes the grid's vertical position so
    // the rows line up on each placement.
    m_frozen->setGeometry(viewport()->x(), viewport()->y(), frozenWidth, viewport()->height());
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void RaceCardGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    fitColumns();
}

bool RaceCardGrid::viewportEvent(QEvent *event)
{
    const bool handled = QTableView::viewportEvent(event);
    // A scroll bar that comes or goes changes the viewport, not the grid.
    if (event->type() == QEvent::Resize)
        fitColumns();
    return handled;
}

void RaceCardGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Vertical scrolling reaches the overlay through the mirrored scroll bars; only a sideways
    // scroll can uncover or cover the frozen cells.
    if (dx != 0)
        placeFrozenView();
}

void RaceCardGrid::updateGeometries()
{
    QTableView::updateGeometries();
    // Runs after the base class has recomputed scroll bar ranges, so the maximum that
    // placeFrozenView tests is current.
    placeFrozenView();
}

} // namespace quorvex::app
