/*
 * Assembles the main window: it prepares folders, creates the race view, analysis state, frame,
 * commands and printing helpers, attaches every page to the race view, then builds the
 * RaceNavigator and connects the controls. Most handlers forward in one line to the navigator, the
 * printing helper or the secondary windows, and each runs under the prompter's error guard. A
 * one-second timer drives the navigator's tick. The constructor's order matters, because each step
 * uses objects made by the steps before it.
 */
#include "tmainform.h"

#include "apptitle.h"
#include "maincommands.h"
#include "mainframe.h"
#include "mainprinting.h"
#include "mainstartup.h"
#include "manualviewer.h"
#include "pages/headerpanel.h"
#include "pages/pagetab.h"
#include "pages/racecardpage.h"
#include "pages/resultspage.h"
#include "pages/snapshotpanel.h"
#include "racenavigator.h"
#include "taboutbox.h"
#include "tfirsttimeform.h"

#include "analytics/shownanalysis.h"
#include "raceview/raceview.h"
#include "shell/errorlog.h"
#include "shell/tinigt.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <vector>

namespace quorvex::app {

using namespace std::chrono_literals;

namespace {

constexpr auto kCountdownTick = 1s;

} // namespace

TMainForm::TMainForm(const AppEnvironment &env, QWidget *parent)
    : QMainWindow(parent), m_env(env), m_placement(TIniGT::pathIn(m_env.baseFolder)),
      m_startup(new MainStartup(*this, m_env))
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(applicationTitle());
    m_startup->prepareFolders();
    // Hints go to the status bar, which stays hidden unless asked for.
    statusBar()->hide();

    m_view = new RaceView(m_env.baseFolder, *m_env.clock, this);
    m_analysis = std::make_unique<ShownAnalysis>();
    m_frame = std::make_unique<MainFrame>(*this, *m_env.prompter, TIniGT::pathIn(m_env.baseFolder));
    m_commands = std::make_unique<MainCommands>(*this, TIniGT::pathIn(m_env.baseFolder), *m_env.prompter);
    m_printing = std::make_unique<MainPrinting>(*this, m_windows, *m_env.prompter);
    // Pages connect to the race view before the navigator exists, so Qt, which calls slots in
    // connection order, runs them before the navigator's own connections, as followRaceView's
    // comment describes.
    followRaceView();
    m_navigator = new RaceNavigator(*this, m_env, *m_view, *m_frame, *m_commands, m_windows);
    // Runs only after m_navigator is set, because it connects the navigator's dayLoading and
    // dayLoaded signals.
    connectHandlers();
    // Placement is restored once the frame and its widgets exist, so the restored geometry applies
    // to the finished window.
    m_placement.restore(*this);

    command(QStringLiteral("OzKankakuBtn"))->trigger();
    m_errorLog = m_startup->openErrorLog();
    m_commands->loadToggles();
    MakeDataListBtnClick();
    centralWidget()->show();

    m_countdownTimer = new QTimer(this);
    m_countdownTimer->setObjectName(QStringLiteral("CountdownTimer"));
    m_countdownTimer->setInterval(kCountdownTick);
    connect(m_countdownTimer, &QTimer::timeout, this,
            [this] { runGuarded([this] { CountdownTimerTimer(); }); });
    m_countdownTimer->start();
    // One direct call gives the first tick at once instead of one interval later.
    CountdownTimerTimer();
}

TMainForm::~TMainForm() = default;

// The pages follow the race view in this order: the header, the snapshot list,
// the race card, the results, then the analysis tabs in the order a time
// selection reruns them (the charts, the odds simulation, the anomaly
// searches, the gap tables, the change table); the tool bar and the race list
// (RaceNavigator) come last.
void TMainForm::followRaceView()
{
    m_frame->headerPanel->follow(*m_view, HeaderPanel::kFollows);
    m_frame->snapshotPanel->follow(*m_view);
    m_frame->raceCardPage->follow(*m_view, RaceCardPage::kFollows);
    m_frame->resultsPage->follow(*m_view, ResultsPage::kFollows);
    installPages();
    m_frame->followRaceChanges(*m_view);
}

void TMainForm::installPages()
{
    const PageContext context{TIniGT::pathIn(m_env.baseFolder), *m_env.prompter, *m_analysis};
    std::vector<std::pair<const PageTab *, RacePage *>> pages;
    for (const PageTab *tab : analysisTabs())
        pages.emplace_back(tab, tab->create(context));
    // Tabs are inserted by position, so that each lands at its own index.
    auto byPosition = pages;
    // With positions 5 and 2, tab 2 is inserted first, then tab 5; inserting 5 into a shorter tab
    // bar would only append it at a lower index.
    std::ranges::sort(byPosition, {}, [](const auto &p) { return p.first->position; });
    for (const auto &[tab, page] : byPosition)
        m_frame->insertTab(tab->position, tab->objectName(), tab->title(), page);
    // Following uses the original analysisTabs() order, not the sorted one, since that order
    // decides which page reacts first.
    for (const auto &[tab, page] : pages) {
        page->follow(*m_view, tab->follows);
        // A page created after a race is already shown gets it at once, instead of waiting for the
        // next change signal.
        if (m_view->currentRace() >= 0)
            page->showRace(*m_view);
    }
}

void TMainForm::connectHandlers()
{
    connect(m_navigator, &RaceNavigator::dayLoading, this, &TMainForm::dayLoading);
    connect(m_navigator, &RaceNavigator::dayLoaded, this, &TMainForm::dayLoaded);

    const auto onClick = [this](QPushButton *button, void (TMainForm::*handler)()) {
        // The member-function pointer is captured by value, so the lambda stays valid after
        // onClick returns; runGuarded takes it by reference only for the synchronous call.
        connect(button, &QPushButton::clicked, this, [this, handler] { runGuarded([&] { (this->*handler)(); }); });
    };
    onClick(m_frame->showMainButton, &TMainForm::ShowMainBtnClick);
    onClick(m_frame->nextRaceButton, &TMainForm::NextRaceBtnClick);
    onClick(m_frame->dataGetButton, &TMainForm::DataGetBtnClick);
    m_printing->connectButtons(m_frame->printButton, m_frame->pdfButton);

    const auto onTrigger = [this](const char *name, void (TMainForm::*handler)()) {
        connect(command(QString::fromLatin1(name)), &QAction::triggered, this,
                [this, handler] { runGuarded([&] { (this->*handler)(); }); });
    };
    onTrigger("MakeDataListBtn", &TMainForm::MakeDataListBtnClick);
    onTrigger("HrReadBtn", &TMainForm::HrReadBtnClick);
    onTrigger("OzReadBtn", &TMainForm::OzReadBtnClick);
    onTrigger("POzBtn", &TMainForm::POzBtnClick);
    onTrigger("PrinterSetupItem", &TMainForm::PrinterSetupClick);
    onTrigger("SettingsItem", &TMainForm::OpenSettingsClick);
    onTrigger("ManualItem", &TMainForm::HelpManualClick);
    onTrigger("AboutItem", &TMainForm::AboutClick);

    connect(m_frame->dateCombo, &QComboBox::activated, this, [this] { runGuarded([this] { DateComboChange(); }); });
    QListWidget *races = m_frame->raceList;
    connect(races, &QListWidget::itemClicked, this,
            [this, races](QListWidgetItem *item) { runGuarded([&] { DatListClick(races->row(item)); }); });
    QListWidget *times = m_frame->snapshotPanel->list();
    connect(times, &QListWidget::itemClicked, this,
            [this, times](QListWidgetItem *item) { runGuarded([&] { JikokuListClick(times->row(item)); }); });
    connect(m_frame->raceStepper, &QSpinBox::valueChanged, this, [this] { runGuarded([this] { UpDown1Click(); }); });
}

const RaceCardModel &TMainForm::raceCard() const { return m_frame->raceCardPage->model(); }
void TMainForm::setSecondaryWindows(const SecondaryWindows &windows) { m_windows = windows; }
TIniGT TMainForm::settings() const { return TIniGT(TIniGT::pathIn(m_env.baseFolder)); }
QAction *TMainForm::command(const QString &objectName) const { return m_commands->command(objectName); }
QLabel *TMainForm::statusText() const { return m_frame->downloadStatus; }

void TMainForm::closeEvent(QCloseEvent *event)
{
    // A failure to save the placement is reported but never stops the window from closing, since
    // the event is accepted regardless.
    runGuarded([this] { m_placement.save(*this); });
    event->accept();
}

void TMainForm::MakeDataListBtnClick() { m_navigator->makeDayList(); }
void TMainForm::DateComboChange() { m_navigator->chooseDay(); }
void TMainForm::DatListClick(int index) { m_navigator->chooseRace(index); }
void TMainForm::UpDown1Click() { m_navigator->stepRace(); }
void TMainForm::NextRaceBtnClick() { m_navigator->nextRace(); }
void TMainForm::JikokuListClick(int index) { m_navigator->chooseTime(index); }
void TMainForm::ShowMainBtnClick() { m_navigator->showTimeSeries(); }
void TMainForm::HrReadBtnClick() { m_navigator->reloadResults(); }
void TMainForm::OzReadBtnClick() { m_navigator->reloadLatest(); }
void TMainForm::POzBtnClick() { m_navigator->reapplyTime(); }
void TMainForm::DataGetBtnClick() { m_navigator->importData(); }
void TMainForm::CountdownTimerTimer() { m_navigator->tick(); }
// It guards itself because it is called directly, not through one of the wrapped connections.
void TMainForm::OpenToday() { runGuarded([this] { m_navigator->openToday(); }); }
void TMainForm::HelpManualClick() { openManual(m_env, this); }
void TMainForm::PrinterSetupClick() { m_printing->setupPrinter(); }

void TMainForm::OpenSettingsClick()
{
    // Before setSecondaryWindows, or without a first-time form, the settings item does nothing.
    if (m_windows.firstTime) {
        m_windows.firstTime->Load();
        m_windows.firstTime->exec();
    }
}

void TMainForm::AboutClick()
{
    if (m_windows.about)
        m_windows.about->exec();
}

} // namespace quorvex::app
