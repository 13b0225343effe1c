// The import window and the automatic fetching of the main window, over a
// scripted data service.

#include "core/acquisition/acquisitionfakes.h"
#include "recordingprompter.h"
#include "support/fixtureday.h"

#include "fetchtimers.h"
#include "startup.h"
#include "tgetdataform.h"
#include "tmainform.h"

#include "acquisition/scheduler.h"
#include "raceview/raceview.h"
#include "shell/clock.h"
#include "shell/errorlog.h"
#include "shell/tinigt.h"
#include "store/recordfile.h"
#include "vocabulary/resultmessages.h"

#include <QComboBox>
#include <QListWidget>
#include <QTimer>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvex;
using namespace quorvex::app;
using namespace quorvex::testing;

namespace {

// Each test gets its own temporary home folder, a clock fixed at 09:14:58 on 2015-06-05, a
// prompter that records instead of showing boxes, and a scripted data service. The fixture day is
// that same date, which is the one the windows take as today. home is declared before day because
// members initialise in declaration order and day reads home.path().
struct Fixture
{
    QTemporaryDir home;
    FixedClock clock{QDateTime(QDate(2015, 6, 5), QTime(9, 14, 58))};
    RecordingPrompter prompter;
    ScriptedNvLink link;
    FixtureDay day{home.path(), "20150605"};

    Fixture() { day.folder().ensureFolders(); } // as the main window does at start

    // The environment points at the fixture's own members, so it is valid only while the fixture
    // lives.
    AppEnvironment env()
    {
        AppEnvironment e;
        e.baseFolder = home.path();
        e.clock = &clock;
        e.prompter = &prompter;
        e.nvlink = &link;
        return e;
    }
};

// Finds a widget by object name and ends the whole run with qFatal when it is missing, so a
// renamed widget fails loudly instead of being dereferenced as null.
template <typename T>
T *child(QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

} // namespace

// Every slot builds its own Fixture, so no settings, files or recorded calls carry over from one
// test to the next.
class TstAcquisitionWindows final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void importWindow();
    void cancelNeedsConfirmation();
    void closingDuringTheDownloadCancelsFirst();
    void timersFetchTheDay();
    void oddsCheckRefusals_data();
    void oddsCheckRefusals();
    void closingTheImportWindowKeepsThePlace();
};

void TstAcquisitionWindows::importWindow()
{
    Fixture f;
    // The stored last import time, 2015/06/01 09:00, is what the window shows and what NVOpen
    // receives as 20150601090000.
    TIniGT(TIniGT::pathIn(f.home.path())).write(kJvDataGetLastTime, QStringLiteral("2015/06/01 09:00:00"));
    f.link.readCount = 1;
    f.link.downloadCount = 2;
    f.link.statusAnswers = {1, 2};
    f.link.lastStamp = QStringLiteral("20150605073000");
    // One race record is stored, then the read answers -1; afterwards the shown date moves to the
    // service's last stamp, 20150605073000.
    f.link.storedReads = {ReadStep::rec(f.day.race("44", 1, "1000", 3).build()), ReadStep::result(-1)};
    CancelFlag cancel;
    TGetDataForm form(f.env(), cancel);

    QCOMPARE(child<QLabel>(&form, "DateLabel")->text(), QStringLiteral("2015年06月01日"));
    QTest::mouseClick(child<QPushButton>(&form, "GetBtn"), Qt::LeftButton);
    QCOMPARE(f.prompter.take(),
             QStringList({QStringLiteral("info:") + importStartMessage(QDateTime(QDate(2015, 6, 1), QTime(9, 0)))}));
    QVERIFY(form.downloading());
    // The download does not block the event loop; qWaitFor keeps processing events for up to five
    // seconds until it finishes.
    QVERIFY(QTest::qWaitFor([&] { return !form.downloading(); }, 5000));

    QCOMPARE(child<QLabel>(&form, "ProgressLabel")->text(), QStringLiteral("データ作成が完了しました。"));
    QCOMPARE(child<QLabel>(&form, "DateLabel")->text(), QStringLiteral("2015年06月05日"));
    QCOMPARE(form.fromTime(), QDateTime(QDate(2015, 6, 5), QTime(7, 30)));
    QCOMPARE(f.prompter.take(), QStringList({QStringLiteral("beep")}));
    // 1272 matches kRaceSize, the race record length; the one race read must have landed as
    // exactly one record.
    const auto races = RecordFile::open(f.day.folder().raceDayFile(f.day.dayName()), 1272);
    QVERIFY(races);
    QCOMPARE(races->count(), 1);
    QCOMPARE(f.link.calls.first(), QStringLiteral("NVOpen RACE 20150601090000 1"));

    // Making NVSetUIProperties fail with -100 checks the connection button's error path: a beep,
    // then the coded message.
    f.link.setUiCode = -100;
    QTest::mouseClick(child<QPushButton>(&form, "UmaConnBtn"), Qt::LeftButton);
    QCOMPARE(f.prompter.take(), QStringList({QStringLiteral("beep"),
                                             QStringLiteral("info:NVSetUIPropertiesエラー：")
                                                 + nvResultMessage(QStringLiteral("NVSetUIProperties"), -100)}));
}

// The main window rebuilds its day list when the import window closes: the
// window does not close under a running download unless it is cancelled.
void TstAcquisitionWindows::closingDuringTheDownloadCancelsFirst()
{
    Fixture f;
    f.link.readCount = 1;
    f.link.downloadCount = 5;
    f.link.statusAnswers = {0};
    CancelFlag cancel;
    TGetDataForm form(f.env(), cancel);
    form.show();
    form.GetBtnClick();
    QVERIFY(form.downloading());
    // Discards the start-of-import message.
    f.prompter.take();

    // With the confirmation refused, reject must leave the window open and the download running.
    f.prompter.confirmAnswer = false;
    form.reject();
    QVERIFY(form.isVisible());
    QVERIFY(form.downloading());

    // Accepting the confirmation cancels through NVCancel before the window hides.
    f.prompter.confirmAnswer = true;
    form.reject();
    QVERIFY(!form.downloading());
    QVERIFY(!form.isVisible());
    QVERIFY(f.link.calls.contains(QStringLiteral("NVCancel")));
}

void TstAcquisitionWindows::cancelNeedsConfirmation()
{
    Fixture f;
    // The scripted download is set up so that it is still running when the cancel button is
    // pressed below.
    f.link.readCount = 1;
    f.link.downloadCount = 5;
    f.link.statusAnswers = {0};
    CancelFlag cancel;
    TGetDataForm form(f.env(), cancel);
    form.GetBtnClick();
    QVERIFY(form.downloading());
    f.prompter.take();

    f.prompter.confirmAnswer = false;
    form.CancelBtnClick();
    QVERIFY(form.downloading());
    // A refused confirmation leaves the shared CancelFlag unset, so nothing else is told to stop.
    QVERIFY(!cancel.set);

    f.prompter.confirmAnswer = true;
    form.CancelBtnClick();
    QVERIFY(!form.downloading());
    // Two confirmations are recorded, one per press; only the accepted one is followed by the beep
    // and the cancellation message.
    QCOMPARE(f.prompter.take(), QStringList({QStringLiteral("confirm:データ取込を中止します。実行しますか？"),
                                             QStringLiteral("confirm:データ取込を中止します。実行しますか？"),
                                             QStringLiteral("beep"),
                                             QStringLiteral("info:NVCancel:キャンセルされました")}));
    QCOMPARE(child<QLabel>(&form, "ProgressLabel")->text(), QStringLiteral("NVCancel:キャンセルされました"));
    // The cancelled download is the end of that import: the real-time read
    // loops started from now on read again.
    QCOMPARE(cancel.cancels, 1u);
    QVERIFY(!cancel.set);

    // A cancel with no import running leaves nothing behind either.
    form.CancelBtnClick();
    QCOMPARE(f.prompter.take(), QStringList({QStringLiteral("confirm:データ取込を中止します。実行しますか？"),
                                             QStringLiteral("beep"),
                                             QStringLiteral("info:NVCancel:キャンセルされました")}));
    QVERIFY(!cancel.set);
}

void TstAcquisitionWindows::timersFetchTheDay()
{
    Fixture f;
    QList<QByteArray> races;
    QList<QByteArray> runners;
    // Two races at venue 44, starting 10:00 and 10:30. The first race's 0B30 cycle returns one O1
    // snapshot taken at 09:14; the second fails to open with -502.
    f.day.addRace(races, runners, "44", 1, "1000", 3);
    f.day.addRace(races, runners, "44", 2, "1030", 3);
    f.day.writeRaceDay(races);
    f.day.writeRunners("44", runners);
    const QByteArray key1 = f.day.raceKey("44", 1);
    const QByteArray key2 = f.day.raceKey("44", 2);
    f.link.cycle("0B30", key1) = {0, {ReadStep::rec(f.day.odds("O1", "44", 1, "0914").build())}};
    f.link.cycle("0B30", key2) = {-502, {}};

    ProgramWindows windows(f.env());
    TMainForm *form = windows.mainForm();
    FetchTimers *timers = windows.fetchTimers();
    QVERIFY(timers);
    auto *combo = child<QComboBox>(form, "DateCombo");
    combo->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, the user-choice signal the form loads the day on,
    // so the signal is emitted by hand.
    Q_EMIT combo->activated(0);
    QVERIFY(form->raceView().isDayLoaded());
    QVERIFY(timers->scheduler().oddsTimerEnabled());
    QVERIFY(timers->scheduler().changeTimerEnabled());
    f.prompter.take();

    // The scheduled second passes between two ticks: it is still fetched.
    f.clock.set(QDateTime(QDate(2015, 6, 5), QTime(9, 15, 1)));
    // The timer slot is called directly; the clock has stepped from 09:14:58 to 09:15:01, over
    // 09:15:00, without a tick landing on it.
    timers->FetchTimerTimer();

    // Both races are opened with 0B30, once each, even though the second open fails.
    QCOMPARE(f.link.count(QStringLiteral("NVRTOpen 0B30")), 2);
    QCOMPARE(form->raceView().snapshotList().size(), 1); // the race shown was refreshed
    // The logged error stays in view until a fetch goes through.
    QCOMPARE(form->statusText()->text(), QStringLiteral("最後のエラー（09:15:01）：大井 2R:")
                                             + nvResultMessage(QStringLiteral("NVRTOpen"), -502));
    // The log is read back through a new ErrorLog over the same folder and clock.
    const QStringList log = ErrorLog(f.home.path(), f.clock).lines();
    QCOMPARE(log.last(), QStringLiteral("【エラー】09:15:01：大井 2R:") + nvResultMessage(QStringLiteral("NVRTOpen"), -502));
    QCOMPARE(f.prompter.take(), QStringList({QStringLiteral("beep")})); // the open failure

    // "結果情報": the day's results, with the beeps of a fetch by hand.
    QTest::mouseClick(child<QPushButton>(form, "KekkaBtn"), Qt::LeftButton);
    // 0B12 is opened once, keyed by the day 20150605 rather than by a race.
    QCOMPARE(f.link.count(QStringLiteral("NVRTOpen 0B12 20150605")), 1);
    QCOMPARE(f.prompter.take(), QStringList({QStringLiteral("beep")})); // the one close
    // The successful results fetch clears the last-error text left by the -502.
    QVERIFY(!form->statusText()->text().contains(QStringLiteral("最後のエラー")));

    // A failed change fetch shows in the status text and is logged.
    f.link.cycle("0B14", "20150605") = {-504, {}};
    // The change fetch is reached through the form's named command rather than a widget, and its
    // -504 adds exactly one log line.
    form->command(QStringLiteral("HenkoJohoBtn"))->trigger();
    QCOMPARE(f.link.count(QStringLiteral("NVRTOpen 0B14")), 1);
    QCOMPARE(ErrorLog(f.home.path(), f.clock).lines().size(), log.size() + 1);
    QVERIFY(ErrorLog(f.home.path(), f.clock).lines().last().contains(nvResultMessage(QStringLiteral("NVRTOpen"), -504)));
}

void TstAcquisitionWindows::oddsCheckRefusals_data()
{
    QTest::addColumn<QByteArray>("day");     // the day loaded; empty: none
    QTest::addColumn<char>("dataKind");      // of the race records
    QTest::addColumn<QString>("message");
    // Three refusals: no stored day, a stored day other than today's 2015-06-05, and today's day
    // whose race records carry data kind '1', which the message calls a card that is not yet
    // final.
    QTest::newRow("no day loaded") << QByteArray() << '7' << QStringLiteral("ﾃﾞｰﾀを読み込んでください。");
    QTest::newRow("another day") << QByteArray("20150604") << '7' << QStringLiteral("本日のﾃﾞｰﾀを読み込んでください。");
    QTest::newRow("card not final")
        << QByteArray("20150605") << '1'
        << QStringLiteral("出走表データが最新でありません。データ取得ボタンよりデータを取得してからオッズを取得してください。");
}

// "ｵｯｽﾞ取得（自動）" beeps and says why it refuses; loading today's day runs
// it at once. No odds are fetched.
void TstAcquisitionWindows::oddsCheckRefusals()
{
    QFETCH(QByteArray, day);
    QFETCH(char, dataKind);
    QFETCH(QString, message);
    Fixture f;
    // A day is written only when the row names one; the first row starts with nothing stored.
    if (!day.isEmpty()) {
        const FixtureDay other(f.home.path(), day);
        other.writeRaceDay({other.race("44", 1, "1000", 3, dataKind).build()});
        other.writeRunners("44", {other.runner("44", 1, 1, 3).build(), other.runner("44", 1, 2, 3).build(),
                                  other.runner("44", 1, 3, 3).build()});
    }
    ProgramWindows windows(f.env());
    const QStringList said = {QStringLiteral("beep"), QStringLiteral("info:") + message};
    // Today's day is loaded at start-up, and the check refuses it at once.
    if (day == "20150605")
        QCOMPARE(f.prompter.take(), said);
    // Selecting the day through the combo loads it again. Only today's day with kind '1' is
    // refused once more, and the odds check is off in each row that has a day.
    if (!day.isEmpty()) {
        auto *combo = child<QComboBox>(windows.mainForm(), "DateCombo");
        combo->setCurrentIndex(0);
        Q_EMIT combo->activated(0);
        QCOMPARE(windows.fetchTimers()->scheduler().oddsCheckOn(), false);
        if (dataKind == '1')
            QCOMPARE(f.prompter.take(), said);
    }
    // Drops anything said during loading, so only the button's own answer is compared.
    f.prompter.take();

    // The automatic odds button gives the same beep and message and leaves the odds timer off, so
    // a tick at 09:15:00 opens no 0B30.
    windows.mainForm()->command(QStringLiteral("AutoOzBtn"))->trigger();
    QCOMPARE(f.prompter.take(), said);
    QVERIFY(!windows.fetchTimers()->scheduler().oddsTimerEnabled());
    f.clock.set(QDateTime(QDate(2015, 6, 5), QTime(9, 15, 0)));
    windows.fetchTimers()->FetchTimerTimer();
    QCOMPARE(f.link.count(QStringLiteral("NVRTOpen 0B30")), 0);
}

// Closing the import window lists the days again and comes back to the day,
// race and time the user was looking at.
void TstAcquisitionWindows::closingTheImportWindowKeepsThePlace()
{
    Fixture f;
    QList<QByteArray> races;
    QList<QByteArray> runners;
    f.day.addRace(races, runners, "44", 1, "1000", 3);
    f.day.addRace(races, runners, "44", 2, "1030", 3);
    f.day.writeRaceDay(races);
    f.day.writeRunners("44", runners);
    // Three stored snapshots for race 2 give its time list three entries, indexed 0 to 2.
    f.day.writeOdds("44", 2, "O1",
                    {f.day.odds("O1", "44", 2, "0900").build(), f.day.odds("O1", "44", 2, "0905").build(),
                     f.day.odds("O1", "44", 2, "0910").build()});
    ProgramWindows windows(f.env());
    TMainForm *form = windows.mainForm();
    auto *combo = child<QComboBox>(form, "DateCombo");
    auto *raceList = child<QListWidget>(form, "DatList");
    QCOMPARE(combo->count(), 1);
    combo->setCurrentIndex(0);
    Q_EMIT combo->activated(0);
    // Row 1 is the second race, so currentRace reports the zero-based index 1.
    Q_EMIT raceList->itemClicked(raceList->item(1));
    QCOMPARE(form->raceView().currentRace(), 1);
    QCOMPARE(form->raceView().selectedItem(), 2); // 09:10, nearest to 09:40
    auto *times = child<QListWidget>(form, "JikokuList");
    // Picking 09:00 by hand moves the selection off the default, so it can be seen to survive the
    // reload.
    Q_EMIT times->itemClicked(times->item(0));
    QCOMPARE(form->raceView().selectedItem(), 0);
    f.prompter.take();

    // While the window is open an import stores another day; then it is closed.
    const FixtureDay imported(f.home.path(), "20150606");
    // The click below opens the import window modally and returns only once it closes; this
    // zero-delay single shot runs while it is open, stores a second day, 2015-06-06, and closes
    // it.
    QTimer::singleShot(0, windows.getDataForm(), [&] {
        QVERIFY(windows.getDataForm()->isModal() && windows.getDataForm()->isVisible());
        imported.writeRaceDay({imported.race("44", 1, "1000", 3).build()});
        windows.getDataForm()->reject();
    });
    QTest::mouseClick(child<QPushButton>(form, "DataGetBtn"), Qt::LeftButton);

    // Two days are listed after the reload, yet the combo stays on 2015-06-05, and the race, the
    // time row and the selected time 0900 are restored rather than reset.
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->currentText(), f.day.dayName());
    QCOMPARE(raceList->count(), 2);
    QCOMPARE(raceList->currentRow(), 1);
    QCOMPARE(form->raceView().currentRace(), 1);
    QCOMPARE(form->raceView().selectedItem(), 0);
    QCOMPARE(form->raceView().slot(1).selected.selectedTime, QByteArray("0900"));
    QCOMPARE(times->currentRow(), 0);
    QVERIFY(!child<QWidget>(form, "PageControl1")->isHidden());
    // Restoring the place shows the user no message.
    QVERIFY(f.prompter.take().isEmpty());
}

QTEST_MAIN(TstAcquisitionWindows)
#include "tst_acquisitionwindows.moc"
