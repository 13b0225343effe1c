/*
 * Checks the pure scheduling helpers of the acquisition code against fixed times. They cover the
 * odds fetch schedule, which races enter the odds fetch list and how each entry encodes key and
 * index, and the windows in which results, change and hourly odds-check fetches are due. They also
 * cover the post countdown text, the odds-check verdicts, the collection end time and the fetch
 * log line format. Each data-driven slot pairs with a _data function whose rows QTest runs one by
 * one. The two local helpers build every input time and race record, so rows differ only in the
 * strings they pass.
 */
#include "acquisition/schedule.h"

#include "support/recordbuilder.h"

#include <QTest>

using namespace quorvex;
using quorvex::testing::RecordBuilder;

namespace {

// Parses a 14-digit string; a malformed one yields an invalid QDateTime rather than failing here.
QDateTime at(const char *yyyymmddhhmmss)
{
    return QDateTime::fromString(QString::fromLatin1(yyyymmddhhmmss), QStringLiteral("yyyyMMddHHmmss"));
}

// Builds a race record with the given 16-character key and post time at offset 874, plus the fixed
// "12" at 882 that the record inserted in fetchListEntries lacks.
QByteArray race(const char *key16, const char *postTime)
{
    return RecordBuilder::race().raceKey(key16).at(874, postTime).at(882, "12").build();
}

} // namespace

// Registers FetchEvent with Qt's meta-type system, which QTest::addColumn<FetchEvent> needs to
// hold it in a data row.
Q_DECLARE_METATYPE(FetchEvent)

class TestSchedule final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each _data slot adds columns and rows; QTest then calls the matching slot once per row,
    // where QFETCH reads that row's values.
    void schedule_data();
    void schedule();
    void fetchListWindow_data();
    void fetchListWindow();
    void fetchListEntries();
    void resultsAndChangeWindows_data();
    void resultsAndChangeWindows();
    void resultsOutstanding_data();
    void resultsOutstanding();
    void countdown_data();
    void countdown();
    void oddsCheck();
    void collectEnd_data();
    void collectEnd();
    void fetchLogLine_data();
    void fetchLogLine();
};

void TestSchedule::schedule_data()
{
    // The first time is hhmm and the two interval settings are in minutes; the expected second and
    // last entries are hhmmss.
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("closeToPost");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("secondEntry");
    QTest::addColumn<QByteArray>("last");

    // 21:35 is in because 21:25 + 1 minute was not later than 21:30.
    QTest::newRow("defaults") << QByteArray("0915") << 10 << 10 << 75 << QByteArray("092500")
                              << QByteArray("213500");
    // The step is the smaller interval, 5; 21:30 + 1 minute is later than 21:30, so 21:30 is last,
    // and 735 minutes / 5 + 1 = 148 entries.
    QTest::newRow("step 5 from the close-to-post interval")
        << QByteArray("0915") << 10 << 5 << 148 << QByteArray("092000") << QByteArray("213000");
    // With a step of 7 from 10:00, 21:26 + 1 minute is not later than 21:30, so 21:33 closes the
    // list: 693 / 7 + 1 = 100 entries.
    QTest::newRow("step from the interval when smaller")
        << QByteArray("1000") << 7 << 10 << 100 << QByteArray("100700") << QByteArray("213300");
    // With a one-minute step, 21:20 to 21:30 inclusive gives 11 entries.
    QTest::newRow("zero step counts as one minute")
        << QByteArray("2120") << 0 << 10 << 11 << QByteArray("212100") << QByteArray("213000");
}

void TestSchedule::schedule()
{
    QFETCH(QByteArray, first);
    QFETCH(int, second);
    QFETCH(int, closeToPost);
    QFETCH(int, count);
    QFETCH(QByteArray, secondEntry);
    QFETCH(QByteArray, last);

    const QByteArrayList schedule = buildOddsSchedule(first, second, closeToPost);
    QCOMPARE(schedule.size(), count);
    // The first entry is the start time with seconds "00" appended.
    QCOMPARE(schedule.first(), first + "00");
    QCOMPARE(schedule.at(1), secondEntry);
    QCOMPARE(schedule.last(), last);
    // Entries compare as strings; the fixed hhmmss width makes that order the time order.
    QVERIFY(std::is_sorted(schedule.begin(), schedule.end()));
}

void TestSchedule::fetchListWindow_data()
{
    QTest::addColumn<QByteArray>("now");
    QTest::addColumn<QByteArray>("postTime");
    QTest::addColumn<bool>("listed");

    // With a 10:00 post, the race stays listed through 10:14:59 and drops at 10:15:00, so the
    // window ends just before post + 15 minutes.
    QTest::newRow("morning") << QByteArray("20150605091500") << QByteArray("1000") << true;
    QTest::newRow("14 minutes after post") << QByteArray("20150605101400") << QByteArray("1000") << true;
    QTest::newRow("last second") << QByteArray("20150605101459") << QByteArray("1000") << true;
    QTest::newRow("15 minutes after post") << QByteArray("20150605101500") << QByteArray("1000") << false;
    QTest::newRow("blank post time") << QByteArray("20150605091500") << QByteArray("    ") << false;
    QTest::newRow("post time 0000") << QByteArray("20150605091500") << QByteArray("0000") << false;
    QTest::newRow("day after") << QByteArray("20150606091500") << QByteArray("1000") << false;
}

void TestSchedule::fetchListWindow()
{
    QFETCH(QByteArray, now);
    QFETCH(QByteArray, postTime);
    QFETCH(bool, listed);

    // One race goes in, so the list holds one entry inside the window and none outside it.
    const QByteArrayList list = buildOddsFetchList(at(now), {race("2015060544070301", postTime)});
    QCOMPARE(list.size(), listed ? 1 : 0);
}

void TestSchedule::fetchListEntries()
{
    QList<QByteArray> races;
    // Race r posts r × 30 minutes after 10:00, written as hhmm; for example r = 3 gives 1000 + 100
    // + 30 = 1130.
    for (int r = 1; r <= 12; ++r)
        races.append(race(QByteArray("20150605440703" + QByteArray::number(r).rightJustified(2, '0')),
                          QByteArray::number(1000 + r * 30 / 60 * 100 + r * 30 % 60)));
    // This record is inserted at index 2 with a 20:00 post but without the value at 882 that
    // race() sets. It does not appear in the list, and races 3 to 12 now sit at indices 3 to 12.
    races.insert(2, RecordBuilder::race().raceKey("2015060544070300").at(874, "2000").build());

    const QByteArrayList list = buildOddsFetchList(at("20150605103000"), races);
    // Race 1 (10:30) is still covered, race 0 is skipped, and the index is the
    // position in the race list.
    QCOMPARE(list.size(), 12);
    // Each entry is the 16-character key followed by the race index twice, each right-justified to
    // two characters, so index 12 leaves no spaces.
    QCOMPARE(list.first(), QByteArray("2015060544070301 0 0"));
    QCOMPARE(list.at(1), QByteArray("2015060544070302 1 1"));
    QCOMPARE(list.at(2), QByteArray("2015060544070303 3 3"));
    QCOMPARE(list.last(), QByteArray("20150605440703121212"));
    QCOMPARE(entryRaceKey(list.last()), QByteArray("2015060544070312"));
    QCOMPARE(entryRaceIndex(list.last()), 12);
    QCOMPARE(entryRaceIndex(list.first()), 0);

    // At 10:45 race 1 (10:30) has reached post + 15 minutes and drops, so race 2 leads with its
    // index 1 unchanged.
    QCOMPARE(buildOddsFetchList(at("20150605104500"), races).first(), QByteArray("2015060544070302 1 1"));
}

void TestSchedule::resultsAndChangeWindows_data()
{
    QTest::addColumn<QByteArray>("now");
    QTest::addColumn<QByteArray>("firstPost");
    QTest::addColumn<QByteArray>("lastPost");
    QTest::addColumn<int>("autoRdataGet");
    QTest::addColumn<bool>("results");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<bool>("hourly"); // the hourly re-arm of the odds check

    const QByteArray day = "1640";
    // With first post 10:40 and interval 10, results are due from later than 10:00 and changes
    // from later than 09:30. With a last post of 16:40, results and the hourly re-arm end at
    // 18:00.
    QTest::newRow("07:59") << QByteArray("0759") << QByteArray("1040") << day << 10 << false << false << false;
    QTest::newRow("09:30") << QByteArray("0930") << QByteArray("1040") << day << 10 << false << false << true;
    QTest::newRow("09:31") << QByteArray("0931") << QByteArray("1040") << day << 10 << false << true << true;
    QTest::newRow("10:00") << QByteArray("1000") << QByteArray("1040") << day << 10 << false << true << true;
    QTest::newRow("10:01") << QByteArray("1001") << QByteArray("1040") << day << 10 << true << true << true;
    QTest::newRow("18:00") << QByteArray("1800") << QByteArray("1040") << day << 10 << true << true << true;
    QTest::newRow("18:01") << QByteArray("1801") << QByteArray("1040") << day << 10 << false << true << false;
    // With interval 20 the results start moves earlier, so 09:51 is already due.
    QTest::newRow("interval 20") << QByteArray("0951") << QByteArray("1040") << day << 20 << true << true << true;
    // A blank first post drops the start bound of results and changes, but the hourly re-arm is
    // still off at 07:00.
    QTest::newRow("blank first post") << QByteArray("0700") << QByteArray("    ") << day << 10 << true << true
                                      << false;
    // A night meeting: both windows run to the last post plus an hour.
    QTest::newRow("night 18:01") << QByteArray("1801") << QByteArray("1445") << QByteArray("2050") << 10 << true
                                 << true << true;
    QTest::newRow("night 21:50") << QByteArray("2150") << QByteArray("1445") << QByteArray("2050") << 10 << true
                                 << true << true;
    QTest::newRow("night 21:51") << QByteArray("2151") << QByteArray("1445") << QByteArray("2050") << 10 << false
                                 << true << false;
    // A last post of 17:30 moves the end from 18:00 to 18:30, so 18:01 is still due.
    QTest::newRow("last post 17:30") << QByteArray("1801") << QByteArray("1040") << QByteArray("1730") << 10
                                     << true << true << true;
    // With a blank last post the end stays at 18:00.
    QTest::newRow("blank last post") << QByteArray("1801") << QByteArray("1040") << QByteArray("    ") << 10
                                     << false << true << false;
}

// While a race of the day lacks its results, the results are fetched past
// the window's end, never before its start.
void TestSchedule::resultsOutstanding_data()
{
    QTest::addColumn<QByteArray>("now");
    QTest::addColumn<bool>("outstanding");
    QTest::addColumn<bool>("results");

    // The window is fixed by first post 10:40, last post 16:40 and interval 10, so it runs from
    // later than 10:00 through 18:00.
    QTest::newRow("18:01, all in") << QByteArray("1801") << false << false;
    QTest::newRow("18:01, outstanding") << QByteArray("1801") << true << true;
    QTest::newRow("23:50, outstanding") << QByteArray("2350") << true << true;
    QTest::newRow("09:30, outstanding") << QByteArray("0930") << true << false;
    QTest::newRow("10:01, all in") << QByteArray("1001") << false << true;
}

void TestSchedule::resultsOutstanding()
{
    QFETCH(QByteArray, now);
    QFETCH(bool, outstanding);
    QFETCH(bool, results);
    QCOMPARE(resultsFetchDue(now, "1040", "1640", 10, outstanding), results);
}

void TestSchedule::resultsAndChangeWindows()
{
    QFETCH(QByteArray, now);
    QFETCH(QByteArray, firstPost);
    QFETCH(QByteArray, lastPost);
    QFETCH(int, autoRdataGet);
    QFETCH(bool, results);
    QFETCH(bool, changes);
    QFETCH(bool, hourly);

    // Passes false for outstanding, so only the window decides whether results are due.
    QCOMPARE(resultsFetchDue(now, firstPost, lastPost, autoRdataGet, false), results);
    QCOMPARE(changeFetchDue(now, firstPost, autoRdataGet), changes);
    QCOMPARE(hourlyOddsCheckDue(now, lastPost), hourly);
}

void TestSchedule::countdown_data()
{
    QTest::addColumn<QByteArray>("now");
    QTest::addColumn<QByteArray>("postTime");
    QTest::addColumn<QString>("text");

    // The text is hh:mm:ss until the post, and hours do not wrap at 24, so 08:00 the day before a
    // 10:00 post shows 26:00:00.
    QTest::newRow("an hour ahead") << QByteArray("20150605090000") << QByteArray("1000") << QStringLiteral("01:00:00");
    QTest::newRow("seconds") << QByteArray("20150605095858") << QByteArray("1000") << QStringLiteral("00:01:02");
    // From the post second onward, the fixed started text replaces the countdown.
    QTest::newRow("at the post") << QByteArray("20150605100000") << QByteArray("1000") << QStringLiteral("発走済み");
    QTest::newRow("after the post") << QByteArray("20150605100001") << QByteArray("1000") << QStringLiteral("発走済み");
    QTest::newRow("the day before") << QByteArray("20150604080000") << QByteArray("1000") << QStringLiteral("26:00:00");
    // A blank post time, or an impossible one such as 2571, yields an empty string.
    QTest::newRow("blank post time") << QByteArray("20150605090000") << QByteArray("    ") << QString();
    QTest::newRow("not a time") << QByteArray("20150605090000") << QByteArray("2571") << QString();
}

void TestSchedule::countdown()
{
    QFETCH(QByteArray, now);
    QFETCH(QByteArray, postTime);
    QFETCH(QString, text);

    QCOMPARE(countdownText(at(now), race("2015060544070301", postTime)), text);
}

void TestSchedule::oddsCheck()
{
    QCOMPARE(checkAutoOdds(false, false, false), OddsCheck::NoRaceDay);
    // The second argument's NotToday wins over the third's ProvisionalCard; only the arguments
    // true, true, false pass.
    QCOMPARE(checkAutoOdds(true, false, true), OddsCheck::NotToday);
    QCOMPARE(checkAutoOdds(true, true, true), OddsCheck::ProvisionalCard);
    QCOMPARE(checkAutoOdds(true, true, false), OddsCheck::Passed);
    // Passed carries no message to show.
    QVERIFY(oddsCheckMessage(OddsCheck::Passed).isEmpty());
    QCOMPARE(oddsCheckMessage(OddsCheck::NotToday), QStringLiteral("本日のﾃﾞｰﾀを読み込んでください。"));
    // The same calendar date counts as today up to 23:59:59, and midnight starts the next day.
    QVERIFY(isRaceDayToday("20150605", at("20150605235959")));
    QVERIFY(!isRaceDayToday("20150605", at("20150606000000")));
}

void TestSchedule::collectEnd_data()
{
    QTest::addColumn<QList<QByteArray>>("races");
    QTest::addColumn<QDateTime>("end");
    // The end is the latest post plus 15 minutes across all races, not the last race's: 16:10
    // gives 16:25 even though 14:25 is listed last.
    QTest::newRow("last post plus 15") << QList<QByteArray>{race("2015060544070301", "1540"),
                                                            race("2015060544070302", "1610"),
                                                            race("2015060544070303", "1425")}
                                       << at("20150605162500");
    // 23:50 + 15 minutes rolls over to 00:05 of the next day.
    QTest::newRow("a night race runs past midnight")
        << QList<QByteArray>{race("2015060544070301", "2350")} << at("20150606000500");
    QTest::newRow("0000, blank and invalid posts do not count")
        << QList<QByteArray>{race("2015060544070301", "1200"), race("2015060544070302", "0000"),
                             race("2015060544070303", "    "), race("2015060544070304", "2561")}
        << at("20150605121500");
    // With no usable post time the result is a default, invalid QDateTime.
    QTest::newRow("no race with a post time") << QList<QByteArray>{race("2015060544070301", "    ")} << QDateTime();
    QTest::newRow("no race") << QList<QByteArray>{} << QDateTime();
}

void TestSchedule::collectEnd()
{
    QFETCH(QList<QByteArray>, races);
    QFETCH(QDateTime, end);
    QCOMPARE(quorvex::collectEnd(races), end);
}

void TestSchedule::fetchLogLine_data()
{
    QTest::addColumn<FetchEvent>("event");
    QTest::addColumn<QString>("line");
    // Kind is left unset, and the line shows "odds"; fields are joined by tabs, and the time comes
    // from the clock passed in, 10:15:30.
    FetchEvent odds;
    odds.key = "2015060544070311";
    odds.read = 7;
    odds.stored = 2;
    odds.storedKinds = {QStringLiteral("O1"), QStringLiteral("O2")};
    QTest::newRow("stored") << odds << QStringLiteral("10:15:30\todds\t2015060544070311\tstored 2 O1,O2 (read 7)");
    // Copied from odds, so read 7 and stored 2 remain; the error text replaces the stored detail,
    // while the read count is still appended.
    FetchEvent failed = odds;
    failed.kind = FetchEvent::Kind::Results;
    failed.key = "20150605";
    failed.error = QStringLiteral("大井11R:ﾚｰｽ情報データ取得エラー");
    QTest::newRow("error") << failed
                           << QStringLiteral("10:15:30\tresults\t20150605\tエラー: 大井11R:ﾚｰｽ情報データ取得エラー (read 7)");
    // Nothing stored gives the "nothing new" detail, and a non-zero postTimesChanged appends its
    // count after the read count.
    FetchEvent changes;
    changes.kind = FetchEvent::Kind::Changes;
    changes.key = "20150605";
    changes.read = 4;
    changes.postTimesChanged = 2;
    QTest::newRow("nothing new") << changes
                                 << QStringLiteral("10:15:30\tchanges\t20150605\tnothing new (read 4) post times 2");
}

void TestSchedule::fetchLogLine()
{
    QFETCH(FetchEvent, event);
    QFETCH(QString, line);
    QCOMPARE(quorvex::fetchLogLine(at("20150605101530"), event), line);
}

// Runs under QCoreApplication, since no test here needs widgets.
QTEST_GUILESS_MAIN(TestSchedule)
#include "tst_schedule.moc"
