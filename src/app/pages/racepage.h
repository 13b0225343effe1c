#pragma once

#include <QWidget>

namespace quorvex {
class RaceView;
}

namespace quorvex::app {

// A page of the main window that shows the race shown: a tab, or a panel
// beside the tabs. A page owns its widgets, models and delegates, takes what
// it shows from the core's read model of the race shown
// (presentation/shownrace.h) and never reads a record position.
//
// A page is built with its parent alone, installed by the main window
// (TMainForm::installPage for a tab), and from then on follows the race view
// itself: follow() subscribes showRace() to the changes named, so that a page
// repaints only for what changes what it shows, and once per operation of the
// race view however many of its changes it follows.
class RacePage : public QWidget
{
    Q_OBJECT

public:
    // The race view's changes a page can follow. Each operation of the race
    // view emits one signal, which makes one or more of these changes.
    enum Change : unsigned {
        RaceShown = 1u << 0,       // raceShown, or resultsReloaded(true): the race loaded anew
        TimeApplied = 1u << 1,     // selectedTimeApplied, or shownRaceRefreshed(_, true): the selected side reloaded
        TimeRefused = 1u << 2,     // selectedTimeRefused: the chosen item changed, nothing else
        LatestReloaded = 1u << 3,  // shownRaceRefreshed: the latest side of the race shown reloaded
        ResultsReloaded = 1u << 4, // resultsReloaded: race-day, runner and payout files reread
        EveryChange = RaceShown | TimeApplied | TimeRefused | LatestReloaded | ResultsReloaded,
    };

    explicit RacePage(QWidget *parent = nullptr);

    // Shows what the race view holds for the race shown now. Called only
    // while a race is shown.
    virtual void showRace(const RaceView &view) = 0;
    // Empties the page: a day is being loaded, no race is shown yet.
    virtual void clearRace() {}

    // Calls showRace() on each change in `changes` of the race shown, and
    // clearRace() when a day starts loading.
    void follow(const RaceView &view, unsigned changes);
};

} // namespace quorvex::app
