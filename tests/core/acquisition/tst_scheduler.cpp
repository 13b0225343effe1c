#include "acquisition/scheduler.h"

#include "acquisition/fetcher.h"
#include "core/acquisition/acquisitionfakes.h"
#include "shell/clock.h"
#include "shell/errorlog.h"
#include "shell/tinigt.h"
#include "store/datafolder.h"
#include "store/recordstore.h"
#include "support/recordbuilder.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvex;
using namespace quorvex::testing;

namespace {

QDateTime at(int h, int m, int s = 0)
{
    return QDateTime(QDate(2015, 6, 5), QTime(h, m, s));
}

QByteArray raceRecord(int race, const char *postTime, char dataKind = '7', const char *venue = "44")
{
    return RecordBuilder::race(dataKind)
        .raceKey(QByteArray("20150605" + QByteArray(venue) + "0703" + QByteArray::number(race).rightJustified(2, '0'))
                     .constData())
        .at(874, postTime)
        .at(882, "12")
        .build();
}

// Today's day at Ohi: race 1 at 10:00, race 2 at 10:30; race 1 shown. The
// service answers every open with no record.
class SchedulerFixture : public FetchParts
{
public:
    Fetcher fetcher{link, store, settings, log, day, sink, cancel};
    FetchScheduler scheduler{settings, day, fetcher, sink};

    SchedulerFixture() : FetchParts(at(9, 0))
    {
        // Every 10 minutes also near the post, so that the counts below stay
        // readable.
        settings.write(kAutoRdataGet2Schedule, 10);
        scheduler.rebuildSchedule();
        link.clock = &clock;
        day.day = "20150605";
        day.raceRecords = {raceRecord(1, "1000"), raceRecord(2, "1030")};
        day.shown = 0;
    }

    // The desktop: a tick every second of the clock.
    void runEverySecond(const QDateTime &until)
    {
        while (clock.now() < until) {
            clock.advance(std::chrono::seconds(1));
            scheduler.tick(clock.now());
        }
    }
    // A collector driving its own clock: from one due moment to the next.
    int runByEvents(const QDateTime &until)
    {
        int ticks = 0;
        for (QDateTime next = scheduler.nextEvent(clock.now()); next.isValid() && next <= until;
             next = scheduler.nextEvent(clock.now())) {
            clock.set(next);
            scheduler.tick(next);
            ++ticks;
        }
        clock.set(until);
        scheduler.tick(until);
        return ticks;
    }
    QStringList errorLines() const
    {
        return log.lines().filter(QRegularExpression(QStringLiteral("^【")));
    }
    QStringList opens(const char *dataSpec) const
    {
        QStringList found;
        for (const QString &call : link.calls) {
            if (call.startsWith(QStringLiteral("NVRTOpen ") + QLatin1String(dataSpec)))
                found << call.section(QLatin1Char(' '), 2);
        }
        return found;
    }
};

} // namespace

class TestScheduler final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wholeDay();
    void steppingFromEventToEventMatchesEverySecond();
    void freshSettingsSchedule();
    void lateTickRunsWhatItPassed();
    void jumpRunsOnlyTheLatestOfEachTimer();
    void nightMeetingGetsItsResults();
    void venuesAtDifferentHours_data();
    void venuesAtDifferentHours();
    void resultsGoOnUntilTheyAreIn();
    void clockSetBackRestartsTheIntervals();
    void provisionalCardIsCheckedHourly();
    void otherDayArmsNothing();
};

void TestScheduler::wholeDay()
{
    SchedulerFixture f;
    f.scheduler.tick(f.clock.now());
    f.scheduler.dayLoaded(f.clock.now());
    QVERIFY(f.scheduler.oddsTimerEnabled());
    QVERIFY(f.sink.messages.isEmpty());

    f.runByEvents(at(22, 0));

    const QStringList odds = f.opens("0B30");
    // Race 1 until the 10:05 fetch (post + 15 minutes not reached), race 2 until 10:35.
    QCOMPARE(odds.count(QStringLiteral("2015060544070301 @09:15:00")), 1);
    QCOMPARE(odds.filter(QStringLiteral("2015060544070301")).size(), 6);
    QCOMPARE(odds.filter(QStringLiteral("2015060544070301")).last(), QStringLiteral("2015060544070301 @10:05:00"));
    QCOMPARE(odds.filter(QStringLiteral("2015060544070302")).size(), 9);
    QCOMPARE(odds.last(), QStringLiteral("2015060544070302 @10:35:00"));

    // Results every 10 minutes from the load, later than 09:20 and until 18:00.
    const QStringList results = f.opens("0B12");
    QCOMPARE(results.first(), QStringLiteral("20150605 @09:30:00"));
    QCOMPARE(results.last(), QStringLiteral("20150605 @18:00:00"));
    QCOMPARE(results.size(), 52);
    // Changes every 5 minutes, later than 08:50, all evening.
    const QStringList changes = f.opens("0B14");
    QCOMPARE(changes.first(), QStringLiteral("20150605 @09:05:00"));
    QCOMPARE(changes.last(), QStringLiteral("20150605 @22:00:00"));
    QCOMPARE(changes.size(), 156);

    QCOMPARE(f.sink.countdowns.last(), QStringLiteral("発走済み"));
    QCOMPARE(f.sink.beeps, 0); // the scheduler's results fetches are silent
}

void TestScheduler::steppingFromEventToEventMatchesEverySecond()
{
    SchedulerFixture everySecond;
    everySecond.scheduler.tick(everySecond.clock.now());
    everySecond.scheduler.dayLoaded(everySecond.clock.now());
    everySecond.runEverySecond(at(12, 0));

    SchedulerFixture stepped;
    stepped.scheduler.tick(stepped.clock.now());
    stepped.scheduler.dayLoaded(stepped.clock.now());
    const int ticks = stepped.runByEvents(at(12, 0));

    QCOMPARE(stepped.link.calls, everySecond.link.calls);
    QVERIFY(ticks < 200);
    QCOMPARE(everySecond.sink.countdowns.mid(0, 2), QStringList({QStringLiteral("01:00:00"), QStringLiteral("00:59:59")}));
}

// Without a settings file the odds are fetched from 09:15 every 2 minutes.
void TestScheduler::freshSettingsSchedule()
{
    FetchParts parts(at(9, 0));
    Fetcher fetcher{parts.link, parts.store, parts.settings, parts.log, parts.day, parts.sink, parts.cancel};
    const FetchScheduler scheduler{parts.settings, parts.day, fetcher, parts.sink};
    const QByteArrayList &schedule = scheduler.schedule();
    QCOMPARE(schedule.mid(0, 3), QByteArrayList({"091500", "091700", "091900"}));
    QCOMPARE(schedule.last(), QByteArray("213100"));
    QCOMPARE(schedule.size(), 369);
}

// A tick that comes a few seconds late still runs the scheduled second it
// passed, once, and nothing is reported skipped.
void TestScheduler::lateTickRunsWhatItPassed()
{
    SchedulerFixture f;
    f.scheduler.tick(f.clock.now());
    f.scheduler.dayLoaded(f.clock.now());
    f.runByEvents(at(9, 14, 55));
    f.clock.set(at(9, 15, 7));
    f.scheduler.tick(f.clock.now());
    QCOMPARE(f.opens("0B30"),
             QStringList({QStringLiteral("2015060544070301 @09:15:07"), QStringLiteral("2015060544070302 @09:15:07")}));
    QVERIFY2(f.errorLines().isEmpty(), qPrintable(f.errorLines().join(QLatin1Char('\n'))));
}

// After a suspend or a clock jump each timer runs once, for its latest due
// moment; the moments passed over are counted in the status text and the
// error log.
void TestScheduler::jumpRunsOnlyTheLatestOfEachTimer()
{
    SchedulerFixture f;
    f.scheduler.tick(f.clock.now());
    f.scheduler.dayLoaded(f.clock.now());

    f.clock.set(at(9, 40));
    f.scheduler.tick(f.clock.now());

    // Odds were due at 09:15, 09:25, 09:35; changes every 5 minutes from
    // 09:05; results every 10 minutes from 09:10.
    QCOMPARE(f.opens("0B30"),
             QStringList({QStringLiteral("2015060544070301 @09:40:00"), QStringLiteral("2015060544070302 @09:40:00")}));
    QCOMPARE(f.opens("0B14").size(), 1);
    QCOMPARE(f.opens("0B12").size(), 1);
    const QString note = QStringLiteral("時刻が飛んだため定時取得を省略しました（オッズ2回、結果3回、変更情報7回）");
    QCOMPARE(f.errorLines(), QStringList({QStringLiteral("【エラー】09:40:00：") + note}));
    QCOMPARE(f.sink.statuses.last(), note);
    QCOMPARE(f.sink.beeps, 0);

    // The timers go on from there as usual.
    f.runEverySecond(at(9, 45, 0));
    QCOMPARE(f.opens("0B30").size(), 4);
    QCOMPARE(f.opens("0B14").size(), 2);
    QCOMPARE(f.errorLines().size(), 1);
}

// A night meeting: results are fetched until an hour after the last post
// (as changed during the day), not only until 18:00.
void TestScheduler::nightMeetingGetsItsResults()
{
    SchedulerFixture f;
    f.day.raceRecords = {raceRecord(1, "1445"), raceRecord(2, "2020")};
    f.scheduler.tick(f.clock.now());
    f.scheduler.dayLoaded(f.clock.now());
    f.runByEvents(at(19, 0));
    f.day.applyPostTime(1, "2050");
    f.runByEvents(at(23, 0));

    const QStringList results = f.opens("0B12");
    QCOMPARE(results.last(), QStringLiteral("20150605 @21:50:00"));
    QVERIFY(results.contains(QStringLiteral("20150605 @21:00:00")));
    QVERIFY(f.errorLines().isEmpty());
}

// A night venue sorting first in the file and a day venue after it: results
// and changes start from the earliest post of the day, whichever venue has it.
void TestScheduler::venuesAtDifferentHours_data()
{
    QTest::addColumn<QByteArrayList>("posts"); // venue code + post time, in file order
    QTest::addColumn<QString>("firstResults");
    QTest::addColumn<QString>("firstChanges");

    QTest::newRow("night venue first") << QByteArrayList({"301600", "301630", "461140", "461210"})
                                       << QStringLiteral("20150605 @11:10:00") << QStringLiteral("20150605 @10:35:00");
    QTest::newRow("day venue first") << QByteArrayList({"461140", "461210", "301600", "301630"})
                                     << QStringLiteral("20150605 @11:10:00") << QStringLiteral("20150605 @10:35:00");
    QTest::newRow("earliest in the middle") << QByteArrayList({"461210", "461140", "301600"})
                                            << QStringLiteral("20150605 @11:10:00")
                                            << QStringLiteral("20150605 @10:35:00");
    QTest::newRow("a cancelled 0000 post") << QByteArrayList({"300000", "461140"})
                                           << QStringLiteral("20150605 @11:10:00")
                                           << QStringLiteral("20150605 @10:35:00");
}

void TestScheduler::venuesAtDifferentHours()
{
    QFETCH(QByteArrayList, posts);
    QFETCH(QString, firstResults);
    QFETCH(QString, firstChanges);
    SchedulerFixture f;
    f.day.raceRecords.clear();
    for (int i = 0; i < posts.size(); ++i)
        f.day.raceRecords << raceRecord(i + 1, posts[i].mid(2).constData(), '7', posts[i].left(2).constData());
    f.scheduler.tick(f.clock.now());
    f.scheduler.dayLoaded(f.clock.now());
    f.runByEvents(at(12, 0));
    QCOMPARE(f.opens("0B12").value(0), firstResults);
    QCOMPARE(f.opens("0B14").value(0), firstChanges);
}

// Past the day's results window, the results are fetched while a race still
// lacks them, and no more once they are in.
void TestScheduler::resultsGoOnUntilTheyAreIn()
{
    SchedulerFixture f;
    f.day.resultsIn = false;
    f.scheduler.tick(f.clock.now());
    f.scheduler.dayLoaded(f.clock.now());
    f.runByEvents(at(19, 0));
    QCOMPARE(f.opens("0B12").last(), QStringLiteral("20150605 @19:00:00"));
    f.day.resultsIn = true;
    f.runByEvents(at(22, 0));
    QCOMPARE(f.opens("0B12").last(), QStringLiteral("20150605 @19:00:00"));
}

// The clock set back (by the user, or a time service) starts the running
// timers' intervals anew from the new time.
void TestScheduler::clockSetBackRestartsTheIntervals()
{
    SchedulerFixture f;
    f.scheduler.tick(f.clock.now());
    f.scheduler.dayLoaded(f.clock.now());
    f.runEverySecond(at(9, 35));
    QCOMPARE(f.opens("0B12"), QStringList({QStringLiteral("20150605 @09:30:00")}));
    const int changesBefore = int(f.opens("0B14").size());

    f.clock.set(at(9, 25));
    f.scheduler.tick(f.clock.now());
    f.runEverySecond(at(9, 36));
    QCOMPARE(f.opens("0B12"),
             QStringList({QStringLiteral("20150605 @09:30:00"), QStringLiteral("20150605 @09:35:00")}));
    QCOMPARE(f.opens("0B14").mid(changesBefore), QStringList({QStringLiteral("20150605 @09:30:00"),
                                                               QStringLiteral("20150605 @09:35:00")}));
}

void TestScheduler::provisionalCardIsCheckedHourly()
{
    SchedulerFixture f;
    f.clock.set(at(7, 30));
    f.day.raceRecords = {raceRecord(1, "1400"), raceRecord(2, "1430", '1')};
    f.day.provisional = true;
    f.scheduler.tick(f.clock.now());
    f.scheduler.dayLoaded(f.clock.now());

    const QString message = oddsCheckMessage(OddsCheck::ProvisionalCard);
    QCOMPARE(f.sink.messages, QStringList({message}));
    QVERIFY(!f.scheduler.oddsTimerEnabled());

    // Hourly from 08:30 to 17:30 the check runs again and refuses again.
    f.runEverySecond(at(11, 0));
    QCOMPARE(f.sink.messages.size(), 4);
    QVERIFY(f.opens("0B30").isEmpty());

    // Once the card is final, the next hourly check passes and odds follow.
    f.day.provisional = false;
    f.runByEvents(at(19, 30));
    QCOMPARE(f.sink.messages.size(), 4);
    QVERIFY(f.scheduler.oddsTimerEnabled());
    QCOMPARE(f.opens("0B30").first(), QStringLiteral("2015060544070301 @11:35:00"));
    QCOMPARE(f.sink.beeps, 4);
}

void TestScheduler::otherDayArmsNothing()
{
    SchedulerFixture f;
    f.day.day = "20150604";
    f.scheduler.tick(f.clock.now());
    f.scheduler.dayLoadStarted();
    f.scheduler.dayLoaded(f.clock.now());

    QVERIFY(!f.scheduler.resultsTimerEnabled());
    QVERIFY(!f.scheduler.changeTimerEnabled());
    QVERIFY(!f.scheduler.runOddsCheck(f.clock.now()));
    QCOMPARE(f.sink.messages, QStringList({oddsCheckMessage(OddsCheck::NotToday)}));
    f.runEverySecond(at(12, 0));
    QVERIFY(f.link.calls.isEmpty());

    f.day.day.clear();
    QVERIFY(!f.scheduler.runOddsCheck(f.clock.now()));
    QCOMPARE(f.sink.messages.last(), oddsCheckMessage(OddsCheck::NoRaceDay));
}

QTEST_GUILESS_MAIN(TestScheduler)
#include "tst_scheduler.moc"
