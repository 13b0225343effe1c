#include "pages/racepage.h"

#include "raceview/raceview.h"

namespace quorvex::app {

RacePage::RacePage(QWidget *parent) : QWidget(parent) {}

void RacePage::follow(const RaceView &view, unsigned changes)
{
    const auto show = [this, &view] {
        if (view.currentRace() >= 0)
            showRace(view);
    };
    if (changes & RaceShown)
        connect(&view, &RaceView::raceShown, this, show);
    if (changes & TimeApplied)
        connect(&view, &RaceView::selectedTimeApplied, this, show);
    if (changes & TimeRefused)
        connect(&view, &RaceView::selectedTimeRefused, this, show);
    if (changes & LatestReloaded)
        connect(&view, &RaceView::latestReloaded, this, show);
    if (changes & ResultsReloaded)
        connect(&view, &RaceView::resultsReloaded, this, show);
    connect(&view, &RaceView::dayLoading, this, [this] { clearRace(); });
}

} // namespace quorvex::app
