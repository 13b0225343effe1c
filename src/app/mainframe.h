#pragma once

#include <QString>

#include <utility>

class QComboBox;
class QLabel;
class QListWidget;
class QMainWindow;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace quorvex {
class RaceView;
} // namespace quorvex

namespace quorvex::app {

class HeaderPanel;
class Prompter;
class RaceCardPage;
class ResultsPage;
class SnapshotPanel;

// The widgets of the main window: both tool bar rows, the left panel with the
// day's races and the snapshot times, the race header and the eight tabs, the
// tabs of the analysis pages, installed later at their positions. Control
// names become objectNames. Built into the window, which owns every widget;
// the members only point at them. The splitter between the left panel and
// the tabs (MainSplitter), and those of the pages installed, keep the sizes
// the user gives them in the settings file at `settingsPath`.
struct MainFrame final {
    MainFrame(QMainWindow &window, Prompter &prompter, const QString &settingsPath);

    // Inserts `page` as a tab with `caption` at `position` (clamped to the
    // tabs there are; install pages in the order of their positions), and
    // names the page `name` unless it has a name.
    void insertTab(int position, const QString &name, const QString &caption, QWidget *page);

    // When the race view shows another race (or day), every table and
    // scroll area of the tabs goes back to its top-left corner, so that a new
    // race starts at its first columns; the same race shown again keeps them.
    void followRaceChanges(const RaceView &view);

    // Upper tool bar row.
    QPushButton *showMainButton = nullptr;   // ShowMainBtn
    QLabel *nowTime = nullptr;               // NowTimeLabel
    QLabel *postTime = nullptr;              // HassoLabel
    QPushButton *nextRaceButton = nullptr;   // NextRaceBtn
    QPushButton *dataGetButton = nullptr;    // DataGetBtn
    QComboBox *dateCombo = nullptr;          // DateCombo
    QPushButton *printButton = nullptr;      // PrintBtn
    QPushButton *pdfButton = nullptr;        // PdfBtn

    // Lower tool bar row.
    QLabel *restTime = nullptr;              // RestTimeLabel
    QLabel *venue = nullptr;                 // BashoLabel
    QLabel *raceNumber = nullptr;            // RaceLabel
    QSpinBox *raceStepper = nullptr;         // UpDown1
    QLabel *resultsState = nullptr;          // SeiRecLabel

    // Left panel.
    QLabel *downloadStatus = nullptr;        // DlStatusLabel
    QListWidget *raceList = nullptr;         // DatList
    SnapshotPanel *snapshotPanel = nullptr;

    // Race header and tabs.
    HeaderPanel *headerPanel = nullptr;
    QTabWidget *tabs = nullptr;              // PageControl1
    QTabWidget *analysisTabs = nullptr;      // PageControl3, inside the hidden tab BunsekiTab
    RaceCardPage *raceCardPage = nullptr;
    ResultsPage *resultsPage = nullptr;

private:
    QString m_settingsPath;
    Prompter &m_prompter;
    std::pair<QString, int> m_raceShown{QString(), -1};
};

} // namespace quorvex::app
