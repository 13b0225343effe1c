#pragma once

#include <QString>

class QComboBox;
class QLabel;
class QListWidget;
class QMainWindow;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace quorvex::app {

class HeaderPanel;
class Prompter;
class RaceCardPage;
class ResultsPage;
class SnapshotPanel;

// The widgets of the main window: both tool bar rows, the left panel with the
// day's races and the snapshot times, the race header and the eight tabs, the
// analysis tabs as placeholders until their pages are installed. Control
// names become objectNames. Built into the window, which owns every widget;
// the members only point at them.
struct MainFrame final {
    MainFrame(QMainWindow &window, Prompter &prompter);

    // Puts `page` in the place of the tab whose widget has the objectName
    // `tabName`, with the tab's caption and position, and names the page
    // after it unless it has a name. The placeholder is deleted. Throws
    // std::logic_error when no tab has that name.
    void replaceTab(const QString &tabName, QWidget *page);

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
};

} // namespace quorvex::app
