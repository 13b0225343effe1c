#include "pages/changepage.h"

#include "analytics/shownanalysis.h"
#include "fonts.h"
#include "pages/gridview.h"
#include "presentation/gridtable.h"
#include "raceview/raceview.h"

#include <QMouseEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace quorvex::app {

using namespace quorvex::analytics;

namespace {

const QString kGridName = QStringLiteral("StringGrid26");

} // namespace

const PageTab ChangePage::kTab{"HendoTab", "ｵｯｽﾞ変動表", 3, kFollows, [](const PageContext &context) -> RacePage * {
                                   return new ChangePage(context);
                               }};

ChangePage::ChangePage(const PageContext &context, QWidget *parent) : RacePage(parent), m_analysis(context.analysis)
{
    setObjectName(kTab.objectName());
    // Columns as wide as their texts, in the anomaly grids' smaller face and
    // a pixel from the grid lines: the thirty columns then fit the window's
    // default size (the fixed widths of the rules cut the table after
    // MaxOZ複).
    m_grid = analysisGrid(this, "StringGrid26", {}, context.prompter);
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
    clearRace();
}

void ChangePage::showRace(const RaceView &view)
{
    const int race = view.currentRace();
    const Shown shown{view.dayName(), race, race >= 0 ? view.slot(race).selected.selectedTime : QByteArray()};
    // A fetch that reloads the values of the same race and time keeps the
    // user's sort; another time or another race refills in horse order.
    const bool sameTime = m_shown && *m_shown == shown;
    m_shown = shown;
    GridRequest request(*m_analysis.of(view));
    if (sameTime)
        request.setChangeSort(&m_sort);
    m_table = buildGrid(kGridName, request);
    show();
}

void ChangePage::clearRace()
{
    m_shown.reset();
    m_table = buildGrid(kGridName, GridRequest(noRace()));
    show();
}

void ChangePage::StringGrid26HeaderClick(int column)
{
    if (m_sort.clickGrid(m_table, column))
        show();
}

void ChangePage::show()
{
    showGridTable(m_grid, m_table);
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
