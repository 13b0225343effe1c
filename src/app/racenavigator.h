#pragma once

#include "appenvironment.h"

#include <QObject>

namespace quorvex {
class RaceView;
}

namespace quorvex::app {

class MainCommands;
struct MainFrame;
struct SecondaryWindows;

// The main window's side of the race view: choosing a day, a race and a
// snapshot time, the way back to where the user was after the import window,
// and the tool bar captions, the results state and the race list, which follow
// the race shown. The header, the snapshot list and the tabs are pages that
// follow the race view themselves. Each operation is the body of one of the
// main window's handlers; an error is thrown to the handler's general report.
class RaceNavigator final : public QObject
{
    Q_OBJECT

public:
    // Follows `view` from here on, after the pages that were connected before.
    RaceNavigator(QWidget &window, const AppEnvironment &env, RaceView &view, MainFrame &frame,
                  const MainCommands &commands, const SecondaryWindows &windows);

    void makeDayList();
    void chooseDay();
    // With no day shown yet: loads today's race day when it is stored (the
    // automatic fetching is then armed) and returns true; otherwise says in
    // the status text that today's day is missing. With a day shown: whether
    // it is today's.
    bool openToday();
    static QString noTodayText();
    void chooseRace(int index);
    void stepRace();
    void nextRace();
    void chooseTime(int index);
    void reapplyTime();
    void reloadResults();
    void reloadLatest();
    void showTimeSeries();
    // Opens the import window; after it, the day, race and time shown before.
    void importData();
    // The clock and the time left to the post time of the race shown.
    void tick();

Q_SIGNALS:
    // A race day is about to be loaded (the automatic fetching is disarmed)
    // and has been loaded (it may be armed again).
    void dayLoading();
    void dayLoaded();

private:
    void showRaceList();
    void showResultsState();
    void showRaceCaptions();
    void inform(const QString &text);

    QWidget &m_window;
    const AppEnvironment &m_env;
    RaceView &m_view;
    MainFrame &m_frame;
    const MainCommands &m_commands;
    const SecondaryWindows &m_windows;
};

} // namespace quorvex::app
