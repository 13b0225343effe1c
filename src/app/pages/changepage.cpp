#include "pages/changepage.h"

#include "analytics/analysiscells.h"
#include "fonts.h"
#include "pages/gridview.h"
#include "raceview/raceview.h"

#include <QMouseEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace quorvex::app {

using namespace quorvex::analytics;

ChangePage::ChangePage(Prompter &prompter, QWidget *parent) : RacePage(parent)
{
    setObjectName(QStringLiteral("HendoTab"));
    // Columns as wide as their texts, in the anomaly grids' smaller face and
    // a pixel from the grid lines: the thirty columns then fit the window's
    // default size (the fixed widths of the rules cut the table after
    // MaxOZ複).
    m_grid = analysisGrid(this, "StringGrid26", {}, prompter);
    m_grid->setFont(gothicPixelFont(11));
    makeGridDense(m_grid);
    m_grid->setMouseTracking(true);
    m_grid->viewport()->setMouseTracking(true);
    m_grid->viewport()->installEventFilter(this);
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.row() == 0)
            StringGrid26HeaderClick(index.column());
    });
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_grid);
    m_table.headers = changeHeaders();
    show();
}

void ChangePage::showRace(const RaceView &view)
{
    const int race = view.currentRace();
    const Shown shown{view.dayName(), race, race >= 0 ? view.slot(race).selected.selectedTime : QByteArray()};
    // A fetch that reloads the values of the same race and time keeps the
    // user's sort; another time or another race refills in horse order.
    const bool sameTime = m_shown && *m_shown == shown;
    m_shown = shown;
    m_table = race < 0 ? Table{changeHeaders(), {}} : changeTable(view.slot(race));
    if (sameTime)
        m_sort.apply(m_table);
    show();
}

void ChangePage::clearRace()
{
    m_shown.reset();
    m_table = Table{changeHeaders(), {}};
    show();
}

void ChangePage::StringGrid26HeaderClick(int column)
{
    if (m_sort.click(m_table, column))
        show();
}

void ChangePage::show()
{
    showGridTable(m_grid, withHeadingRow(m_table));
}

bool ChangePage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseMove) {
        const QModelIndex index = m_grid->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (index.isValid() && index.row() == 0 && isSortableChangeColumn(index.column()))
            m_grid->viewport()->setCursor(Qt::PointingHandCursor);
        else
            m_grid->viewport()->unsetCursor();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvex::app
