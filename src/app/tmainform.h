#pragma once

#include "appenvironment.h"
#include "guard.h"

#include <QHash>
#include <QMainWindow>

#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTimer;

namespace quorvex {
class ErrorLog;
class RaceView;
class TIniGT;
} // namespace quorvex

namespace quorvex::app {

class HeaderPanel;
class RaceCardModel;
class RaceCardPage;
class RacePage;
class ResultsPage;
class SnapshotPanel;
class TAboutBox;
class TAllPrintForm;
class TFirstTimeForm;
class TGetDataForm;
class TJikeForm;

// The windows created at start besides the main window, in their fixed order.
// The main window opens them; it does not own them.
struct SecondaryWindows {
    TFirstTimeForm *firstTime = nullptr;
    TJikeForm *jike = nullptr;
    TAllPrintForm *allPrint = nullptr;
    TGetDataForm *getData = nullptr;
    TAboutBox *about = nullptr;
};

// The main window: tool bar rows, the left panel with the day's races and the
// snapshot times, the tabs, the menus and the hidden commands that the other
// parts of the program trigger by name (QActions whose objectName is the
// command's name, found with command()).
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

    // Puts `page` in the place of the tab whose widget has the objectName
    // `tabName` ("IjoTab", "DansoTab", "HendoTab", "SimTab", "GraphTab"), with
    // the tab's caption and position, names the page after it unless it has a
    // name, and lets it follow the race view's `changes` (RacePage::Change).
    void installPage(const QString &tabName, RacePage *page, unsigned changes);

    // A hidden command or a menu item by its objectName ("OzReadBtn",
    // "MakeDataListBtn", "N33", ...); null when there is none.
    QAction *command(const QString &objectName) const;
    // The download status text of the left panel.
    QLabel *statusText() const { return m_dlStatusLabel; }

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

Q_SIGNALS:
    // A race day is about to be loaded (the automatic fetching is disarmed)
    // and has been loaded (it may be armed again).
    void dayLoading();
    void dayLoaded();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout();
    void buildMenus();
    void buildCommands();
    QAction *addToggle(QMenu *menu, const QString &text, const QString &objectName,
                       const char *section, const char *key);
    QAction *addCommand(const QString &text, const QString &objectName);
    // Runs an event handler under the general error report.
    template <typename Handler>
    void runGuarded(Handler &&handler)
    {
        guarded(*m_env.prompter, this, std::forward<Handler>(handler));
    }

    void restorePlacement();
    void savePlacement();
    void loadToggles();
    void initDataService();
    void connectRaceView();
    // The race list, the results state and the captions of the race shown.
    void showRaceList();
    void showResultsState();
    void showRaceCaptions();
    void inform(const QString &text);

    AppEnvironment m_env;
    std::unique_ptr<ErrorLog> m_errorLog;
    RaceView *m_view = nullptr;
    SecondaryWindows m_windows;
    bool m_shownOnce = false;

    // Tool bar rows.
    QLabel *m_nowTimeLabel = nullptr;
    QLabel *m_hassoLabel = nullptr;
    QComboBox *m_dateCombo = nullptr;
    QLabel *m_restTimeLabel = nullptr;
    QLabel *m_bashoLabel = nullptr;
    QLabel *m_raceLabel = nullptr;
    QSpinBox *m_upDown1 = nullptr;
    QLabel *m_seiRecLabel = nullptr;

    // Left panel.
    QLabel *m_dlStatusLabel = nullptr;
    QListWidget *m_datList = nullptr;
    SnapshotPanel *m_snapshotPanel = nullptr;

    // Race header and tabs.
    HeaderPanel *m_headerPanel = nullptr;
    QTabWidget *m_pageControl1 = nullptr;
    QWidget *m_pageControl3 = nullptr;
    RaceCardPage *m_raceCardPage = nullptr;
    ResultsPage *m_resultsPage = nullptr;

    QTimer *m_countdownTimer = nullptr;
    QHash<QString, QAction *> m_commands;
};

} // namespace quorvex::app
