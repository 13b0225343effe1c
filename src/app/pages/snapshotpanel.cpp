/*
 * Side panel holding the snapshot time list of the race shown and, below it, the latest odds time.
 * follow installs a delegate that paints each row in the colour the race view gives its index. It
 * also subscribes showRace to RaceShown alone and sends the time and refresh signals to syncList.
 * syncList rebuilds the list only when its texts differ and keeps the current row on the view's
 * selected item. Both paths end in repaint, which refreshes the row colours and the latest time.
 */
#include "pages/snapshotpanel.h"

#include "fonts.h"
#include "tablemodel.h"

#include "raceview/raceview.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <functional>

namespace quorvex::app {

namespace {

// The snapshot list: each item on the colour the race view gives it, the text
// 2 pixels from the left.
class SnapshotItemDelegate final : public QStyledItemDelegate
{
public:
    // As set up by follow, colourOf captures the race view by reference, so that view must outlive
    // the list.
    SnapshotItemDelegate(std::function<BgrColor(int)> colourOf, QObject *parent)
        : QStyledItemDelegate(parent), m_colourOf(std::move(colourOf))
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        painter->save();
        // The whole row is filled with the view's colour before the text is drawn, so no style
        // highlight shows; text is black, 2 pixels in.
        painter->fillRect(option.rect, toQColor(m_colourOf(index.row())));
        painter->setFont(option.font);
        painter->setPen(Qt::black);
        painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

private:
    std::function<BgrColor(int)> m_colourOf;
};

} // namespace

SnapshotPanel::SnapshotPanel(QWidget *parent) : RacePage(parent)
{
    setObjectName(QStringLiteral("SnapshotPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("JikokuList"));
    m_list->setFont(gothicPixelFont(14));
    m_panel8 = new QFrame(this);
    m_panel8->setObjectName(QStringLiteral("Panel8"));
    m_panel8->setFrameShape(QFrame::StyledPanel);
    auto *p8 = new QVBoxLayout(m_panel8);
    p8->setContentsMargins(4, 2, 4, 2);
    p8->addWidget(new QLabel(QStringLiteral("最新ｵｯｽﾞ取得時刻"), m_panel8));
    m_latestTime = new QLabel(m_panel8);
    m_latestTime->setObjectName(QStringLiteral("TFWtimeLabel"));
    m_latestTime->setFont(gothicPixelFont(16, true));
    m_latestTime->setAlignment(Qt::AlignCenter);
    p8->addWidget(m_latestTime);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_panel8);
    // Stays hidden until showRace, when a race is shown.
    m_panel8->hide();
}

void SnapshotPanel::follow(const RaceView &view)
{
    m_list->setItemDelegate(new SnapshotItemDelegate(
        [&view](int item) { return view.snapshotItemColor(item); }, m_list));
    // Only RaceShown reaches showRace, which rebuilds the list. Time and refresh signals go to
    // syncList instead, which leaves an unchanged list as it is. The base follow also wires
    // dayLoading to clearRace.
    RacePage::follow(view, RaceShown);
    const auto syncWithView = [this, &view] { syncList(view); };
    connect(&view, &RaceView::selectedTimeApplied, this, syncWithView);
    connect(&view, &RaceView::selectedTimeRefused, this, syncWithView);
    connect(&view, &RaceView::shownRaceRefreshed, this, syncWithView);
}

void SnapshotPanel::syncList(const RaceView &view)
{
    if (view.currentRace() >= 0) {
        // Blocked so that clearing the list and setting the current row emit no signals from the
        // list.
        const QSignalBlocker blocker(m_list);
        const QStringList &items = view.snapshotList();
        QStringList shown;
        for (int i = 0; i < m_list->count(); ++i)
            shown << m_list->item(i)->text();
        // Texts compared row by row; only a differing list is rebuilt.
        if (shown != items) {
            m_list->clear();
            m_list->addItems(items);
        }
        // A negative selected item leaves the current row where it was.
        if (view.selectedItem() >= 0)
            m_list->setCurrentRow(view.selectedItem());
    }
    // Runs even with no race shown, so the colours and latest time still update.
    repaint(view);
}

void SnapshotPanel::showRace(const RaceView &view)
{
    {
        const QSignalBlocker blocker(m_list);
        // A newly shown race always gets a fresh list.
        m_list->clear();
        m_list->addItems(view.snapshotList());
        if (view.selectedItem() >= 0)
            m_list->setCurrentRow(view.selectedItem());
    }
    repaint(view);
    m_panel8->show();
}

void SnapshotPanel::clearRace()
{
    // Only Panel8 is hidden; the list keeps its items until the next showRace.
    m_panel8->hide();
}

void SnapshotPanel::repaint(const RaceView &view)
{
    // Colours are asked of the view at paint time, so updating the viewport is enough to recolour
    // every row.
    m_list->viewport()->update();
    m_latestTime->setText(view.latestTime());
}

} // namespace quorvex::app
