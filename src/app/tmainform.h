#pragma once

#include "appenvironment.h"
#include "guard.h"
#include "secondarywindows.h"
#include "windowplacement.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QLabel;
class QTimer;

namespace quorvex {
class ErrorLog;
class RaceView;
class ShownAnalysis;
class TIniGT;
} // namespace quorvex

namespace quorvex::app {

class MainCommands;
class MainPrinting;
class MainStartup;
class RaceCardModel;
class RaceNavigator;
class RacePage;
struct MainFrame;

// The main window: a shell that builds the frame (MainFrame: the tool bar
// rows, the left panel with the day's races and the snapshot times, the race
// header and the tabs), hosts the pages that follow the race view, and
// forwards the handlers the program names to the classes that do the work:
// RaceNavigator (a day, a race, a time), MainCommands (the menus and the
// hidden commands other parts trigger by name), MainPrinting, MainStartup and
// WindowPlacement.
class TMainForm final : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainForm(const AppEnvironment &env, QWidget *parent = nullptr);
    ~TMainForm() override;

    // The time-series window's race list follows the race view from here on.
    void setSecondaryWindows(const SecondaryWindows &windows);

    const AppEnvironment &environment() const { return m_env; }
    TIniGT settings() const;
    ErrorLog &errorLog() { return *m_errorLog; }
    // The loaded race day, the race shown and its odds model. The pages of
    // this window follow its change signals.
    RaceView &raceView() { return *m_view; }
    const RaceCardModel &raceCard() const;

    // A hidden command or a menu item by its objectName ("OzReadBtn",
    // "MakeDataListBtn", "N33", ...); null when there is none.
    QAction *command(const QString &objectName) const;
    // The download status text of the left panel.
    QLabel *statusText() const;

    // Handlers of the visible controls (public so that other windows and the
    // tests can run them exactly as a click does).
    void MakeDataListBtnClick();
    void DateComboChange();
    void DatListClick(int index);
    void UpDown1Click();
    void NextRaceBtnClick();
    void JikokuListClick(int index);
    void ShowMainBtnClick();
    void HrReadBtnClick();
    void OzReadBtnClick();
    void POzBtnClick();
    void HelpManualClick();
    void OpenSettingsClick();
    void AboutClick();
    void PrinterSetupClick();
    void DataGetBtnClick();
    void CountdownTimerTimer();
    // At start-up, once the automatic fetching listens: today's race day is
    // loaded when it is stored, or the status text says it is missing.
    void OpenToday();

Q_SIGNALS:
    // A race day is about to be loaded (the automatic fetching is disarmed)
    // and has been loaded (it may be armed again).
    void dayLoading();
    void dayLoaded();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void followRaceView();
    // The analysis pages of analysisTabs(), each in its tab, following the
    // race view in the list's order.
    void installPages();
    void connectHandlers();
    // Runs an event handler under the general error report.
    template <typename Handler>
    void runGuarded(Handler &&handler)
    {
        guarded(*m_env.prompter, this, std::forward<Handler>(handler));
    }

    AppEnvironment m_env;
    SecondaryWindows m_windows;
    WindowPlacement m_placement;
    MainStartup *m_startup = nullptr;
    std::unique_ptr<ErrorLog> m_errorLog;
    RaceView *m_view = nullptr;
    std::unique_ptr<ShownAnalysis> m_analysis;
    std::unique_ptr<MainFrame> m_frame;
    std::unique_ptr<MainCommands> m_commands;
    std::unique_ptr<MainPrinting> m_printing;
    RaceNavigator *m_navigator = nullptr;
    QTimer *m_countdownTimer = nullptr;
};

} // namespace quorvex::app
