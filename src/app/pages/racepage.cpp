#include "pages/racepage.h"

#include "raceview/raceview.h"

namespace quorvex::app {

RacePage::RacePage(QWidget *parent) : QWidget(parent) {}

void RacePage::follow(const RaceView &view, unsigned changes)
{
    // One signal per operation: the page is shown once when the operation
    // made any of the changes it follows.
    const auto on = [this, &view, changes](unsigned made) {
        if ((changes & made) != 0 && view.currentRace() >= 0)
            showRace(view);
    };
    connect(&view, &RaceView::raceShown, this, [on] { on(RaceShown); });
    connect(&view, &RaceView::selectedTimeApplied, this, [on] { on(TimeApplied); });
    connect(&view, &RaceView::selectedTimeRefused, this, [on] { on(TimeRefused); });
    connect(&view, &RaceView::shownRaceRefreshed, this, [on](int, bool selectedChanged) {
        on(LatestReloaded | (selectedChanged ? unsigned(TimeApplied) : 0u));
    });
    connect(&view, &RaceView::resultsReloaded, this, [on](bool raceReloaded) {
        on(ResultsReloaded | (raceReloaded ? unsigned(RaceShown) : 0u));
    });
    connect(&view, &RaceView::dayLoading, this, [this] { clearRace(); });
}

} // namespace quorvex::app
