#include "pages/gappage.h"

#include "analytics/shownanalysis.h"
#include "pages/gridview.h"
#include "presentation/gridtable.h"
#include "raceview/raceview.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace quorvex::app {

namespace {

// The win grid of one moment above the place grid, in a splitter the user
// moves (kept in the settings file under the splitter's name): each grid has
// the page's width, so that every column, the results' included, shows at
// the window's default size; side by side the two do not fit.
QWidget *pairPage(const char *name, QTableView *win, QTableView *place)
{
    auto *page = new QWidget;
    auto *h = new QHBoxLayout(page);
    h->setContentsMargins(2, 2, 2, 2);
    auto *split = new QSplitter(Qt::Vertical, page);
    split->setObjectName(QString::fromLatin1(name));
    split->setChildrenCollapsible(false);
    for (auto [caption, view] : {std::pair{"単勝", win}, std::pair{"複勝", place}}) {
        auto *box = new QGroupBox(QString::fromUtf8(caption), split);
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(2, 2, 2, 2);
        view->setParent(box);
        v->addWidget(view);
        split->addWidget(box);
    }
    h->addWidget(split);
    return page;
}

} // namespace

const PageTab GapPage::kTab{"DansoTab", "断層発見", 2, kFollows, [](const PageContext &context) -> RacePage * {
                                return new GapPage(context);
                            }};

GapPage::GapPage(const PageContext &context, QWidget *parent) : RacePage(parent), m_analysis(context.analysis)
{
    setObjectName(kTab.objectName());
    static const char *const names[] = {"StringGrid20", "StringGrid21", "StringGrid22", "StringGrid23"};
    for (size_t i = 0; i < m_grids.size(); ++i) {
        m_grids[i] = analysisGrid(this, names[i], {}, context.prompter);
    }
    clearRace();
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("DansoPageControl"));
    tabs->addTab(pairPage("DansoSelectedSplitter", m_grids[0], m_grids[1]), QStringLiteral("選択時刻"));
    tabs->addTab(pairPage("DansoLatestSplitter", m_grids[2], m_grids[3]), QStringLiteral("最新時刻"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(tabs);
}

void GapPage::showRace(const RaceView &view)
{
    const int race = view.currentRace();
    const bool newRace = race < 0 || !m_shown || *m_shown != Shown{view.dayName(), race};
    if (race < 0) {
        clearRace();
        return;
    }
    m_shown = Shown{view.dayName(), race};
    const std::shared_ptr<const AnalysisInput> input = m_analysis.of(view);
    for (QTableView *grid : m_grids) {
        // A grid with nobody ranked keeps its rows; a new race starts at one.
        GridRequest request(*input);
        request.setPreviousDataRows(newRace ? 1 : int(gridTable(grid).rows.size()) - 1);
        showGridTable(grid, buildGrid(grid->objectName(), request));
    }
}

void GapPage::clearRace()
{
    m_shown.reset();
    for (QTableView *grid : m_grids)
        showGridTable(grid, buildGrid(grid->objectName(), GridRequest(noRace())));
}

} // namespace quorvex::app
