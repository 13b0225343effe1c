// The main window's side of the race view: choosing a day, a race and a
// snapshot time, and the tool bar and race list that follow the race shown.
// The header, the snapshot list and the tabs are pages that follow the race
// view themselves.

#include "tmainform.h"

#include "pages/anomalypage.h"
#include "pages/changepage.h"
#include "pages/chartpage.h"
#include "pages/gappage.h"
#include "pages/headerpanel.h"
#include "pages/racecardpage.h"
#include "pages/resultspage.h"
#include "pages/simulationpage.h"
#include "pages/snapshotpanel.h"
#include "tablemodel.h"
#include "timeseries/tjikeform.h"

#include "acquisition/schedule.h"
#include "presentation/shownrace.h"
#include "raceview/raceview.h"
#include "shell/clock.h"
#include "shell/tinigt.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <exception>

namespace quorvex::app {

namespace {

// Holds the day, race and snapshot lists disabled while a day or a race is
// being loaded (the loops let events through), and the hourglass cursor.
class BusyLists
{
public:
    // The constructor disables the lists, and the destructor re-enables them. Because this is
    // scope-bound, a load that throws still leaves the lists usable and the cursor restored.
    BusyLists(std::initializer_list<QWidget *> lists, bool hourglass) : m_lists(lists), m_cursor(hourglass)
    {
        for (QWidget *w : m_lists)
            w->setEnabled(false);
        // Only a day load asks for the hourglass; race and time selections pass false.
        if (m_cursor)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyLists()
    {
        for (QWidget *w : m_lists)
            w->setEnabled(true);
        if (m_cursor)
            QApplication::restoreOverrideCursor();
    }
    Q_DISABLE_COPY_MOVE(BusyLists)

private:
    QList<QWidget *> m_lists;
    bool m_cursor;
};

// Sets the palette's Window colour. It shows only on widgets that fill their background, such as
// SeiRecLabel.
void setBackground(QWidget *widget, BgrColor colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, toQColor(colour));
    widget->setPalette(palette);
}

// Blocking the signals keeps the rebuild from raising list signals that were not user actions.
void setItems(QListWidget *list, const QStringList &items)
{
    const QSignalBlocker blocker(list);
    list->clear();
    list->addItems(items);
}

} // namespace

// Pages subscribe to the view in the order below, and the installed analysis tabs are called in
// that order. The form's own captions and list follow the view's signals. Each user control's
// handler runs under runGuarded.
void TMainForm::connectRaceView()
{
    // The header redraws only on RaceShown, while the race card follows every change.
    m_headerPanel->follow(*m_view, RacePage::RaceShown);
    m_snapshotPanel->follow(*m_view);
    m_raceCardPage->follow(*m_view, RacePage::EveryChange);
    m_resultsPage->follow(*m_view, RacePage::RaceShown | RacePage::ResultsReloaded);
    // The analysis tabs follow after the race card, in the order a time
    // selection reruns them: the charts, the odds simulation, the anomaly
    // searches, the gap tables, the change table.
    const QString settingsPath = TIniGT::pathIn(m_env.baseFolder);
    installPage(QStringLiteral("GraphTab"), new ChartPage(settingsPath), ChartPage::kFollows);
    installPage(QStringLiteral("SimTab"), new SimulationPage(*m_env.prompter), SimulationPage::kFollows);
    installPage(QStringLiteral("IjoTab"), new AnomalyPage(settingsPath, *m_env.prompter), AnomalyPage::kFollows);
    installPage(QStringLiteral("DansoTab"), new GapPage(*m_env.prompter), GapPage::kFollows);
    installPage(QStringLiteral("HendoTab"), new ChangePage(*m_env.prompter), ChangePage::kFollows);
    connect(m_view, &RaceView::dayLoaded, this, [this] { showRaceList(); });
    connect(m_view, &RaceView::raceShown, this, [this] { showRaceCaptions(); });
    connect(m_view, &RaceView::resultsReloaded, this, [this] { showResultsState(); });
    // The signal carries the race index. Only the current race's captions are refreshed.
    connect(m_view, &RaceView::postTimeChanged, this, [this](int index) {
        if (index == m_view->currentRace())
            showRaceCaptions();
    });

    // activated fires only on a user's choice. So the combo refill in MakeDataListBtnClick() never
    // loads a day.
    connect(m_dateCombo, &QComboBox::activated, this, [this] { runGuarded([this] { DateComboChange(); }); });
    connect(m_datList, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        runGuarded([&] { DatListClick(m_datList->row(item)); });
    });
    connect(m_snapshotPanel->list(), &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        runGuarded([&] { JikokuListClick(m_snapshotPanel->list()->row(item)); });
    });
    // valueChanged from code is blocked in DateComboChange() and showRaceCaptions(). Only the
    // user's steps reach UpDown1Click().
    connect(m_upDown1, &QSpinBox::valueChanged, this, [this] { runGuarded([this] { UpDown1Click(); }); });
    // Buttons are found by the objectNames given in buildLayout().
    const auto button = [this](const char *name) {
        return findChild<QPushButton *>(QString::fromLatin1(name));
    };
    connect(button("NextRaceBtn"), &QPushButton::clicked, this,
            [this] { runGuarded([this] { NextRaceBtnClick(); }); });
    connect(button("ShowMainBtn"), &QPushButton::clicked, this,
            [this] { runGuarded([this] { ShowMainBtnClick(); }); });
    connect(command(QStringLiteral("HrReadBtn")), &QAction::triggered, this,
            [this] { runGuarded([this] { HrReadBtnClick(); }); });
    connect(command(QStringLiteral("OzReadBtn")), &QAction::triggered, this,
            [this] { runGuarded([this] { OzReadBtnClick(); }); });
    connect(command(QStringLiteral("POzBtn")), &QAction::triggered, this,
            [this] { runGuarded([this] { POzBtnClick(); }); });
}

// Every notice gets a beep followed by a modal information box.
void TMainForm::inform(const QString &text)
{
    m_env.prompter->beep();
    m_env.prompter->information(this, text);
}

// Index -1 leaves the combo empty until the user picks a day. So no day is loaded just by listing
// the days.
void TMainForm::MakeDataListBtnClick()
{
    const QStringList days = m_view->BuildDayList();
    const QSignalBlocker blocker(m_dateCombo);
    m_dateCombo->clear();
    m_dateCombo->addItems(days);
    m_dateCombo->setCurrentIndex(-1);
}

// Loads a chosen day. It first clears the race card, snapshots and list and hides the tabs. It
// then loads inside BusyLists, sets the stepper, and emits dayLoaded. Finally it reports a race-0
// odds failure or a notice.
void TMainForm::DateComboChange()
{
    const QString day = m_dateCombo->currentText();
    if (day.trimmed().isEmpty())
        return;
    // The countdown (and its caption) shows only when the chosen text equals the clock's date
    // written as yyyy年MM月dd日.
    const QString today = m_env.clock->now().toString(QStringLiteral("yyyy年MM月dd日"));
    m_restTimeLabel->setVisible(day == today);
    m_restTimeLabel->clear();
    m_raceCardPage->clearRace();
    m_pageControl3->hide();
    m_snapshotPanel->clearRace();
    // The tabs stay hidden until showRaceCaptions() shows them again for a race.
    m_pageControl1->hide();
    setItems(m_datList, {});
    Q_EMIT dayLoading();

    Notice notice;
    // Unreadable odds of race 0 end only that race's selection: the day is
    // loaded and its race list published, so the steps below still run and
    // the error is reported last, leaving the other races selectable.
    std::exception_ptr raceZeroFailure;
    {
        // The lists are disabled only for this inner scope, so they are usable again before the
        // stepper and signals below.
        BusyLists busy({m_dateCombo, m_datList, m_snapshotPanel->list()}, true);
        try {
            // processEvents keeps the window painting during the load. Events that can arrive
            // meanwhile are why the lists are disabled.
            notice = m_view->LoadDay(day, [] { QCoreApplication::processEvents(); });
        } catch (const OddsLoadError &) {
            raceZeroFailure = std::current_exception();
        }
    }
    const int races = int(m_view->raceList().size());
    {
        const QSignalBlocker blocker(m_upDown1);
        // With 12 races the range is 0..11 and the value is the current race, or 0 when none is
        // selected (-1). With no races the range is 0..0.
        m_upDown1->setRange(0, std::max(0, races - 1));
        m_upDown1->setValue(std::max(0, m_view->currentRace()));
    }
    if (command(QStringLiteral("hidelist"))->isChecked())
        m_datList->hide();
    Q_EMIT dayLoaded();
    // The error is raised after dayLoaded, so listeners have already seen the loaded day.
    if (raceZeroFailure)
        std::rethrow_exception(raceZeroFailure);
    if (notice)
        inform(notice.text);
}

void TMainForm::DatListClick(int index)
{
    if (index < 0)
        return;
    Notice notice;
    {
        // Selecting a race disables the lists but shows no hourglass.
        BusyLists busy({m_dateCombo, m_datList, m_snapshotPanel->list()}, false);
        notice = m_view->SelectRace(index);
    }
    if (notice) {
        // The race shown stays as it was; so does its highlight in the list.
        showRaceCaptions();
        inform(notice.text);
    }
}

void TMainForm::UpDown1Click()
{
    // With no races loaded, the stepper's value names no race.
    if (m_view->raceList().isEmpty())
        return;
    Notice notice;
    {
        BusyLists busy({m_dateCombo, m_datList, m_snapshotPanel->list()}, false);
        // The stepper's value is the race index itself; see RaceStepper.
        notice = m_view->StepRace(m_upDown1->value());
    }
    if (notice) {
        showRaceCaptions();
        inform(notice.text);
    }
}

void TMainForm::NextRaceBtnClick()
{
    // Needs both a chosen day and at least one race.
    if (m_dateCombo->currentText().trimmed().isEmpty() || m_view->raceList().isEmpty())
        return;
    const Notice notice = m_view->NextRace();
    if (notice)
        inform(notice.text);
}

void TMainForm::JikokuListClick(int index)
{
    // A time can be applied only while a race is shown.
    if (index < 0 || m_view->currentRace() < 0)
        return;
    Notice notice;
    {
        BusyLists busy({m_dateCombo, m_datList, m_snapshotPanel->list()}, false);
        notice = m_view->ApplySelectedTime(index);
    }
    m_snapshotPanel->list()->viewport()->update();
    if (notice)
        inform(notice.text);
}

void TMainForm::ShowMainBtnClick()
{
    // The day is checked before the race, so the user is asked for the missing choice in that
    // order.
    if (m_dateCombo->currentIndex() < 0) {
        inform(QStringLiteral("開催日を選択してください。"));
        return;
    }
    if (m_datList->currentRow() < 0) {
        inform(QStringLiteral("ﾚｰｽを選択してください。"));
        return;
    }
    // Without the time-series window, the button does nothing.
    if (!m_windows.jike)
        return;
    m_windows.jike->showRace(m_datList->currentRow());
}

void TMainForm::HrReadBtnClick()
{
    // The processEvents callback keeps the window responsive while results reload.
    if (m_view->isDayLoaded())
        m_view->reloadResults([] { QCoreApplication::processEvents(); });
}

void TMainForm::OzReadBtnClick()
{
    if (m_view->currentRace() >= 0)
        m_view->reloadLatest(m_view->currentRace());
}

void TMainForm::POzBtnClick()
{
    // Reapplies the time already selected in the snapshot list, through the same path as a click.
    if (m_view->currentRace() >= 0 && m_view->selectedItem() >= 0)
        JikokuListClick(m_view->selectedItem());
}

// Runs on each timer tick. It always shows the clock's time, and shows the time left before the
// start only while a race is shown and highlighted in the list.
void TMainForm::CountdownTimerTimer()
{
    const QDateTime now = m_env.clock->now();
    m_nowTimeLabel->setText(now.toString(QStringLiteral("hh:mm:ss")));
    const int race = m_view->currentRace();
    if (race < 0 || m_datList->currentRow() < 0) {
        m_restTimeLabel->clear();
        return;
    }
    m_restTimeLabel->setText(countdownText(now, m_view->slot(race).race));
}

void TMainForm::showRaceList()
{
    setItems(m_datList, m_view->raceList());
    showResultsState();
}

void TMainForm::showResultsState()
{
    // Before any day is loaded there is no header to read.
    if (!m_view->isDayLoaded())
        return;
    const RaceHeader &header = m_view->header();
    m_seiRecLabel->setText(header.resultsRecorded);
    setBackground(m_seiRecLabel, header.resultsRecordedColour);
}

void TMainForm::showRaceCaptions()
{
    showResultsState();
    const int index = m_view->currentRace();
    // An index outside the race list leaves the captions unchanged.
    if (index < 0 || index >= m_view->raceList().size())
        return;
    {
        const QSignalBlocker blocker(m_datList);
        m_datList->setCurrentRow(index);
    }
    {
        // Without this blocker, setValue would call UpDown1Click() and step the view back into
        // this same method.
        const QSignalBlocker blocker(m_upDown1);
        m_upDown1->setRange(0, std::max(0, int(m_view->raceList().size()) - 1));
        m_upDown1->setValue(index);
    }
    const RaceHeader &header = m_view->header();
    m_bashoLabel->setText(header.venue);
    m_raceLabel->setText(header.raceNumber);
    m_hassoLabel->setText(postTimeText(*m_view, index));
    // This shows again the tabs that DateComboChange() hid.
    m_pageControl1->show();
}

} // namespace quorvex::app
