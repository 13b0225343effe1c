/*
 * Ties the main window's day combo, race list, race stepper and snapshot list to the RaceView.
 * User choices call the view's load and selection methods. The view's signals (day loaded, race
 * shown, results reloaded, post time changed) bring the captions, the race list and the results
 * state back in step. While a day, race or time is loaded, BusyLists disables the three lists.
 * Notices the view returns are shown, with a beep, only after the lists are enabled again. Signal
 * blockers stop the navigator's own updates of the lists and stepper from emitting their change
 * signals.
 */
#include "racenavigator.h"

#include "maincommands.h"
#include "mainframe.h"
#include "pages/racecardpage.h"
#include "pages/snapshotpanel.h"
#include "prompter.h"
#include "secondarywindows.h"
#include "tablemodel.h"
#include "tgetdataform.h"
#include "timeseries/tjikeform.h"

#include "acquisition/schedule.h"
#include "presentation/shownrace.h"
#include "raceview/raceview.h"
#include "shell/clock.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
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
    // Disables each widget on construction and enables it again on destruction. Destruction also
    // happens when the load throws, so an exception does not leave the lists disabled.
    BusyLists(std::initializer_list<QWidget *> lists, bool hourglass) : m_lists(lists), m_cursor(hourglass)
    {
        for (QWidget *w : m_lists)
            w->setEnabled(false);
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

void setBackground(QWidget *widget, BgrColor colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, toQColor(colour));
    widget->setPalette(palette);
}

void setItems(QListWidget *list, const QStringList &items)
{
    // Blocks the list's signals, so clearing and refilling it reports no row changes.
    const QSignalBlocker blocker(list);
    list->clear();
    list->addItems(items);
}

} // namespace

RaceNavigator::RaceNavigator(QWidget &window, const AppEnvironment &env, RaceView &view, MainFrame &frame,
                             const MainCommands &commands, const SecondaryWindows &windows)
    : QObject(&window), m_window(window), m_env(env), m_view(view), m_frame(frame), m_commands(commands),
      m_windows(windows)
{
    connect(&m_view, &RaceView::dayLoaded, this, [this] { showRaceList(); });
    connect(&m_view, &RaceView::raceShown, this, [this] { showRaceCaptions(); });
    // When the shown race was reloaded, the captions are redrawn, and they include the results
    // state; otherwise only the results state is redrawn.
    connect(&m_view, &RaceView::resultsReloaded, this, [this](bool raceReloaded) {
        if (raceReloaded)
            showRaceCaptions();
        else
            showResultsState();
    });
    // A post time change of another race leaves the captions as they are.
    connect(&m_view, &RaceView::postTimeChanged, this, [this](int index) {
        if (index == m_view.currentRace())
            showRaceCaptions();
    });
}

void RaceNavigator::inform(const QString &text)
{
    m_env.prompter->beep();
    m_env.prompter->information(&m_window, text);
}

void RaceNavigator::makeDayList()
{
    const QStringList days = m_view.BuildDayList();
    // The combo is left with no current item, so no day appears chosen until one is picked.
    // Blocking stops the refill from choosing a day.
    const QSignalBlocker blocker(m_frame.dateCombo);
    m_frame.dateCombo->clear();
    m_frame.dateCombo->addItems(days);
    m_frame.dateCombo->setCurrentIndex(-1);
}

void RaceNavigator::chooseDay()
{
    const QString day = m_frame.dateCombo->currentText();
    // A blank entry loads nothing. The countdown is shown only when the entry equals today's date
    // in the combo's format.
    if (day.trimmed().isEmpty())
        return;
    const QString today = m_env.clock->now().toString(QStringLiteral("yyyy年MM月dd日"));
    m_frame.restTime->setVisible(day == today);
    m_frame.restTime->clear();
    // The previous day's race is cleared and dayLoading emitted before the load starts.
    m_frame.raceCardPage->clearRace();
    m_frame.analysisTabs->hide();
    m_frame.snapshotPanel->clearRace();
    m_frame.tabs->hide();
    setItems(m_frame.raceList, {});
    Q_EMIT dayLoading();

    Notice notice;
    // Unreadable odds of race 0 end only that race's selection: the day is
    // loaded and its race list published, so the steps below still run and
    // the error is reported last, leaving the other races selectable.
    std::exception_ptr raceZeroFailure;
    {
        // The hourglass is shown only for a day load. The busy scope closes before the stepper is
        // set and dayLoaded emitted, so the lists are enabled when listeners run.
        BusyLists busy({m_frame.dateCombo, m_frame.raceList, m_frame.snapshotPanel->list()}, true);
        try {
            // Today's day opens at the race that starts next: the user comes
            // to bet on it, not to look at the first race of the morning.
            notice = m_view.LoadDay(day, [] { QCoreApplication::processEvents(); },
                                    day == today ? RaceView::FirstRace::NextToStart : RaceView::FirstRace::First);
        } catch (const OddsLoadError &) {
            raceZeroFailure = std::current_exception();
        }
    }
    // With no races the range is 0..0. A current race of -1 is shown as 0.
    const int races = int(m_view.raceList().size());
    {
        const QSignalBlocker blocker(m_frame.raceStepper);
        m_frame.raceStepper->setRange(0, std::max(0, races - 1));
        m_frame.raceStepper->setValue(std::max(0, m_view.currentRace()));
    }
    // A checked "hidelist" command hides the race list again after each day load.
    if (m_commands.command(QStringLiteral("hidelist"))->isChecked())
        m_frame.raceList->hide();
    Q_EMIT dayLoaded();
    if (raceZeroFailure)
        std::rethrow_exception(raceZeroFailure);
    if (notice)
        inform(notice.text);
}

// With a day already loaded, this only reports whether it is today's and loads nothing. Otherwise
// it loads today's entry from the combo, or puts noTodayText in the download status and returns
// false.
bool RaceNavigator::openToday()
{
    const QString today = m_env.clock->now().toString(QStringLiteral("yyyy年MM月dd日"));
    if (m_view.isDayLoaded())
        return m_view.dayName() == today;
    const int index = m_frame.dateCombo->findText(today);
    if (index < 0) {
        m_frame.downloadStatus->setText(noTodayText());
        return false;
    }
    m_frame.dateCombo->setCurrentIndex(index);
    chooseDay();
    return true;
}

QString RaceNavigator::noTodayText()
{
    return QStringLiteral("本日の開催データがありません。データ取得から取り込んでください。");
}

void RaceNavigator::chooseRace(int index)
{
    // -1, meaning no row, is ignored. Selecting a single race shows no hourglass.
    if (index < 0)
        return;
    Notice notice;
    {
        BusyLists busy({m_frame.dateCombo, m_frame.raceList, m_frame.snapshotPanel->list()}, false);
        notice = m_view.SelectRace(index);
    }
    if (notice) {
        // The race shown stays as it was; so does its highlight in the list.
        showRaceCaptions();
        inform(notice.text);
    }
}

void RaceNavigator::stepRace()
{
    if (m_view.raceList().isEmpty())
        return;
    Notice notice;
    {
        BusyLists busy({m_frame.dateCombo, m_frame.raceList, m_frame.snapshotPanel->list()}, false);
        // The race comes from the stepper's value rather than from the list's row.
        notice = m_view.StepRace(m_frame.raceStepper->value());
    }
    if (notice) {
        showRaceCaptions();
        inform(notice.text);
    }
}

void RaceNavigator::nextRace()
{
    // Does nothing without a chosen day or with an empty race list. No lists are disabled here.
    if (m_frame.dateCombo->currentText().trimmed().isEmpty() || m_view.raceList().isEmpty())
        return;
    const Notice notice = m_view.NextRace();
    if (notice)
        inform(notice.text);
}

void RaceNavigator::chooseTime(int index)
{
    if (index < 0 || m_view.currentRace() < 0)
        return;
    Notice notice;
    {
        BusyLists busy({m_frame.dateCombo, m_frame.raceList, m_frame.snapshotPanel->list()}, false);
        notice = m_view.ApplySelectedTime(index);
    }
    // The snapshot list is repainted whether or not the time was applied, so its highlighting
    // follows the view.
    m_frame.snapshotPanel->list()->viewport()->update();
    if (notice)
        inform(notice.text);
}

void RaceNavigator::showTimeSeries()
{
    if (m_frame.dateCombo->currentIndex() < 0) {
        inform(QStringLiteral("開催日を選択してください。"));
        return;
    }
    if (m_frame.raceList->currentRow() < 0) {
        inform(QStringLiteral("ﾚｰｽを選択してください。"));
        return;
    }
    // Does nothing when the time series window does not exist. Otherwise it opens at the list's
    // current row.
    if (!m_windows.jike)
        return;
    m_windows.jike->showRace(m_frame.raceList->currentRow());
}

void RaceNavigator::reloadResults()
{
    // Reloading results with no day loaded does nothing; events pass through during the reload.
    if (m_view.isDayLoaded())
        m_view.reloadResults([] { QCoreApplication::processEvents(); });
}

void RaceNavigator::reloadLatest()
{
    m_view.LoadLatest();
}

void RaceNavigator::reapplyTime()
{
    // Applies the chosen snapshot time again, but only when both a race and a time are selected.
    if (m_view.currentRace() >= 0 && m_view.selectedItem() >= 0)
        chooseTime(m_view.selectedItem());
}

void RaceNavigator::tick()
{
    const QDateTime now = m_env.clock->now();
    m_frame.nowTime->setText(now.toString(QStringLiteral("hh:mm:ss")));
    const int race = m_view.currentRace();
    // The countdown is blank while no race is shown or the race list has no current row.
    if (race < 0 || m_frame.raceList->currentRow() < 0) {
        m_frame.restTime->clear();
        return;
    }
    m_frame.restTime->setText(countdownText(now, m_view.slot(race).race));
}

void RaceNavigator::showRaceList()
{
    setItems(m_frame.raceList, m_view.raceList());
    showResultsState();
}

void RaceNavigator::showResultsState()
{
    if (!m_view.isDayLoaded())
        return;
    const RaceHeader &header = m_view.header();
    m_frame.resultsState->setText(header.resultsRecorded);
    setBackground(m_frame.resultsState, header.resultsRecordedColour);
}

void RaceNavigator::showRaceCaptions()
{
    showResultsState();
    const int index = m_view.currentRace();
    // An index outside the race list leaves only the results state updated. Otherwise the list row
    // and stepper move to it with their signals blocked.
    if (index < 0 || index >= m_view.raceList().size())
        return;
    {
        const QSignalBlocker blocker(m_frame.raceList);
        m_frame.raceList->setCurrentRow(index);
    }
    {
        const QSignalBlocker blocker(m_frame.raceStepper);
        m_frame.raceStepper->setRange(0, std::max(0, int(m_view.raceList().size()) - 1));
        m_frame.raceStepper->setValue(index);
    }
    const RaceHeader &header = m_view.header();
    m_frame.venue->setText(header.venue);
    m_frame.raceNumber->setText(header.raceNumber);
    m_frame.postTime->setText(postTimeText(m_view, index));
    m_frame.tabs->show();
}

void RaceNavigator::importData()
{
    if (!m_windows.getData)
        return;
    // Where the user was: the day, the race and the chosen time.
    const QString day = m_view.isDayLoaded() ? m_view.dayName() : QString();
    const int race = m_view.currentRace();
    const QByteArray raceKey = race >= 0 ? m_view.raceKey(race) : QByteArray();
    const int item = m_view.selectedItem();
    // value gives an empty time for an index past the snapshot list.
    const QByteArray hhmm = item >= 0 ? m_view.snapshotTimes().value(item) : QByteArray();

    m_windows.getData->exec();
    // Closing the import window shows the race days as they are now. The day
    // shown is loaded again (the import may have changed it) with the same
    // race and time; a day no longer listed leaves no race shown.
    makeDayList();
    if (day.isEmpty()) {
        // Nothing was shown: today's race day, if the import brought it,
        // is loaded and its fetching armed.
        openToday();
        return;
    }
    const int dayIndex = m_frame.dateCombo->findText(day);
    if (dayIndex < 0) {
        m_frame.raceList->clear();
        m_frame.tabs->hide();
        return;
    }
    m_frame.dateCombo->setCurrentIndex(dayIndex);
    chooseDay();
    // The race is found by its key, not its index, because the reloaded day may list its races
    // differently. chooseDay may already have opened it, and then it is not selected again.
    for (int i = 0; i < m_view.raceList().size(); ++i) {
        if (!raceKey.isEmpty() && m_view.raceKey(i) == raceKey) {
            if (i != m_view.currentRace())
                chooseRace(i);
            break;
        }
    }
    if (m_view.currentRace() >= 0 && !raceKey.isEmpty() && m_view.raceKey(m_view.currentRace()) == raceKey) {
        // The time is matched by its text in the same way. When the time is gone, or is already
        // selected, nothing is applied.
        const int again = hhmm.isEmpty() ? -1 : int(m_view.snapshotTimes().indexOf(hhmm));
        if (again >= 0 && again != m_view.selectedItem())
            chooseTime(again);
    }
}

} // namespace quorvex::app
