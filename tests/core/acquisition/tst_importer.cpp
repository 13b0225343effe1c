/*
 * Tests SetupImport against ScriptedNvLink, which replays a scripted list of records and result
 * codes and keeps a list of the calls made to it. Each test builds an ImportFixture, scripts the
 * link's open, status and read answers, then calls start, and pollDownload while downloading. It
 * then checks what landed in the temporary data folder's race-day, runner and payout files, and
 * the import summary. It also checks the LastTime setting, the observer's texts and beeps, and the
 * last link call. The race, runner and payout helpers share one race key by default, so their
 * records belong to the same race and day unless a test passes others.
 */
#include "acquisition/importer.h"

#include "core/acquisition/acquisitionfakes.h"
#include "shell/clock.h"
#include "shell/errorlog.h"
#include "shell/tinigt.h"
#include "store/datafolder.h"
#include "store/recordfile.h"
#include "store/recordstore.h"
#include "raceview/raceday.h"
#include "support/recordbuilder.h"
#include "vocabulary/resultmessages.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvex;
using namespace quorvex::testing;

namespace {

// Joins the day, a fixed six-character part and the race number padded to two digits: ("20150605",
// 1) gives "2015060544070301", the same key the odds row spells out by hand.
QByteArray raceKey(const char *day, int race)
{
    return QByteArray(day) + "440703" + QByteArray::number(race).rightJustified(2, '0');
}

// A race record of the given day, race number and runner count, the count set at offset 882;
// filters_data shows that counts "00" and "19" and race number 0 are dropped.
RecordBuilder race(const char *day = "20150605", int race = 1, const char *runners = "12")
{
    return std::move(RecordBuilder::race().raceKey(raceKey(day, race).constData()).at(874, "1000").at(882, runners));
}

// A runner record with the horse number at offset 29; filters_data shows "18" is kept and "19" is
// dropped.
RecordBuilder runner(const char *day = "20150605", int race = 1, const char *horse = "03")
{
    return std::move(RecordBuilder::runner().raceKey(raceKey(day, race).constData()).at(29, horse));
}

// A payout record created "20150606", one day after the default race day; with a race day of
// "20150520" it is too early for a 5 June start.
RecordBuilder payout(const char *day = "20150605", int race = 1)
{
    return std::move(RecordBuilder::payout().created("20150606").raceKey(raceKey(day, race).constData()));
}

// Keeps every callback's text in call order so tests compare whole sequences; fromTime stays
// invalid until fromTimeChanged is called, which lastTimeKept uses to show LastTime was never
// advanced.
class RecordingObserver final : public ImportObserver
{
public:
    QStringList progress;
    QStringList records;
    QStringList messages;
    QStringList failures;
    int beeps = 0;
    QDateTime fromTime;

    void progressText(const QString &text) override { progress << text; }
    void recordText(const QString &text) override { records << text; }
    void beep() override { ++beeps; }
    void message(const QString &text) override { messages << text; }
    void failed(const QString &text) override { failures << text; }
    void fromTimeChanged(const QDateTime &at) override { fromTime = at; }
};

// Members are built in declaration order, so the temporary directory exists before the folder,
// store and settings that use its path, and import comes last, built from the link, store,
// settings, cancel flag and observer declared above it.
class ImportFixture
{
public:
    QTemporaryDir dir;
    DataFolder folder{dir.path()};
    RecordStore store{folder};
    TIniGT settings{TIniGT::pathIn(dir.path())};
    ScriptedNvLink link;
    CancelFlag cancel;
    RecordingObserver observer;
    std::function<void()> onYield; // the window processing events between records
    // The lambda looks at onYield on every call, so a test can install its hook after the fixture
    // is built, as lastTimeKept does.
    SetupImport import{link, store, settings, cancel, observer, [this] {
                           if (onYield)
                               onYield();
                       }};

    // Creates the data folders before anything is written, scripts one file to read and a last
    // stamp of "20150605180000", which completeImport sees saved as "2015/06/05 18:00:00".
    ImportFixture()
    {
        folder.ensureFolders();
        link.readCount = 1;
        link.lastStamp = QStringLiteral("20150605180000");
    }
    // Opens a record file with the given record length and reads every record; a file that does
    // not open gives an empty list, so files never written count as zero records.
    QList<QByteArray> records(const QString &path, int size) const
    {
        const auto file = RecordFile::open(path, size);
        return file ? file->readAll() : QList<QByteArray>();
    }
    QString day(const char *yyyymmdd = "20150605") const { return DataFolder::dayName(yyyymmdd); }
};

// Start time for most tests; completeImport shows it passed to the open as "20150605090000".
const QDateTime kFrom(QDate(2015, 6, 5), QTime(9, 0));

} // namespace


class TestImporter final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filters_data();
    void filters();
    void completeImport();
    void lastTimeKept_data();
    void lastTimeKept();
    void download();
    void openOutcomes_data();
    void openOutcomes();
    void cancelDuringDownload();
    void fromTime();
    void refusedRecordsGoOn();
    void oneBadRecordOfTheCard_data();
    void oneBadRecordOfTheCard();
    void lastTimeLaterThanNow();
    void exceptionStillCloses();
    void openDuringAFetchLeavesTheFetchsCycle();
};

// Each row feeds one record and names the kind it must be stored as, or an empty string when the
// import drops it.
void TestImporter::filters_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QString>("stored");

    const QDate june5(2015, 6, 5);
    const QDate june15(2015, 6, 15);
    QTest::newRow("race") << race().build() << june5 << QStringLiteral("RA");
    // The date test compares yyyymmdd numbers with from-date minus 10.
    QTest::newRow("1 June from 5 June") << race("20150601").build() << june5 << QStringLiteral("RA");
    // From 5 June the bound is 20150605 - 10 = 20150595: 20150601 is not below it, 20150531 is.
    QTest::newRow("31 May from 5 June") << race("20150531").build() << june5 << QString();
    QTest::newRow("5 June from 15 June") << race("20150605").build() << june15 << QStringLiteral("RA");
    // From 15 June the bound is 20150615 - 10 = 20150605, so the 5 June race stays and the 4 June
    // runner goes.
    QTest::newRow("4 June from 15 June") << runner("20150604").build() << june15 << QString();
    QTest::newRow("race of data kind A") << race().dataKind('A').build() << june5 << QString();
    QTest::newRow("race of data kind B") << race().dataKind('B').build() << june5 << QString();
    QTest::newRow("race of 0 runners") << race("20150605", 1, "00").build() << june5 << QString();
    QTest::newRow("race of 19 runners") << race("20150605", 1, "19").build() << june5 << QString();
    QTest::newRow("race number 0") << race("20150605", 0).build() << june5 << QString();
    QTest::newRow("runner") << runner().build() << june5 << QStringLiteral("SE");
    QTest::newRow("horse 18") << runner("20150605", 1, "18").build() << june5 << QStringLiteral("SE");
    QTest::newRow("horse 19") << runner("20150605", 1, "19").build() << june5 << QString();
    // Race 13 gets no slot in the runner file, just as horse 19 gets none.
    QTest::newRow("race 13 has no runner slot") << runner("20150605", 13).build() << june5 << QString();
    QTest::newRow("runner of data kind B") << runner().dataKind('B').build() << june5 << QString();
    QTest::newRow("payout") << payout().build() << june5 << QStringLiteral("HR");
    QTest::newRow("payout of race 0") << payout("20150605", 0).build() << june5 << QString();
    QTest::newRow("payout dated too early") << payout("20150520").build() << june5 << QString();
    QTest::newRow("odds") << RecordBuilder::odds("O1").raceKey("2015060544070301").build() << june5 << QString();
}

// Scripts the record and then -1, the end of the fixture's one file, so start finishes the read
// and returns Idle. Each file is then read with its own record length, 1272, 555 or 719, and only
// the file of the expected kind may hold the record. The day comes from the record itself, so rows
// with other days look in their own day's files.
void TestImporter::filters()
{
    QFETCH(QByteArray, record);
    QFETCH(QDate, from);
    QFETCH(QString, stored);
    ImportFixture f;
    f.link.storedReads = {ReadStep::rec(record), ReadStep::result(-1)};

    QCOMPARE(f.import.start(QDateTime(from, QTime(0, 0))), SetupImport::State::Idle);

    QCOMPARE(f.import.summary().stored.value(stored), stored.isEmpty() ? 0 : 1);
    QCOMPARE(f.import.summary().dropped, stored.isEmpty() ? 1 : 0);
    const QString day = DataFolder::dayName(field(record, 12, 8));
    QCOMPARE(f.records(f.folder.raceDayFile(day), 1272).size(), stored == QStringLiteral("RA") ? 1 : 0);
    QCOMPARE(!f.records(f.folder.runnerFile(day, "44"), 555).isEmpty(), stored == QStringLiteral("SE"));
    QCOMPARE(f.records(f.folder.payoutFile(day), 719).size(), stored == QStringLiteral("HR") ? 1 : 0);
}

// Two files: the first holds a race of 19 runners, which is dropped, and a runner; the -3 between
// the files answers not ready, and the second file's payout is still read.
void TestImporter::completeImport()
{
    ImportFixture f;
    f.link.readCount = 2;
    const QByteArray horseName = toCp932(QStringLiteral("テストホース"));
    const QByteArray se = runner().at(41, horseName).build();
    f.link.storedReads = {ReadStep::rec(race("20150605", 1, "19").build()), ReadStep::rec(se), ReadStep::result(-1),
                          ReadStep::result(-3), ReadStep::rec(payout().build()), ReadStep::result(-1)};

    QCOMPARE(f.import.start(kFrom), SetupImport::State::Idle);

    // The race of 19 runners is not written; its runner is.
    QVERIFY(f.records(f.folder.raceDayFile(f.day()), 1272).isEmpty());
    // Horse "03" lands in the third slot, index 2, of the runner file.
    QCOMPARE(f.records(f.folder.runnerFile(f.day(), "44"), 555).at(2), se);
    const QList<QByteArray> payouts = f.records(f.folder.payoutFile(f.day()), 719);
    QCOMPARE(payouts.size(), 1);
    QCOMPARE(field(payouts.first(), 1, 12), QByteArrayView("HR0000000002"));

    // A complete read saves the link's last stamp, reformatted, as LastTime and reports the same
    // time as the new from time.
    QCOMPARE(f.settings.read(kJvDataGetLastTime), QStringLiteral("2015/06/05 18:00:00"));
    QCOMPARE(f.observer.fromTime, QDateTime(QDate(2015, 6, 5), QTime(18, 0)));
    QVERIFY(f.observer.progress.contains(QStringLiteral("データ読込み中．．．(2/2)")));
    QCOMPARE(f.observer.progress.last(), QStringLiteral("データ作成が完了しました。"));
    // Each stored record's text is followed by an empty one; the dropped race leaves no text at
    // all.
    QCOMPARE(f.observer.records,
             QStringList({QStringLiteral("馬毎:大井01R/③テストホース") + QString(24, QChar(u' ')),
                          QString(), QStringLiteral("払戻:2015年06月05日大井01R"), QString()}));
    // The open receives kFrom as 20150605090000, and the close is the last call.
    QCOMPARE(f.link.calls.first(), QStringLiteral("NVOpen RACE 20150605090000 1"));
    QCOMPARE(f.link.calls.last(), QStringLiteral("NVClose"));
    QCOMPARE(f.observer.beeps, 1);
    QVERIFY(f.observer.messages.isEmpty());
    QVERIFY(f.import.summary().complete);
}

// Rows where LastTime must stay as it was: a zero or blank stamp from the link, a read failure
// between the race and the payout, or a cancel after the first record.
void TestImporter::lastTimeKept_data()
{
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<int>("readFailure");
    QTest::addColumn<bool>("cancelWhileReading");
    QTest::addColumn<QString>("message");

    QTest::newRow("zero stamp") << QStringLiteral("00000000000000") << 0 << false << QString();
    QTest::newRow("blank stamp") << QStringLiteral("              ") << 0 << false << QString();
    QTest::newRow("read failure") << QStringLiteral("20150605180000") << -402 << false
                                  << QStringLiteral("JVReadエラー:") + nvResultMessage(QStringLiteral("NVRead"), -402);
    QTest::newRow("cancelled") << QStringLiteral("20150605180000") << 0 << true
                               << QStringLiteral("NVCancel:キャンセルされました");
}

// The cancel hook runs from the fixture's yield callback; checking the NVRead count and the flag
// makes it cancel once, after the first read. A failure or a cancel stops before the payout, so
// the payout file stays empty and the summary is not complete, while the close still comes last.
void TestImporter::lastTimeKept()
{
    QFETCH(QString, stamp);
    QFETCH(int, readFailure);
    QFETCH(bool, cancelWhileReading);
    QFETCH(QString, message);
    ImportFixture f;
    f.settings.write(kJvDataGetLastTime, QStringLiteral("2015/06/01 09:00:00"));
    f.link.lastStamp = stamp;
    f.link.storedReads = {ReadStep::rec(race().build())};
    if (readFailure)
        f.link.storedReads << ReadStep::result(readFailure);
    f.link.storedReads << ReadStep::rec(payout().build()) << ReadStep::result(-1);
    if (cancelWhileReading)
        f.onYield = [&f] {
            if (f.link.count(QStringLiteral("NVRead")) == 1 && !f.cancel.set)
                f.import.cancel(); // the user confirms the cancel after the first record
        };

    f.import.start(kFrom);

    QCOMPARE(f.settings.read(kJvDataGetLastTime), QStringLiteral("2015/06/01 09:00:00"));
    QVERIFY(!f.observer.fromTime.isValid());
    QCOMPARE(f.observer.messages, message.isEmpty() ? QStringList() : QStringList({message}));
    QCOMPARE(f.link.calls.last(), QStringLiteral("NVClose"));
    QCOMPARE(f.import.summary().complete, readFailure == 0 && !cancelWhileReading);
    QCOMPARE(f.records(f.folder.payoutFile(f.day()), 719).size(), readFailure || cancelWhileReading ? 0 : 1);
}

// Three files to download: each pollDownload takes the next status answer, so 1 and 2 keep the
// import Downloading and the third poll reads the files and returns Idle.
void TestImporter::download()
{
    ImportFixture f;
    f.link.readCount = 3;
    f.link.downloadCount = 3;
    f.link.statusAnswers = {1, 2, 3};
    f.link.storedReads = {ReadStep::rec(race().build()), ReadStep::result(-1), ReadStep::result(-1),
                          ReadStep::result(-1)};

    QCOMPARE(f.import.start(kFrom), SetupImport::State::Downloading);
    QCOMPARE(f.observer.progress.last(), QStringLiteral("ダウンロード中・・・"));
    QCOMPARE(f.import.pollDownload(), SetupImport::State::Downloading);
    QCOMPARE(f.observer.progress.last(), QStringLiteral("ダウンロード中．．．(1/3)"));
    QCOMPARE(f.import.pollDownload(), SetupImport::State::Downloading);
    QCOMPARE(f.import.pollDownload(), SetupImport::State::Idle);
    QCOMPARE(f.import.summary().filesRead, 3);
    QCOMPARE(f.settings.read(kJvDataGetLastTime), QStringLiteral("2015/06/05 18:00:00"));

    // A failed download ends the import with the status message.
    ImportFixture g;
    g.link.downloadCount = 2;
    // The second status, -502, ends the import with no read, a close and no LastTime written.
    g.link.statusAnswers = {1, -502};
    QCOMPARE(g.import.start(kFrom), SetupImport::State::Downloading);
    QCOMPARE(g.import.pollDownload(), SetupImport::State::Downloading);
    QCOMPARE(g.import.pollDownload(), SetupImport::State::Idle);
    QCOMPARE(g.observer.messages,
             QStringList({QStringLiteral("NVStatusエラー:") + nvResultMessage(QStringLiteral("NVStatus"), -502)}));
    QCOMPARE(g.link.count(QStringLiteral("NVRead")), 0);
    QCOMPARE(g.link.calls.last(), QStringLiteral("NVClose"));
    QVERIFY(g.settings.read(kJvDataGetLastTime).isEmpty());
}

void TestImporter::openOutcomes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("files");
    QTest::addColumn<QString>("message");
    // -1 and 0 both give the same message with no error in the summary, while -504 gives the
    // open's error text.
    QTest::newRow("no newer data") << -1 << 0 << QStringLiteral("最新のデータがありません。");
    QTest::newRow("nothing to read") << 0 << 0 << QStringLiteral("最新のデータがありません。");
    QTest::newRow("maintenance") << -504 << 0
                                 << QStringLiteral("NVOpenエラー:") + nvResultMessage(QStringLiteral("NVOpen"), -504);
}

void TestImporter::openOutcomes()
{
    QFETCH(int, code);
    QFETCH(int, files);
    QFETCH(QString, message);
    ImportFixture f;
    f.link.openCode = code;
    f.link.readCount = files;

    QCOMPARE(f.import.start(kFrom), SetupImport::State::Idle);

    QCOMPARE(f.observer.messages, QStringList({message}));
    QCOMPARE(f.observer.beeps, 2); // with the message, then the close
    QCOMPARE(f.link.calls.last(), QStringLiteral("NVClose"));
    QCOMPARE(f.link.count(QStringLiteral("NVRead")), 0);
    // Only a refused open is a failure; "no newer data" is not.
    QCOMPARE(f.import.summary().error.isEmpty(), code != -504);

    // setUiProperties reports its failure through the observer, joined with the result text for
    // the call.
    f.link.setUiCode = -101;
    f.import.setUiProperties();
    QCOMPARE(f.observer.messages.last(), QStringLiteral("NVSetUIPropertiesエラー：")
                                             + nvResultMessage(QStringLiteral("NVSetUIProperties"), -101));
}

// Cancelling while downloading ends the import at once: NVCancel is the last call, no close
// follows, and later polls do nothing.
void TestImporter::cancelDuringDownload()
{
    ImportFixture f;
    f.link.downloadCount = 2;
    f.link.statusAnswers = {1, 2};
    QCOMPARE(f.import.start(kFrom), SetupImport::State::Downloading);
    f.import.cancel();

    QCOMPARE(f.import.state(), SetupImport::State::Idle);
    QCOMPARE(f.cancel.cancels, 1u);
    QVERIFY(!f.cancel.set); // no read to end: the import is over
    QCOMPARE(f.link.calls.last(), QStringLiteral("NVCancel"));
    QCOMPARE(f.import.pollDownload(), SetupImport::State::Idle); // the timer has stopped
    QCOMPARE(f.link.calls.last(), QStringLiteral("NVCancel"));
    QCOMPARE(f.observer.progress.last(), QStringLiteral("NVCancel:キャンセルされました"));

    // The next start clears the flag before it opens, so its read goes through.
    f.link.downloadCount = 0;
    f.link.storedReads = {ReadStep::rec(race().build()), ReadStep::result(-1)};
    QCOMPARE(f.import.start(kFrom), SetupImport::State::Idle);
    QVERIFY(!f.cancel.set);
    QCOMPARE(f.import.summary().stored.value(QStringLiteral("RA")), 1);
}

// Without LastTime the from time is seven days before now; with it, the saved time is parsed back
// exactly, seconds included.
void TestImporter::fromTime()
{
    ImportFixture f;
    const QDateTime now(QDate(2015, 6, 10), QTime(12, 34, 56));
    QCOMPARE(importFromTime(f.settings, now), now.addDays(-7));
    f.settings.write(kJvDataGetLastTime, QStringLiteral("2015/06/01 09:08:07"));
    QCOMPARE(importFromTime(f.settings, now), QDateTime(QDate(2015, 6, 1), QTime(9, 8, 7)));
    QCOMPARE(importDateLabel(now), QStringLiteral("2015年06月10日"));
    QVERIFY(importStartMessage(now).startsWith(QStringLiteral("2015年06月10日12時34分56秒以降のデータ取込を開始します。")));
}

// Five records: a good race, the same race cut to 1000 bytes, race 2 with "2x00" at offset 874, a
// payout whose key holds CR LF, and a good runner. The three bad ones are refused and logged one
// line each, and reading goes on to the runner.
void TestImporter::refusedRecordsGoOn()
{
    ImportFixture f;
    FixedClock clock(QDateTime(QDate(2015, 6, 5), QTime(8, 0)));
    ErrorLog log(f.dir.path(), clock);
    f.import.setErrorLog(&log);
    f.settings.write(kJvDataGetLastTime, QStringLiteral("2015/06/01 09:00:00"));
    f.link.storedReads = {ReadStep::rec(race().build()),
                          ReadStep::rec(race().build().left(1000)),
                          ReadStep::rec(race("20150605", 2).at(874, "2x00").build()),
                          ReadStep::rec(RecordBuilder::payout().raceKey("2015060544\r\n0703").build()),
                          ReadStep::rec(runner().build()),
                          ReadStep::result(-1)};

    f.import.start(kFrom);

    // Every good record is stored; the rest of the file was not skipped.
    QCOMPARE(f.records(f.folder.raceDayFile(f.day()), 1272).size(), 1);
    QCOMPARE(f.import.summary().stored.value(QStringLiteral("SE")), 1);
    // The three refused records are counted apart from dropped ones, and the summary is still
    // complete because the file was read to its end.
    QCOMPARE(f.import.summary().refused, 3);
    QVERIFY(f.import.summary().complete);
    const QStringList lines = log.lines();
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines.at(0).contains(QStringLiteral("1270")), qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("【エラー】08:00:00：データ取込:2015年06月05日大井02R: ")),
             qPrintable(lines.at(1)));
    QVERIFY(lines.at(1).contains(QStringLiteral("2x00")));
    // Repeated from the same time until the data reads.
    QCOMPARE(f.settings.read(kJvDataGetLastTime), QStringLiteral("2015/06/01 09:00:00"));
    QCOMPARE(f.link.calls.last(), QStringLiteral("NVClose"));
}

// With "0x" the second final runner is refused, leaving kind 2 in slots 01 and 03 only; with -403
// the service skips a record and horse 02 is scripted after it, so all three slots end up final.
void TestImporter::oneBadRecordOfTheCard_data()
{
    QTest::addColumn<QByteArray>("second"); // the final card's second runner; empty: the service answers -403
    QTest::addColumn<int>("finalRunners");  // runner slots holding the final card afterwards
    QTest::newRow("letters in a horse number") << QByteArray("0x") << 2;
    QTest::newRow("a record longer than the buffer (-403)") << QByteArray() << 3;
}

// The final card (data kind 2) over the card of the evening before (data
// kind 1): one bad record is that record's error, logged and counted; the
// rest of the card is imported, and the card is final, so the day can be
// collected.
void TestImporter::oneBadRecordOfTheCard()
{
    QFETCH(QByteArray, second);
    QFETCH(int, finalRunners);
    const auto horse = [](const char *number) {
        return ReadStep::rec(runner("20150605", 1, number).dataKind('2').build());
    };
    QList<ReadStep> morning{horse("01"), second.isEmpty() ? ReadStep::result(-403) : horse(second.constData()),
                            horse("03")};
    // Placed at index 2, after the -403 step and before horse 03, so the final card is still
    // whole.
    if (second.isEmpty())
        morning.insert(2, horse("02"));

    ImportFixture f;
    FixedClock clock(QDateTime(QDate(2015, 6, 5), QTime(7, 30)));
    ErrorLog log(f.dir.path(), clock);
    f.import.setErrorLog(&log);
    // The evening card comes first: a race of three runners and horses 01 to 03, all data kind 1,
    // then the same race as kind 2 followed by the morning steps.
    f.link.storedReads = {ReadStep::rec(race("20150605", 1, "03").dataKind('1').build())};
    for (const char *number : {"01", "02", "03"})
        f.link.storedReads.append(ReadStep::rec(runner("20150605", 1, number).dataKind('1').build()));
    f.link.storedReads.append(ReadStep::rec(race("20150605", 1, "03").dataKind('2').build()));
    f.link.storedReads.append(morning);
    f.link.storedReads.append(ReadStep::result(-1));

    f.import.start(kFrom);

    QVERIFY(f.import.summary().complete);
    QCOMPARE(f.import.summary().refused, 1);
    QCOMPARE(log.lines().size(), 1);
    const QList<QByteArray> runners = f.records(f.folder.runnerFile(f.day(), "44"), 555);
    // 216 slots match 12 races of 18 horses, the limits filters_data shows for race and horse
    // numbers.
    QCOMPARE(runners.size(), 216);
    int final = 0;
    // Counts how many of race 1's three written slots now hold a record of kind 2.
    for (int j = 0; j < 3; ++j)
        final += field(runners[j], 3, 1) == "2" ? 1 : 0;
    QCOMPARE(final, finalRunners);
    const auto table = std::make_unique<RaceTable>(); // too large for the stack
    resetRaceTable(*table);
    // Reading the day back finds one race filled and no provisional card, so the one refused
    // record does not hold the day back.
    const RaceDayRead read = readRaceDay(f.dir.path(), f.day(), *table, {});
    QCOMPARE(read.filled, 1);
    QVERIFY(!hasProvisionalCard(*table, read.filled));
}

// A LastTime later than now would make every import bring nothing: it is said,
// and the import starts 7 days before now.
void TestImporter::lastTimeLaterThanNow()
{
    ImportFixture f;
    const QDateTime now(QDate(2015, 6, 10), QTime(12, 0));
    f.settings.write(kJvDataGetLastTime, QStringLiteral("2030/01/01 00:00:00"));
    QString problem;
    // The problem text quotes the stored LastTime.
    QCOMPARE(importFromTime(f.settings, now, &problem), now.addDays(-7));
    QVERIFY2(problem.contains(QStringLiteral("2030/01/01 00:00:00")), qPrintable(problem));
}

// Making a directory where the settings file goes makes the LastTime save throw SettingsError
// after the read; the link must still be closed and the import back to Idle.
void TestImporter::exceptionStillCloses()
{
    ImportFixture f;
    // The settings file cannot be written when LastTime is saved.
    QVERIFY(QDir().mkpath(f.settings.path()));
    f.link.storedReads = {ReadStep::rec(race().build()), ReadStep::result(-1)};

    QVERIFY_THROWS_EXCEPTION(SettingsError, f.import.start(kFrom));

    QVERIFY(!f.link.isOpen());
    QCOMPARE(f.link.calls.last(), QStringLiteral("NVClose"));
    QCOMPARE(f.import.state(), SetupImport::State::Idle);
}

// An import started while a fetch reads (its button clicked while the fetch
// lets events through) is refused by the service; it must not close the
// fetch's cycle, whose records would be lost.
void TestImporter::openDuringAFetchLeavesTheFetchsCycle()
{
    ImportFixture f;
    // A real-time open leaves the link open, so the import's NVOpen is refused with -202.
    QCOMPARE(f.link.NVRTOpen(QStringLiteral("0B30"), QStringLiteral("2015060544070301")), 0);

    QCOMPARE(f.import.start(kFrom), SetupImport::State::Idle);

    // The refused import makes no NVClose call, the link stays open, and the summary's error is
    // the same message the observer got.
    QVERIFY(f.link.isOpen());
    QCOMPARE(f.link.count(QStringLiteral("NVClose")), 0);
    QCOMPARE(f.observer.messages,
             QStringList({QStringLiteral("NVOpenエラー:") + nvResultMessage(QStringLiteral("NVOpen"), -202)}));
    QCOMPARE(f.import.summary().error, f.observer.messages.first());
}

QTEST_GUILESS_MAIN(TestImporter)
#include "tst_importer.moc"
