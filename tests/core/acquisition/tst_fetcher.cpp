/*
 * Tests the fetcher's odds, results and changes fetches against a scripted service, the plain-data
 * race day and a recording window, all taken from FetchParts. Each test scripts the service per
 * real-time cycle, keyed by dataspec and key, and calls one fetch. It then checks what reached the
 * record store on disk, the service calls made in order, the day operations triggered, the
 * window's events and statuses, and the error lines in the log. The clock is fixed at 09:45, so
 * every logged error carries "09:45:00", and the admission cases measure their spacing from that
 * fixed day.
 */
#include "acquisition/fetcher.h"

#include "acquisition/importer.h"
#include "acquisition/schedule.h"
#include "core/acquisition/acquisitionfakes.h"
#include "shell/clock.h"
#include "shell/errorlog.h"
#include "shell/tinigt.h"
#include "store/datafolder.h"
#include "store/recordfile.h"
#include "store/recordstore.h"
#include "support/recordbuilder.h"
#include "vocabulary/resultmessages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace quorvex;
using namespace quorvex::testing;

namespace {

// The race day as YYYYMMDD. It begins every race key, and it is the key of the day-wide results
// (0B12) and changes (0B14) cycles.
const char *const kDay = "20150605";

QByteArray key(int race)
{
    // Sixteen bytes: the day, "440703" and the race number padded to two digits. For example,
    // key(2) is "2015060544070302", the key seen in the expected NVRTOpen calls.
    return QByteArray("20150605440703") + QByteArray::number(race).rightJustified(2, '0');
}

QByteArray raceRecord(int race, const char *postTime)
{
    // The post time goes at offset 874, the field that the changes tests read back with field(…,
    // 874, 4).
    return RecordBuilder::race().raceKey(key(race).constData()).at(874, postTime).at(882, "12").build();
}

QByteArray odds(const char *kind, int race, const char *mmddhhmm)
{
    // kind selects the odds record layout. announced is MMDDhhmm, the time the admission rules
    // compare against post time and the previous snapshot.
    return RecordBuilder::odds(kind).raceKey(key(race).constData()).announced(mmddhhmm).build();
}

QByteArray entry(int race, int index)
{
    // Padded to width 2 with spaces, so index 1 gives " 1".
    const QByteArray i = QByteArray::number(index).rightJustified(2, ' ');
    // The index appears twice after the key; entry(2, 1) is "2015060544070302 1 1". Tests pass the
    // race's position in day.raceRecords, and that position comes back in day.reloaded.
    return key(race) + i + i;
}

} // namespace

// One race day at Ohi (44), races 1-3 at 10:00, 10:30, 11:00, race 1 shown.
class FetchFixture : public FetchParts
{
public:
    // Built last in the constructor, once the day it points at is filled in.
    std::unique_ptr<Fetcher> fetcher;

    FetchFixture() : FetchParts(QDateTime(QDate(2015, 6, 5), QTime(9, 45)))
    {
        log.writeStart();
        day.day = kDay;
        // List index is race minus one: race 2 at index 1, with post 10:30.
        day.raceRecords = {raceRecord(1, "1000"), raceRecord(2, "1030"), raceRecord(3, "1100")};
        // Race 1 is shown, so a fetch that touches race 1 also calls refreshShownRace; fetches of
        // other races only reload.
        day.shown = 0;
        fetcher = std::make_unique<Fetcher>(link, store, settings, log, day, sink, cancel);
    }

    QString oddsPath(int race, const char *kind) const
    {
        // mid(8) drops the date from the key, leaving the venue and race part that the odds file
        // name is built from.
        return folder.oddsFile(kDay, key(race).mid(8), kind);
    }
    int snapshots(int race, const char *kind) const
    {
        const auto file = RecordFile::open(oddsPath(race, kind), RecordBuilder::recordSizeOf(kind));
        // -1 means the file could not be opened, that is, nothing was ever written. This keeps "no
        // file" apart from a file with zero records.
        return file ? file->count() : -1;
    }
    QStringList errorLines() const
    {
        QStringList errors;
        for (const QString &line : log.lines()) {
            // Error and STOP-error lines both begin with this bracket; other log lines are left
            // out.
            if (line.startsWith(QStringLiteral("【")))
                errors << line;
        }
        return errors;
    }
};

class TestFetcher final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oddsStoresEachKind_data();
    void oddsStoresEachKind();
    void admissionThroughTheFetch_data();
    void admissionThroughTheFetch();
    void failuresEndOnlyTheirRace();
    void refusedDefaultTimeGoesToTheStatusText();
    void nothingReadWhileBusyOrCancelled_data();
    void nothingReadWhileBusyOrCancelled();
    void laterFetchesReadAfterACancelledImport_data();
    void laterFetchesReadAfterACancelledImport();
    void cancelStopsTheFetchReadingAtThatMoment();
    void storeFailureEndsItsRace();
    void refusedRecordsAreLoggedAndSkipped();
    void unreadableReloadEndsOnlyItsRace();
    void badResultRecordSkipsOnlyItself();
    void tooLongRecordSkipsOnlyItself();
    void changesReachTheRaceWithTheirKey();
    void secondFetchDuringAFetchIsRefused();
    void innerFetchLeavesTheOuterFetchsSettings();
    void results_data();
    void results();
    void resultsOpenFailure();
    void changesAreApplied();
};

void TestFetcher::oddsStoresEachKind_data()
{
    QTest::addColumn<bool>("skipTrifecta");
    QTest::newRow("all kinds") << false;
    QTest::newRow("trifecta not fetched") << true;
}

void TestFetcher::oddsStoresEachKind()
{
    QFETCH(bool, skipTrifecta);
    FetchFixture f;
    f.settings.write(kNotGetTrifectaOdds, skipTrifecta);
    QList<ReadStep> reads;
    for (const char *kind : {"O1", "O2", "O3", "O4", "O5", "O6", "OA"})
        reads << ReadStep::rec(odds(kind, 2, "06050945"));
    // Two more reads follow: a race record, which is not odds, and an O1 record built with data
    // kind '9'. The O1 snapshot count still ends at 1.
    reads << ReadStep::rec(RecordBuilder::race().raceKey(key(2).constData()).build()) // not odds: dropped
          << ReadStep::rec(RecordBuilder::odds("O1", '9').raceKey(key(2).constData()).announced("06050946").build());
    // Open code 0 and the read list. Once the list is used up, NVRead answers 0, which ends the
    // read loop.
    f.link.cycle("0B30", key(2)) = {0, reads};

    QVERIFY(f.fetcher->fetchOdds({entry(2, 1)}));

    for (const char *kind : {"O1", "O2", "O3", "O4", "O5", "OA"})
        QCOMPARE(f.snapshots(2, kind), 1);
    QCOMPARE(f.snapshots(2, "O6"), skipTrifecta ? -1 : 1);
    // Nine scripted records plus a tenth NVRead that answers 0 once the script is spent make ten
    // reads, followed by one close.
    QCOMPARE(f.link.calls,
             QStringList({QStringLiteral("NVRTOpen 0B30 2015060544070302")}) + QStringList(10, QStringLiteral("NVRead"))
                 + QStringList({QStringLiteral("NVClose")}));
    QCOMPARE(f.day.reloaded, QList<int>({1}));
    QCOMPARE(f.day.refreshes, 0); // race 1 is shown, race 2 was fetched
    // The progress text for the race is shown, then cleared with an empty string when the fetch
    // ends.
    QCOMPARE(f.sink.statuses, QStringList({QStringLiteral("大井 2R ｵｯｽﾞ取得中"), QString()}));
    QCOMPARE(f.sink.events.size(), 1);
    // With trifecta skipped, O6 is never written (snapshots -1), so six kinds count as stored
    // instead of seven.
    QCOMPARE(f.sink.events.first().stored, skipTrifecta ? 6 : 7);
    QVERIFY(f.errorLines().isEmpty());
}

void TestFetcher::admissionThroughTheFetch_data()
{
    QTest::addColumn<int>("race");
    QTest::addColumn<QByteArray>("announced");
    QTest::addColumn<int>("lines");

    // The last stored snapshot is 09:40; S = 10, T = 15.
    QTest::newRow("15 minutes before post, 5 after the last") << 1 << QByteArray("06050945") << 1;
    // Traced with a last snapshot at 09:40. Race 1 posts at 10:00, so 09:45 is 15 minutes before
    // post and only 5 after the last snapshot, and it is not stored. At 09:46 the race is within
    // 15 minutes of post, so it is stored. Race 3 posts at 11:00: 09:50 is 10 minutes after the
    // last snapshot and is stored, while 09:49 is 9 minutes after and is not.
    QTest::newRow("14 minutes before post") << 1 << QByteArray("06050946") << 2;
    QTest::newRow("spacing reached") << 3 << QByteArray("06050950") << 2;
    QTest::newRow("spacing not reached far from post") << 3 << QByteArray("06050949") << 1;
    QTest::newRow("same minute right before post") << 1 << QByteArray("06050940") << 1;
    QTest::newRow("race not in the table: spacing decides") << 7 << QByteArray("06050946") << 1;
}

void TestFetcher::admissionThroughTheFetch()
{
    QFETCH(int, race);
    QFETCH(QByteArray, announced);
    QFETCH(int, lines);
    FetchFixture f;
    // The first fetch stores the 09:40 baseline that the second record is judged against.
    f.link.cycle("0B30", key(race)) = {0, {ReadStep::rec(odds("O1", race, "06050940"))}};
    QVERIFY(f.fetcher->fetchOdds({entry(race, 0)}));
    QCOMPARE(f.snapshots(race, "O1"), 1);

    // The cycle is scripted again because each open copies its reads and the first fetch used them
    // up.
    f.link.cycle("0B30", key(race)) = {0, {ReadStep::rec(odds("O1", race, announced.constData()))}};
    QVERIFY(f.fetcher->fetchOdds({entry(race, 0)}));
    QCOMPARE(f.snapshots(race, "O1"), lines);
}

void TestFetcher::failuresEndOnlyTheirRace()
{
    FetchFixture f;
    f.settings.write(kPlaySoundError, true); // muted: logged, no beep
    // Race 1's open fails, so no reads happen for it.
    f.link.cycle("0B30", key(1)) = {-502, {}};
    // Race 2: O1 is stored and -3 passes with no error line. -402 is logged and ends the race, so
    // the O2 record behind it is never stored.
    f.link.cycle("0B30", key(2)) = {0, {ReadStep::rec(odds("O1", 2, "06050945")), ReadStep::result(-3),
                                               ReadStep::result(-402), ReadStep::rec(odds("O2", 2, "06050945"))}};
    // Race 3's first read throws inside the service, which is logged as a STOP error carrying the
    // exception text.
    f.link.cycle("0B30", key(3)) = {0, {ReadStep::exception()}};
    f.link.cycle("0B30", key(4)) = {0, {ReadStep::rec(odds("O1", 4, "06050945"))}};
    // Race 4 needs a record at list index 3 to match entry(4, 3).
    f.day.raceRecords << raceRecord(4, "1130");

    QVERIFY(f.fetcher->fetchOdds({entry(1, 0), entry(2, 1), entry(3, 2), entry(4, 3)}));

    // Errors are prefixed with the venue and race label of the race being fetched.
    const QString openFailure = QStringLiteral("大井 1R:") + nvResultMessage(QStringLiteral("NVRTOpen"), -502);
    const QString readFailure = nvResultMessage(QStringLiteral("NVRead"), -402);
    QCOMPARE(f.errorLines(), QStringList({QStringLiteral("【エラー】09:45:00：") + openFailure,
                                          QStringLiteral("【エラー】09:45:00：") + readFailure,
                                          QStringLiteral("【STOPエラー】09:45:00：大井 3R:service failure")}));
    QCOMPARE(f.sink.beeps, 0);
    QCOMPARE(f.snapshots(1, "O1"), -1);
    QCOMPARE(f.snapshots(2, "O1"), 1);
    QCOMPARE(f.snapshots(2, "O2"), -1);
    QCOMPARE(f.snapshots(4, "O1"), 1);
    // Every race is reloaded, including those whose open, read or service call failed.
    QCOMPARE(f.day.reloaded, QList<int>({0, 1, 2, 3}));
    QCOMPARE(f.day.refreshes, 1);
    // The close is issued even after the failed open of race 1.
    QCOMPARE(f.link.count(QStringLiteral("NVClose")), 4); // once per race
    QCOMPARE(f.sink.events.at(0).error, openFailure);
    QCOMPARE(f.sink.events.at(1).error, readFailure);
    // Race 4, fetched after all the failures, reports no error.
    QVERIFY(f.sink.events.at(3).error.isEmpty());
    QVERIFY(f.fetcher->statusText().isEmpty());

    // Unmuted, the open failure beeps.
    f.settings.write(kPlaySoundError, false);
    // kPlaySoundError is now false, so the same open failure beeps once.
    QVERIFY(f.fetcher->fetchOdds({entry(1, 0)}));
    QCOMPARE(f.sink.beeps, 1);
}

// The race shown is selected again after the fetch; when its default time
// is refused, the refusal is told in the status text, never in a box.
void TestFetcher::refusedDefaultTimeGoesToTheStatusText()
{
    FetchFixture f;
    const QString refusal = QStringLiteral("最新時刻より後の時刻を選択することはできません。");
    // The day answers every refresh of the shown race with this refusal text.
    f.day.refreshRefusal = refusal;
    f.link.cycle("0B30", key(1)) = {0, {ReadStep::rec(odds("O1", 1, "06050945"))}};
    QVERIFY(f.fetcher->fetchOdds({entry(1, 0)}));
    QCOMPARE(f.day.refreshes, 1);
    QCOMPARE(f.fetcher->statusText(), refusal);
    QCOMPARE(f.sink.statuses.last(), refusal);
    QVERIFY(f.sink.messages.isEmpty());
    QVERIFY(f.errorLines().isEmpty());
}

void TestFetcher::nothingReadWhileBusyOrCancelled_data()
{
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("time-series view computing") << true << false;
    QTest::newRow("import cancelled") << false << true;
}

void TestFetcher::nothingReadWhileBusyOrCancelled()
{
    QFETCH(bool, busy);
    QFETCH(bool, cancelled);
    FetchFixture f;
    f.day.computing = busy;
    f.cancel.set = cancelled;
    // A record is available, so anything that stops the read comes from the busy or cancel check.
    f.link.cycle("0B30", key(1)) = {0, {ReadStep::rec(odds("O1", 1, "06050945"))}};

    QVERIFY(f.fetcher->fetchOdds({entry(1, 0)}));

    // The cycle is opened and closed with no NVRead in between, yet the race is still reloaded.
    QCOMPARE(f.link.calls, QStringList({QStringLiteral("NVRTOpen 0B30 2015060544070301"), QStringLiteral("NVClose")}));
    QCOMPARE(f.snapshots(1, "O1"), -1);
    QCOMPARE(f.day.reloaded, QList<int>({0}));
}

void TestFetcher::laterFetchesReadAfterACancelledImport_data()
{
    QTest::addColumn<SetupImport::State>("cancelWhile");
    QTest::newRow("no import running") << SetupImport::State::Idle;
    QTest::newRow("import downloading") << SetupImport::State::Downloading;
    QTest::newRow("import reading") << SetupImport::State::Reading;
}

void TestFetcher::laterFetchesReadAfterACancelledImport()
{
    QFETCH(SetupImport::State, cancelWhile);
    FetchFixture f;
    ImportObserver silent;
    std::function<void()> onYield;
    SetupImport import(f.link, f.store, f.settings, f.cancel, silent, [&] {
        if (onYield)
            onYield();
    });
    // The setup import's open reports two files to read.
    f.link.readCount = 2;
    // Each answer is -1.
    f.link.storedReads = {ReadStep::result(-1), ReadStep::result(-1)};
    const QDateTime from(QDate(2015, 6, 5), QTime(9, 0));

    switch (cancelWhile) {
    case SetupImport::State::Idle:
        import.cancel();
        break;
    case SetupImport::State::Downloading:
        // Two downloads are reported; NVStatus keeps answering 1, so the import stays in the
        // downloading state.
        f.link.downloadCount = 2;
        f.link.statusAnswers = {1};
        QCOMPARE(import.start(from), SetupImport::State::Downloading);
        import.cancel();
        break;
    case SetupImport::State::Reading:
        // The user confirms the cancel after the first file.
        onYield = [&] {
            // The guard on cancel.set keeps a second yield from cancelling again while the first
            // cancel is being handled.
            if (f.link.count(QStringLiteral("NVRead")) == 1 && !f.cancel.set)
                import.cancel();
        };
        QCOMPARE(import.start(from), SetupImport::State::Idle);
        QCOMPARE(f.link.count(QStringLiteral("NVRead")), 1); // the import's own loop stopped
        QCOMPARE(f.link.calls.last(), QStringLiteral("NVClose"));
        break;
    }
    // In every case one cancel is counted and the flag ends clear, so the later fetch reads
    // normally.
    QCOMPARE(f.cancel.cancels, 1u);
    QVERIFY(!f.cancel.set);

    f.link.cycle("0B30", key(1)) = {0, {ReadStep::rec(odds("O1", 1, "06050945"))}};
    QVERIFY(f.fetcher->fetchOdds({entry(1, 0)}));
    QCOMPARE(f.snapshots(1, "O1"), 1);
}

void TestFetcher::cancelStopsTheFetchReadingAtThatMoment()
{
    FetchFixture f;
    ImportObserver silent;
    SetupImport import(f.link, f.store, f.settings, f.cancel, silent);
    f.link.cycle("0B30", key(1)) = {
        0, {ReadStep::rec(odds("O1", 1, "06050945")), ReadStep::rec(odds("O1", 1, "06050946"))}};
    // The import window's cancel, answered while the fetch lets events
    // through after its first record.
    Fetcher fetcher(f.link, f.store, f.settings, f.log, f.day, f.sink, f.cancel, [&] {
        // The hook runs inside this fetcher's read loop. It cancels once after the first NVRead.
        if (f.link.count(QStringLiteral("NVRead")) == 1 && f.cancel.cancels == 0)
            import.cancel();
    });

    QVERIFY(fetcher.fetchOdds({entry(1, 0)}));

    // The second scripted record is never read, but the first one is stored, with no error and the
    // flag cleared.
    QCOMPARE(f.link.count(QStringLiteral("NVRead")), 1);
    QCOMPARE(f.snapshots(1, "O1"), 1);
    QVERIFY(f.errorLines().isEmpty());
    QVERIFY(!f.cancel.set);
}

void TestFetcher::storeFailureEndsItsRace()
{
    FetchFixture f;
    // A plain file where the day's snapshot folder belongs: nothing can be written.
    QFile blocker(f.folder.raceDayFolder(kDay));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.write("keep");
    blocker.close();
    f.link.cycle("0B30", key(1)) = {0, {ReadStep::rec(odds("O1", 1, "06050945")), ReadStep::rec(odds("O2", 1, "06050945"))}};
    f.link.cycle("0B30", key(2)) = {0, {ReadStep::rec(odds("O1", 2, "06050945"))}};

    // A store failure makes the fetch return false, unlike service failures, after which it still
    // returns true.
    QVERIFY(!f.fetcher->fetchOdds({entry(1, 0), entry(2, 1)}));

    // The first failure ends race 1's loop; race 2 is still tried.
    QCOMPARE(f.link.count(QStringLiteral("NVRTOpen")), 2);
    // One read per race: the first failed store ends each race, so race 1's O2 record is never
    // read.
    QCOMPARE(f.link.count(QStringLiteral("NVRead")), 2);
    QVERIFY(!f.link.isOpen());
    // Both races log their store failure.
    QCOMPARE(f.errorLines().size(), 2);
    QVERIFY(f.errorLines().first().startsWith(QStringLiteral("【エラー】09:45:00：大井 1R:")));
    QVERIFY(!f.fetcher->statusText().isEmpty()); // the failure stays visible
    QVERIFY(blocker.open(QIODevice::ReadOnly));
    // The blocking file is left untouched.
    QCOMPARE(blocker.readAll(), QByteArray("keep"));
}

void TestFetcher::refusedRecordsAreLoggedAndSkipped()
{
    FetchFixture f;
    // Letters in a field at offset 46 that should hold digits.
    const QByteArray letters = RecordBuilder::odds("O1").raceKey(key(1).constData()).announced("06050945")
                                   .at(46, "12a4").build();
    // The time is 99:99, which is not a valid time.
    const QByteArray badTime = odds("O2", 1, "06059999");
    // Cut to 2000 bytes and ended with CRLF, so it is shorter than the O3 layout.
    const QByteArray shortRecord = odds("O3", 1, "06050945").left(2000) + "\r\n";
    f.link.cycle("0B30", key(1)) = {0, {ReadStep::rec(letters), ReadStep::rec(badTime), ReadStep::rec(shortRecord),
                                        ReadStep::rec(odds("O4", 1, "06050945"))}};
    f.link.cycle("0B30", key(2)) = {0, {ReadStep::rec(odds("O1", 2, "06050945"))}};

    QVERIFY(f.fetcher->fetchOdds({entry(1, 0), entry(2, 1)}));

    const QStringList errors = f.errorLines();
    QCOMPARE(errors.size(), 3);
    for (const QString &line : errors)
        QVERIFY2(line.startsWith(QStringLiteral("【エラー】09:45:00：大井 1R:")), qPrintable(line));
    // Each error line quotes the offending value, or the short record's length.
    QVERIFY(errors.at(0).contains(QStringLiteral("12a4")));
    QVERIFY(errors.at(1).contains(QStringLiteral("9999")));
    QVERIFY(errors.at(2).contains(QStringLiteral("2000")));
    QCOMPARE(f.sink.events.at(0).refused, 3);
    QCOMPARE(f.snapshots(1, "O1"), -1);
    // O4, read after the three refused records, is still stored.
    QCOMPARE(f.snapshots(1, "O4"), 1);
    QCOMPARE(f.snapshots(2, "O1"), 1);
}

void TestFetcher::unreadableReloadEndsOnlyItsRace()
{
    FetchFixture f;
    f.link.cycle("0B30", key(1)) = {0, {ReadStep::rec(odds("O1", 1, "06050945"))}};
    f.link.cycle("0B30", key(2)) = {0, {ReadStep::rec(odds("O1", 2, "06050945"))}};
    f.day.onReload = [](int race) {
        // Only the reload of list index 0 throws; the exception text becomes race 1's error.
        if (race == 0)
            throw std::runtime_error("オッズファイルを読めません");
    };

    QVERIFY(f.fetcher->fetchOdds({entry(1, 0), entry(2, 1)}));

    QCOMPARE(f.day.reloaded, QList<int>({0, 1}));
    // Race 2 is still fetched and stored after race 1's reload failed.
    QCOMPARE(f.snapshots(2, "O1"), 1);
    QCOMPARE(f.errorLines(), QStringList({QStringLiteral("【エラー】09:45:00：大井 1R:オッズファイルを読めません")}));
    QCOMPARE(f.sink.events.at(0).error, QStringLiteral("大井 1R:オッズファイルを読めません"));
    QVERIFY(f.sink.events.at(1).error.isEmpty());
}

void TestFetcher::secondFetchDuringAFetchIsRefused()
{
    FetchFixture f;
    f.link.cycle("0B30", key(1)) = {0, {ReadStep::rec(odds("O1", 1, "06050945"))}};
    f.link.cycle("0B30", key(2)) = {0, {ReadStep::rec(odds("O1", 2, "06050945"))}};
    bool started = false;
    f.link.onRead = [&] {
        if (!started) {
            started = true; // a timer firing inside the read loop
            // The inner fetch starts while race 1's cycle is open. Its NVRTOpen answers -202 and
            // is logged against race 2, and its return value is ignored.
            f.fetcher->fetchOdds({entry(2, 1)});
        }
    };

    QVERIFY(f.fetcher->fetchOdds({entry(1, 0)}));

    QCOMPARE(f.errorLines(), QStringList({QStringLiteral("【エラー】09:45:00：大井 2R:")
                                          + nvResultMessage(QStringLiteral("NVRTOpen"), -202)}));
    QCOMPARE(f.snapshots(1, "O1"), 1);
    QCOMPARE(f.snapshots(2, "O1"), -1);
}

// A fetch started inside another reads the settings as they are then; the
// outer fetch goes on with those it started with.
void TestFetcher::innerFetchLeavesTheOuterFetchsSettings()
{
    FetchFixture f;
    f.link.cycle("0B30", key(1)) = {0, {ReadStep::rec(odds("O1", 1, "06050945")), ReadStep::rec(odds("O6", 1, "06050945"))}};
    bool started = false;
    f.link.onRead = [&] {
        if (!started) {
            started = true;
            // The setting is changed inside the outer fetch; the inner open is refused with -202
            // anyway, since the outer cycle is still open.
            f.settings.write(kNotGetTrifectaOdds, true);
            f.fetcher->fetchOdds({entry(2, 1)});
        }
    };

    f.fetcher->fetchOdds({entry(1, 0)});

    QCOMPARE(f.snapshots(1, "O1"), 1);
    // O6 is still stored because the outer fetch keeps the trifecta setting it read when it
    // started.
    QCOMPARE(f.snapshots(1, "O6"), 1);
}

void TestFetcher::results_data()
{
    QTest::addColumn<bool>("imported");
    QTest::addColumn<bool>("silent");
    QTest::newRow("imported day, silent") << true << true;
    QTest::newRow("day never imported, by the button") << false << false;
}

void TestFetcher::results()
{
    QFETCH(bool, imported);
    QFETCH(bool, silent);
    FetchFixture f;
    const QString dayName = DataFolder::dayName(kDay);
    if (imported) {
        // Only an imported day has race and runner files for the results cycle to update.
        f.store.storeRace(raceRecord(1, "1000"), true);
        f.store.storeRunner(RecordBuilder::runner().raceKey(key(1).constData()).at(29, "03").build(), true);
    }
    const QByteArray finalRace = RecordBuilder::race().raceKey(key(1).constData()).at(874, "1000").at(882, "12")
                                     .at(900, "FINAL").build();
    const QByteArray runner = RecordBuilder::runner().raceKey(key(1).constData()).at(29, "03").at(100, "1ST").build();
    const QByteArray payout = RecordBuilder::payout().created("20150605").raceKey(key(1).constData()).build();
    // The results cycle is opened with the day as its key and delivers the final race, one runner
    // and the payouts.
    f.link.cycle("0B12", kDay) = {0, {ReadStep::rec(finalRace), ReadStep::rec(runner), ReadStep::rec(payout)}};

    QVERIFY(f.fetcher->fetchResults(silent));

    const auto payouts = RecordFile::open(f.folder.payoutFile(dayName), 719);
    QVERIFY(payouts);
    QCOMPARE(payouts->readAll(), QList<QByteArray>({payout})); // as delivered
    const auto races = RecordFile::open(f.folder.raceDayFile(dayName), 1272);
    const auto runners = RecordFile::open(f.folder.runnerFile(dayName, "44"), 555);
    // On a day never imported, no race or runner file is created; only the payouts are kept.
    QCOMPARE(bool(races), imported);
    QCOMPARE(bool(runners), imported);
    if (imported) {
        QCOMPARE(field(races->record(0), 900, 5), QByteArrayView("FINAL"));
        QCOMPARE(runners->record(2), runner);
    }
    QCOMPARE(f.day.resultReloads, 1);
    QCOMPARE(f.sink.beeps, silent ? 0 : 1); // the successful close
    // The three records count as stored only where their files exist, otherwise only the payout
    // counts.
    QCOMPARE(f.sink.events.first().stored, imported ? 3 : 1);

    // Without a race shown nothing happens.
    f.day.shown = -1;
    f.link.calls.clear();
    QVERIFY(f.fetcher->fetchResults(true));
    QVERIFY(f.link.calls.isEmpty());
}

void TestFetcher::resultsOpenFailure()
{
    FetchFixture f;
    // The error label comes from the shown race, here race 2 at index 1.
    f.day.shown = 1;
    f.settings.write(kPlaySoundError, true); // the results beeps ignore the mute option
    f.link.cycle("0B12", kDay) = {-504, {}};

    QVERIFY(f.fetcher->fetchResults(false));

    // The label is followed by the results-failure text and the service's message for the open
    // code.
    QCOMPARE(f.errorLines(), QStringList({QStringLiteral("【エラー】09:45:00：大井 2R:ﾚｰｽ情報データ取得エラー：")
                                          + nvResultMessage(QStringLiteral("NVRTOpen"), -504)}));
    // Two beeps, one for the failure and one for the close, even though the error sound is muted.
    QCOMPARE(f.sink.beeps, 2); // the failure, then the close
    // The results are reloaded even after the failed open.
    QCOMPARE(f.day.resultReloads, 1);
}

void TestFetcher::changesAreApplied()
{
    FetchFixture f;
    const QString dayName = DataFolder::dayName(kDay);
    // The race-day file needs the races on disk for the notices to rewrite.
    for (const QByteArray &race : std::as_const(f.day.raceRecords))
        f.store.storeRace(race, true);
    auto notice = [](int race, const char *announced, const char *postTime) {
        return RecordBuilder::change().raceKey(key(race).constData()).announced(announced).at(36, postTime).build();
    };
    // Race 1 moves to 10:15; race 2's notice carries 0000.
    f.link.cycle("0B14", kDay) = {0, {ReadStep::rec(notice(1, "06050930", "1015")),
                                             ReadStep::rec(notice(2, "06050931", "0000"))}};

    QVERIFY(f.fetcher->fetchChanges());

    const auto races = RecordFile::open(f.folder.raceDayFile(dayName), 1272);
    QCOMPARE(field(races->record(0), 874, 4), QByteArrayView("1015"));
    // Both notices are written to the file, and both count as post-time changes.
    QCOMPARE(field(races->record(1), 874, 4), QByteArrayView("0000"));
    // Only race 1's change reaches the loaded day; the 0000 of race 2 is not applied there.
    QCOMPARE(f.day.postTimes, (QList<QPair<int, QByteArray>>{{0, "1015"}}));
    QCOMPARE(f.sink.events.first().postTimesChanged, 2);

    // A failed open is shown and logged, and the stored notices still apply.
    f.store.storeRace(raceRecord(1, "1000"), true);
    f.day.postTimes.clear();
    f.link.cycle("0B14", kDay) = {-502, {}};
    QVERIFY(f.fetcher->fetchChanges());
    const QString openFailure = QStringLiteral("大井 1R:開催速報データ取得エラー：")
                                + nvResultMessage(QStringLiteral("NVRTOpen"), -502);
    QVERIFY(f.sink.statuses.contains(openFailure));
    QCOMPARE(f.errorLines(), QStringList({QStringLiteral("【エラー】09:45:00：") + openFailure}));
    // Despite the failed open, race 1 gets 10:15 again from the notices already stored.
    QCOMPARE(f.day.postTimes, (QList<QPair<int, QByteArray>>{{0, "1015"}}));
}

void TestFetcher::badResultRecordSkipsOnlyItself()
{
    FetchFixture f;
    const QString dayName = DataFolder::dayName(kDay);
    const QByteArray payout1 = RecordBuilder::payout().created("20150605").raceKey(key(1).constData()).build();
    // A carriage return inside the record at offset 300.
    const QByteArray carriageReturn = RecordBuilder::payout().raceKey(key(2).constData()).at(300, "\r").build();
    // A race key that contains a parent-folder step.
    const QByteArray parentFolder = RecordBuilder::payout().raceKey("2015060544../.03").build();
    const QByteArray payout3 = RecordBuilder::payout().created("20150605").raceKey(key(3).constData()).build();
    f.link.cycle("0B12", kDay) = {0, {ReadStep::rec(payout1), ReadStep::rec(carriageReturn),
                                      ReadStep::rec(parentFolder), ReadStep::rec(payout3)}};

    QVERIFY(f.fetcher->fetchResults(true));

    const auto payouts = RecordFile::open(f.folder.payoutFile(dayName), 719);
    QVERIFY(payouts);
    // The two bad records are refused, each with one error line; the good payouts on either side
    // are kept in order.
    QCOMPARE(payouts->readAll(), QList<QByteArray>({payout1, payout3}));
    QCOMPARE(f.errorLines().size(), 2);
    QCOMPARE(f.sink.events.first().refused, 2);
    QCOMPARE(f.sink.events.first().stored, 2);
}

// A record longer than the buffer (-403), which the service skips, is that
// record's error: logged, and the race's other kinds are stored all the same.
void TestFetcher::tooLongRecordSkipsOnlyItself()
{
    FetchFixture f;
    f.link.cycle("0B30", key(2)) = {0, {ReadStep::rec(odds("O1", 2, "06050945")), ReadStep::result(-403),
                                        ReadStep::rec(odds("O2", 2, "06050945"))}};

    QVERIFY(f.fetcher->fetchOdds({entry(2, 1)}));

    QCOMPARE(f.snapshots(2, "O1"), 1);
    QCOMPARE(f.snapshots(2, "O2"), 1);
    const QStringList lines = f.errorLines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(nvResultMessage(QStringLiteral("NVRead"), -403)), qPrintable(lines.first()));
    // The error counts as one refused record, and the O2 after it is still stored.
    QCOMPARE(f.sink.events.first().refused, 1);
}

void TestFetcher::changesReachTheRaceWithTheirKey()
{
    FetchFixture f;
    // The race-day file holds a race the loaded list does not (added by a
    // results fetch): line numbers and list indexes differ.
    f.store.storeRace(RecordBuilder::race().raceKey("2015060543070301").at(874, "0930").at(882, "12").build(), true);
    for (const QByteArray &race : std::as_const(f.day.raceRecords))
        f.store.storeRace(race, true);
    f.link.cycle("0B14", kDay) = {0, {ReadStep::rec(RecordBuilder::change().raceKey(key(2).constData())
                                                        .announced("06050930").at(36, "1045").build())}};

    QVERIFY(f.fetcher->fetchChanges());

    // The notice for race 2 lands on list index 1, found by its key rather than its line in the
    // file.
    QCOMPARE(f.day.postTimes, (QList<QPair<int, QByteArray>>{{1, "1045"}}));
    // Race 3, next to it in the list, keeps its 11:00 post time.
    QCOMPARE(field(f.day.raceRecords.at(2), 874, 4), QByteArrayView("1100"));
}

QTEST_GUILESS_MAIN(TestFetcher)
#include "tst_fetcher.moc"
