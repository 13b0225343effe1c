/*
 * Checks RecordStore, which files fixed-length records into a DataFolder. Race records are kept
 * sorted in a race-day file, runners go into fixed slots, payouts and change notices are kept by
 * race key, and odds snapshots are admitted by timing rules into one file per race and kind.
 * Records are built with RecordBuilder, and each test starts from a fresh TempBase. StoreBatch
 * holds writes back until commit, and safefile's write budget makes writes fail as on a full disk.
 * takeWarnings hands over messages about damaged lines moved to a .damaged file. Several tests run
 * two stores on one folder to show that each one sees the other's writes.
 */
#include "store/recordstore.h"
#include "store/recordfile.h"
#include "store/storeerror.h"
#include "shell/safefile.h"

#include "core/store/storetestsupport.h"
#include "support/recordbuilder.h"
#include "vocabulary/record.h"

#include <QDir>
#include <QFileInfo>
#include <QDirIterator>
#include <QScopeGuard>
#include <QTest>

#include <functional>
#include <map>
#include <optional>

#include <unistd.h>

using namespace quorvex;
using namespace quorvex::testing;

namespace {

const QString kDay = QStringLiteral("2015年06月05日");

// A race record of data kind '2' with a fixed creation date and the post time at position 874. The
// store takes the day, venue and race from the key.
RecordBuilder race(const char *key, const char *postTime = "1500")
{
    return RecordBuilder::race('2').created("20150601").raceKey(key).at(874, postTime);
}

// A race-day line as the store keeps it: data kind and creation date blanked.
QByteArray stamped(const RecordBuilder &record)
{
    // line() has no CR LF, so the result is ready for joined.
    return OverwriteAt(record.line(), "000000000", 3);
}

RecordBuilder odds(const char *kind, const QByteArray &hhmm, const char *key = "2015060544070311")
{
    // The announcement is a fixed month and day followed by hhmm, so callers give only the minute.
    // The default key is race 11 of venue 44.
    return RecordBuilder::odds(kind).created("20150605").raceKey(key).announced(
        QByteArray("0605" + hhmm).constData());
}

QByteArray storedOdds(const char *kind, const QByteArray &hhmm)
{
    // The store writes data kind '0' into every snapshot line, whatever the delivered kind;
    // admissionSkips checks the same byte.
    return odds(kind, hhmm).dataKind('0').line();
}

// The announcement hhmm of every whole record of a snapshot file.
QList<QByteArray> storedMinutes(const QString &path)
{
    QList<QByteArray> minutes;
    // Because the file is opened with the 962-byte length, a torn tail is not counted. A missing
    // file gives an empty list, and bytes 32 to 35 are the announcement's hhmm.
    if (const std::optional<RecordFile> file = RecordFile::open(path, 962)) {
        for (const QByteArray &record : file->readAll())
            minutes.append(field(record, 32, 4).toByteArray());
    }
    return minutes;
}

RecordBuilder notice(const char *key, const char *announced, const char *newTime)
{
    // The new post time of a change notice is at position 36.
    return RecordBuilder::change().created("20150605").raceKey(key).announced(announced).at(
        36, newTime);
}

QStringList filesBelow(const QString &dir)
{
    // Only file names are collected, from every level. Folders add nothing of their own, so an
    // empty Data and CHG give an empty list.
    QStringList files;
    const QFileInfoList entries =
        QDir(dir).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries)
        files.append(entry.isDir() ? filesBelow(entry.filePath()) : QStringList{entry.fileName()});
    return files;
}

} // namespace

// These declarations let the outcome enum and the damage functions be QTest data columns.
Q_DECLARE_METATYPE(SnapshotOutcome)
Q_DECLARE_METATYPE(std::function<void(QByteArray &)>)

class TestRecordStore final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void raceDayFileSequence();
    void blankFirstLineRemoved_data();
    void blankFirstLineRemoved();
    void resultsWithoutRaceDayFile();
    void runnerSlots();
    void runnerWithoutSlot_data();
    void runnerWithoutSlot();
    void payoutsByRaceKey();
    void refusedRecords_data();
    void refusedRecords();
    void admission_data();
    void admission();
    void admissionSkips_data();
    void admissionSkips();
    void snapshotFileRepair_data();
    void snapshotFileRepair();
    void changeFileByRaceKey();
    void applyChanges_data();
    void applyChanges();
    void applyChangesAtMost36();
    void applyChangesNeedsBothFiles();
    void fullDiskKeepsOldFile_data();
    void fullDiskKeepsOldFile();
    void damagedLinesAreKeptOrQuarantined_data();
    void damagedLinesAreKeptOrQuarantined();
    void damagedRunnerSlotStaysInPlace();
    void damagedStoredTimes_data();
    void damagedStoredTimes();
    void keptHandleFollowsThePath_data();
    void keptHandleFollowsThePath();
    void runnerNumberNotANumberRefused();
    void folderInPlaceOfAFileRefusesTheRecord();
    void noMinuteStoredTwice();
    void batchWritesWhatSingleOperationsWrite();
    void equalRecordWritesNothing();
    void batchKeepsAnotherWritersRecords();
    void batchSaveFailureKeepsOldFiles();
    void snapshotTimesFollowTheFile_data();
    void snapshotTimesFollowTheFile();
    void snapshotTimesFollowTheFileOverManyDays();
    void batchCreatesSnapshotFilesInPlace();
    void batchNeverOverwritesAFileItMissed();
    void syncWindowLetsAppendsWait();
    void syncWindowFailureReachesTheNextCommit();
};

void TestRecordStore::raceDayFileSequence()
{
    TempBase base;
    QVERIFY(base.isValid());
    RecordStore store(base.folder());
    // Race 02 arrives before race 01 and a venue-30 key arrives last, yet the file ends up sorted
    // by race key. Passing true allows the race-day file to be created.
    QVERIFY(store.storeRace(race("2015060544070302", "1530").build(), true));
    QVERIFY(store.storeRace(race("2015060544070301").build(), true));
    QVERIFY(store.storeRace(race("2015060530070301", "1400").line(), true)); // without CR LF
    QVERIFY(store.storeRace(race("2015060544070302", "1535").build(), true)); // replaces
    // Race number 00 is not stored: the call returns false rather than throwing.
    QVERIFY(!store.storeRace(race("2015060544070300").build(), true));        // race 0

    // Venue 30 sorts first, and race 02 keeps only its later post time, 1535.
    QCOMPARE(fileBytes(base.folder().raceDayFile(kDay)),
             joined({stamped(race("2015060530070301", "1400")), stamped(race("2015060544070301")),
                     stamped(race("2015060544070302", "1535"))}));
}

void TestRecordStore::blankFirstLineRemoved_data()
{
    QTest::addColumn<QByteArray>("blankLine");
    QTest::newRow("empty line") << QByteArray("\r\n");
    QTest::newRow("line of blanks") << QByteArray(1270, ' ') + "\r\n";
}

void TestRecordStore::blankFirstLineRemoved()
{
    QFETCH(QByteArray, blankLine);
    TempBase base;
    QVERIFY(base.isValid());
    const QString path = base.folder().raceDayFile(kDay);
    // A blank line, either empty or 1270 blanks, stands ahead of the one stored record.
    writeBytes(path, blankLine + joined({stamped(race("2015060544070302"))}));

    RecordStore store(base.folder());
    // With false the call updates the existing file, and the rewrite drops the blank first line.
    QVERIFY(store.storeRace(race("2015060544070301").build(), false));
    QCOMPARE(fileBytes(path), joined({stamped(race("2015060544070301")),
                                      stamped(race("2015060544070302"))}));
}

void TestRecordStore::resultsWithoutRaceDayFile()
{
    TempBase base;
    QVERIFY(base.isValid());
    RecordStore store(base.folder());
    const RecordBuilder runner =
        RecordBuilder::runner().raceKey("2015060544070301").at(29, "01");
    const RecordBuilder payout = RecordBuilder::payout().raceKey("2015060544070301");

    // With false and no race-day file, storeRace and storeRunner return false and write nothing.
    // storePayout stores its record anyway.
    QVERIFY(!store.storeRace(race("2015060544070301").build(), false));
    QVERIFY(!store.storeRunner(runner.build(), false));
    QVERIFY(store.storePayout(payout.build()));
    QCOMPARE(filesBelow(base.folder().base()), QStringList{QStringLiteral("2015年06月05日.nvHR")});

    // Once the day is imported, the same calls update it.
    QVERIFY(store.storeRace(race("2015060544070301").build(), true));
    QVERIFY(store.storeRace(race("2015060544070301", "1510").build(), false));
    QCOMPARE(fileBytes(base.folder().raceDayFile(kDay)),
             joined({stamped(race("2015060544070301", "1510"))}));
}

void TestRecordStore::runnerSlots()
{
    TempBase base;
    QVERIFY(base.isValid());
    RecordStore store(base.folder());
    // Race 3, horse 7, with its own data kind and a name: runner records are kept byte for byte,
    // not stamped.
    const RecordBuilder horse7 = RecordBuilder::runner('2')
                                     .created("20150601")
                                     .raceKey("2015060544070303")
                                     .at(29, "07")
                                     .text(41, QStringLiteral("テストホース"));
    const RecordBuilder horse1 = RecordBuilder::runner().raceKey("2015060544070301").at(29, "01");
    // The file has 216 slots of 555 bytes, 18 horses for each of 12 races. The slot is (race - 1)
    // * 18 + (horse - 1), so race 3 horse 7 lands in 2 * 18 + 6 = 42 and race 1 horse 1 in slot 0.
    QVERIFY(store.storeRunner(horse7.build(), true));
    QVERIFY(store.storeRunner(horse1.build(), false));

    const QString path = base.folder().runnerFile(kDay, "44");
    const std::optional<RecordFile> file = RecordFile::open(path, 555);
    QVERIFY(file.has_value());
    QCOMPARE(QFileInfo(path).size(), 216 * 555);
    QCOMPARE(file->record(42), horse7.build()); // stored as delivered
    QCOMPARE(file->record(0), horse1.build());
    // An unfilled slot is 553 blanks followed by CR LF.
    const QByteArray empty = QByteArray(553, ' ') + "\r\n";
    QCOMPARE(file->record(1), empty);
    QCOMPARE(file->record(215), empty);
}

void TestRecordStore::runnerWithoutSlot_data()
{
    QTest::addColumn<QByteArray>("raceKey");
    QTest::addColumn<QByteArray>("horse");
    // Race 13, horse 19 and horse 0 all fall outside the 216 slots.
    QTest::newRow("race 13") << QByteArray("2015060544070313") << QByteArray("01");
    QTest::newRow("horse 19") << QByteArray("2015060544070301") << QByteArray("19");
    QTest::newRow("horse 0") << QByteArray("2015060544070301") << QByteArray("00");
}

void TestRecordStore::runnerWithoutSlot()
{
    QFETCH(QByteArray, raceKey);
    QFETCH(QByteArray, horse);
    TempBase base;
    QVERIFY(base.isValid());
    RecordStore store(base.folder());
    QVERIFY(store.storeRunner(RecordBuilder::runner().raceKey("2015060544070301").at(29, "02").build(),
                              true));
    const QString path = base.folder().runnerFile(kDay, "44");
    const QByteArray before = fileBytes(path);

    const QByteArray record =
        RecordBuilder::runner().raceKey(raceKey.constData()).at(29, horse).build();
    // Such a record throws StoreError and leaves the existing runner file unchanged.
    QVERIFY_THROWS_EXCEPTION(StoreError, store.storeRunner(record, true));
    QCOMPARE(fileBytes(path), before);
}

void TestRecordStore::payoutsByRaceKey()
{
    TempBase base;
    QVERIFY(base.isValid());
    RecordStore store(base.folder());
    const auto payout = [](const char *key, char kind, const char *refund) {
        return RecordBuilder::payout(kind).created("20150605").raceKey(key).at(55, refund);
    };
    // Race 02's kind-1 payout is replaced by its kind-2 one. The file keeps one line per race key,
    // sorted, as delivered.
    QVERIFY(store.storePayout(payout("2015060544070302", '1', "0").build()));
    QVERIFY(store.storePayout(payout("2015060544070301", '2', "0").build()));
    QVERIFY(store.storePayout(payout("2015060544070302", '2', "1").build()));
    QCOMPARE(fileBytes(base.folder().payoutFile(kDay)),
             joined({payout("2015060544070301", '2', "0").line(),
                     payout("2015060544070302", '2', "1").line()}));
}

using StoreCall = std::function<void(RecordStore &)>;

void TestRecordStore::refusedRecords_data()
{
    // Every row's call must throw a refusal StoreError and leave nothing but the empty Data and
    // CHG folders.
    QTest::addColumn<StoreCall>("call");
    const QByteArray ra = race("2015060544070301").build();
    QTest::newRow("race record one byte short") << StoreCall([=](RecordStore &s) {
        // 1269 bytes and a CR LF, one byte short of the 1272-byte race record.
        s.storeRace(ra.left(1269) + "\r\n", true);
    });
    QTest::newRow("runner record as race record") << StoreCall([](RecordStore &s) {
        s.storeRace(RecordBuilder::runner().raceKey("2015060544070301").at(29, "01").build(), true);
    });
    QTest::newRow("parent folder in the race day") << StoreCall([](RecordStore &s) {
        // The day and file name come from the race key, so a key containing .. is refused before
        // any path is built.
        s.storeRace(race("../../x/44070301").build(), true);
    });
    QTest::newRow("slash in the venue code") << StoreCall([](RecordStore &s) {
        s.storeRunner(RecordBuilder::runner().raceKey("20150605/.070301").at(29, "01").build(), true);
    });
    QTest::newRow("line feed inside a payout") << StoreCall([](RecordStore &s) {
        s.storePayout(RecordBuilder::payout().raceKey("2015060544070301").at(100, "\n").build());
    });
    QTest::newRow("carriage return inside odds") << StoreCall([](RecordStore &s) {
        // A carriage return at position 40 is inside the record, and only the last two bytes may
        // be a line end.
        s.storeOddsSnapshot(odds("O1", "1000").at(40, "\r").build(), SnapshotAdmission{"20150605", "1500", 10, 15, false});
    });
    QTest::newRow("line feed at the end of odds") << StoreCall([](RecordStore &s) {
        const QByteArray record = odds("O1", "1000").build();
        // The last three bytes become LF CR LF, putting a line feed ahead of the record's own CR
        // LF.
        s.storeOddsSnapshot(record.left(record.size() - 3) + "\n\r\n", SnapshotAdmission{"20150605", "1500", 10, 15, false});
    });
    QTest::newRow("unknown odds kind") << StoreCall([](RecordStore &s) {
        s.storeOddsSnapshot(RecordBuilder("O7", 962, '1').raceKey("2015060544070301").build(),
                            SnapshotAdmission{"20150605", "1500", 10, 15, false});
    });
    QTest::newRow("parent folder in the odds race day") << StoreCall([](RecordStore &s) {
        s.storeOddsSnapshot(odds("O1", "1000", "../../..44070311").build(),
                            SnapshotAdmission{"../../..", "1500", 10, 15, false});
    });
    QTest::newRow("change notice too long") << StoreCall([](RecordStore &s) {
        // One blank too many after a change notice, ahead of its CR LF.
        s.storeChange(notice("2015060544070301", "06051000", "1540").line() + " \r\n");
    });
    // Fields the readers of the stored file rely on.
    QTest::newRow("race post time not a clock time") << StoreCall([](RecordStore &s) {
        // A time field that is not a clock time, such as 2x00, 9999 or 25:00, is refused even when
        // the record length is right.
        s.storeRace(race("2015060544070301", "2x00").build(), true);
    });
    QTest::newRow("change notice post time 9999") << StoreCall([](RecordStore &s) {
        s.storeChange(notice("2015060544070301", "06051000", "9999").build());
    });
    QTest::newRow("change notice announced at 25:00") << StoreCall([](RecordStore &s) {
        s.storeChange(notice("2015060544070301", "06052500", "1540").build());
    });
    QTest::newRow("odds announced 06059999") << StoreCall([](RecordStore &s) {
        s.storeOddsSnapshot(odds("O1", "9999").build(), SnapshotAdmission{"20150605", "1500", 10, 15, false});
    });
    QTest::newRow("odds field the readers refuse") << StoreCall([](RecordStore &s) {
        // A letter in the field at position 46 of an O1 record: field checks decide, not the
        // length alone.
        s.storeOddsSnapshot(odds("O1", "1000").at(46, "12a4").build(), SnapshotAdmission{"20150605", "1500", 10, 15, false});
    });
}

void TestRecordStore::refusedRecords()
{
    QFETCH(StoreCall, call);
    TempBase base;
    QVERIFY(base.isValid());
    RecordStore store(base.folder());
    try {
        call(store);
        QFAIL("the record was stored");
    } catch (const StoreError &e) {
        // isRefusal separates a rejected record from a failed write; fullDiskKeepsOldFile expects
        // the opposite.
        QVERIFY2(e.isRefusal(), qPrintable(e.message()));
    }
    // A refused record leaves no day folder or file behind.
    QCOMPARE(filesBelow(base.folder().base()), QStringList());
    QCOMPARE(QDir(base.folder().base()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({QStringLiteral("CHG"), QStringLiteral("Data")}));
}

void TestRecordStore::admission_data()
{
    QTest::addColumn<QByteArray>("lastStored"); // empty: no snapshot file yet
    QTest::addColumn<QByteArray>("announced");
    QTest::addColumn<QByteArray>("postTime");
    QTest::addColumn<SnapshotOutcome>("outcome");
    // d is compared with minutesToPost, and f with minutesSinceLast.
    QTest::addColumn<int>("d");
    QTest::addColumn<int>("f");
    QTest::addColumn<QByteArrayList>("fileAfter");

    using O = SnapshotOutcome;
    // The rows show how the admission's 10 and 15 act: 10 is the least spacing from the last
    // stored minute, and within 15 minutes of the post no spacing is asked. First row: no file
    // yet, post 1100, announced 1000, so d = 60, f = 0 and the file is Created.
    QTest::newRow("first snapshot") << QByteArray() << QByteArray("1000") << QByteArray("1100")
                                    << O::Created << 60 << 0 << QByteArrayList{"1000"};
    // A minute that is already stored is skipped, even two minutes before the post.
    QTest::newRow("same minute right before the post")
        << QByteArray("1058") << QByteArray("1058") << QByteArray("1100") << O::SkippedSameMinute
        << 2 << 0 << QByteArrayList{"1058"};
    // 30 minutes out and only 5 after 0925, below the spacing of 10, so it is skipped.
    QTest::newRow("30 before the post, 5 after the last")
        << QByteArray("0925") << QByteArray("0930") << QByteArray("1000") << O::SkippedTooSoon
        << 30 << 5 << QByteArrayList{"0925"};
    // 12 minutes out is within the 15, so 5 minutes of spacing is enough.
    QTest::newRow("12 before the post, 5 after the last")
        << QByteArray("0943") << QByteArray("0948") << QByteArray("1000") << O::Stored << 12 << 5
        << QByteArrayList{"0943", "0948"};
    // At exactly 15 minutes out the span does not apply yet, and 5 minutes of spacing is too
    // little.
    QTest::newRow("exactly T before the post")
        << QByteArray("0930") << QByteArray("0935") << QByteArray("0950") << O::SkippedTooSoon
        << 15 << 5 << QByteArrayList{"0930"};
    // 10 minutes after the last stored minute meets the spacing exactly.
    QTest::newRow("exactly S after the last")
        << QByteArray("0900") << QByteArray("0910") << QByteArray("1100") << O::Stored << 110 << 10
        << QByteArrayList{"0900", "0910"};
    // A blank or empty post time gives d = 10000, so only the spacing decides.
    QTest::newRow("race not loaded, too soon")
        << QByteArray("0950") << QByteArray("0955") << QByteArray("    ") << O::SkippedTooSoon
        << 10000 << 5 << QByteArrayList{"0950"};
    QTest::newRow("race not loaded, spacing reached")
        << QByteArray("0950") << QByteArray("1000") << QByteArray() << O::Stored << 10000 << 10
        << QByteArrayList{"0950", "1000"};
    // 0950 against the newest stored 0955 gives f = -5. Within the span it is stored, sorted
    // before 0955.
    QTest::newRow("earlier minute near the post sorts into place")
        << QByteArray("0955") << QByteArray("0950") << QByteArray("1000") << O::Stored << 10 << -5
        << QByteArrayList{"0950", "0955"};
    // 80 minutes out, the negative f is below the spacing, so it is skipped.
    QTest::newRow("earlier minute far from the post")
        << QByteArray("0955") << QByteArray("0940") << QByteArray("1100") << O::SkippedTooSoon
        << 80 << -15 << QByteArrayList{"0955"};
}

void TestRecordStore::admission()
{
    QFETCH(QByteArray, lastStored);
    QFETCH(QByteArray, announced);
    QFETCH(QByteArray, postTime);
    QFETCH(SnapshotOutcome, outcome);
    QFETCH(int, d);
    QFETCH(int, f);
    QFETCH(QByteArrayList, fileAfter);

    TempBase base;
    QVERIFY(base.isValid());
    RecordStore store(base.folder());
    const SnapshotAdmission in{"20150605", postTime, 10, 15, false};
    // The first snapshot must create the file, so that the second one is judged against it.
    if (!lastStored.isEmpty())
        QCOMPARE(store.storeOddsSnapshot(odds("O1", lastStored).build(), in).outcome,
                 SnapshotOutcome::Created);

    const SnapshotResult result = store.storeOddsSnapshot(odds("O1", announced).build(), in);
    QCOMPARE(result.outcome, outcome);
    QCOMPARE(result.minutesToPost, d);
    QCOMPARE(result.minutesSinceLast, f);
    const QString path = base.folder().oddsFile("20150605", "44070311", "O1");
    // The result names the snapshot file in every row, skipped outcomes included.
    QCOMPARE(result.file, path);
    QByteArrayList expected;
    for (const QByteArray &hhmm : fileAfter)
        expected.append(storedOdds("O1", hhmm));
    // The lines as stored: data kind '0', each followed by CR LF, in minute order.
    QCOMPARE(fileBytes(path), joined(expected));
}

void TestRecordStore::admissionSkips_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("skipTrifecta");
    QTest::addColumn<SnapshotOutcome>("outcome");
    QTest::addColumn<QString>("file");

    using O = SnapshotOutcome;
    const QString none;
    // Data kinds '0' and '9' are skipped, and no file or folder is made.
    QTest::newRow("deleted") << odds("O2", "1000").dataKind('0').build() << false
                             << O::SkippedDataKind << none;
    QTest::newRow("cancelled") << odds("O2", "1000").dataKind('9').build() << false
                               << O::SkippedDataKind << none;
    // Race 00, a key of another day than the admission's, and O6 while skipTrifecta is set each
    // get an outcome of their own.
    QTest::newRow("race 00") << odds("O2", "1000", "2015060544070300").build() << false
                             << O::SkippedRaceNumber << none;
    QTest::newRow("other race day") << odds("O2", "1000", "2015060644070311").build() << false
                                    << O::SkippedOtherDay << none;
    QTest::newRow("trifecta not fetched") << odds("O6", "1000").build() << true
                                          << O::SkippedTrifecta << none;
    QTest::newRow("trifecta fetched") << odds("O6", "1000").build() << false << O::Created
                                      << QStringLiteral("44070311.nvO6");
    // skipTrifecta affects only O6, so O4 is created as usual.
    QTest::newRow("exacta while trifecta not fetched")
        << odds("O4", "1000").build() << true << O::Created << QStringLiteral("44070311.nvO4");
}

void TestRecordStore::admissionSkips()
{
    QFETCH(QByteArray, record);
    QFETCH(bool, skipTrifecta);
    QFETCH(SnapshotOutcome, outcome);
    QFETCH(QString, file);

    TempBase base;
    QVERIFY(base.isValid());
    RecordStore store(base.folder());
    const SnapshotResult result =
        store.storeOddsSnapshot(record, SnapshotAdmission{"20150605", "1030", 10, 15, skipTrifecta});
    QCOMPARE(result.outcome, outcome);
    QCOMPARE(filesBelow(base.folder().base()), file.isEmpty() ? QStringList() : QStringList{file});
    if (!file.isEmpty()) {
        // The stored line is the record without its line end, with byte 2, the data kind, set to
        // '0', followed by CR LF.
        QByteArray line = withoutLineEnd(record).toByteArray();
        line[2] = '0';
        QCOMPARE(fileBytes(result.file), line + "\r\n");
    }
}

void TestRecordStore::snapshotFileRepair_data()
{
    QTest::addColumn<QByteArrayList>("before");
    QTest::addColumn<int>("tornBytes"); // a partial record left by an interrupted append
    QTest::addColumn<QByteArray>("announced");
    QTest::addColumn<SnapshotOutcome>("outcome");
    QTest::addColumn<QByteArrayList>("after");

    using O = SnapshotOutcome;
    // 500 bytes of a 0958 record follow the whole ones. 0920 is added and the partial bytes are
    // gone from the file.
    QTest::newRow("torn tail, new line last")
        << QByteArrayList{"0900", "0910"} << 500 << QByteArray("0920") << O::Stored
        << QByteArrayList{"0900", "0910", "0920"};
    QTest::newRow("torn tail, new line sorts into place")
        << QByteArrayList{"0950", "0955"} << 500 << QByteArray("0952") << O::Stored
        << QByteArrayList{"0950", "0952", "0955"};
    // The partial 0958 is not counted, so a new 0958 is no repeat; two minutes before the post it
    // is stored.
    QTest::newRow("torn record is not the newest")
        << QByteArrayList{"0900"} << 300 << QByteArray("0958") << O::Stored
        << QByteArrayList{"0900", "0958"};
    // 961 bytes is the whole record except its line feed. The rewrite for 0952 keeps it, line end
    // completed, as the last line.
    QTest::newRow("record that lost only its line feed is kept")
        << QByteArrayList{"0950", "0955"} << 961 << QByteArray("0952") << O::Stored
        << QByteArrayList{"0950", "0952", "0955", "0958"};
    // With no whole record the file counts as new, so the outcome is Created.
    QTest::newRow("only a torn record") << QByteArrayList{} << 700 << QByteArray("0900")
                                        << O::Created << QByteArrayList{"0900"};
    QTest::newRow("empty file") << QByteArrayList{} << 0 << QByteArray("0900") << O::Created
                                << QByteArrayList{"0900"};
}

void TestRecordStore::snapshotFileRepair()
{
    QFETCH(QByteArrayList, before);
    QFETCH(int, tornBytes);
    QFETCH(QByteArray, announced);
    QFETCH(SnapshotOutcome, outcome);
    QFETCH(QByteArrayList, after);

    TempBase base;
    QVERIFY(base.isValid());
    // The day folder is made by hand, because this file is written without the store.
    QVERIFY(QDir().mkpath(base.folder().raceDayFolder("20150605")));
    const QString path = base.folder().oddsFile("20150605", "44070311", "O1");
    QByteArrayList lines;
    for (const QByteArray &hhmm : before)
        lines.append(storedOdds("O1", hhmm));
    // The torn record is a later snapshot, so it must not count as the newest.
    writeBytes(path, joined(lines) + (storedOdds("O1", "0958") + "\r\n").left(tornBytes));
    // storedMinutes reads whole records only, so the torn tail is not among them before the store
    // runs.
    QCOMPARE(storedMinutes(path), before);

    RecordStore store(base.folder());
    const SnapshotResult result = store.storeOddsSnapshot(
        odds("O1", announced).build(), SnapshotAdmission{"20150605", "1000", 10, 15, false});
    QCOMPARE(result.outcome, outcome);
    // stored() holds for every row here, and the file must then hold exactly the expected lines.
    if (result.stored()) {
        lines.clear();
        for (const QByteArray &hhmm : after)
            lines.append(storedOdds("O1", hhmm));
        QCOMPARE(fileBytes(path), joined(lines));
    }
    QCOMPARE(storedMinutes(path), after);
}

void TestRecordStore::changeFileByRaceKey()
{
    TempBase base;
    QVERIFY(base.isValid());
    const QString path = base.folder().changeFile(kDay);
    // A blank first line and one existing notice, for race 03.
    writeBytes(path, "\r\n" + joined({notice("2015060544070303", "06050900", "1600").line()}));

    RecordStore store(base.folder());
    store.storeChange(notice("2015060544070302", "06051000", "1530").build());
    store.storeChange(notice("2015060544070301", "06051001", "1500").build());
    // Race 02's later notice replaces its first one. Lines sort by race key and the blank line is
    // dropped.
    store.storeChange(notice("2015060544070302", "06051005", "1540").build());
    QCOMPARE(fileBytes(path), joined({notice("2015060544070301", "06051001", "1500").line(),
                                      notice("2015060544070302", "06051005", "1540").line(),
                                      notice("2015060544070303", "06050900", "1600").line()}));
}

void TestRecordStore::applyChanges_data()
{
    QTest::addColumn<QByteArray>("threshold"); // content of the threshold file; empty: none
    QTest::addColumn<QByteArrayList>("newTimes"); // of races 1 and 2, announced 10:00 and 10:01
    QTest::addColumn<QList<int>>("applied");

    const QByteArrayList times{"1540", "1545"};
    // Without a threshold file both notices are applied.
    QTest::newRow("no threshold") << QByteArray() << times << QList<int>{0, 1};
    // 0000 and four blanks are copied into the race line like any other time.
    QTest::newRow("zero and blank times are written")
        << QByteArray() << QByteArrayList{"0000", "    "} << QList<int>{0, 1};
    // A five-line threshold file, with or without a final line end: its fourth line is a stamp.
    // Race 1's notice, announced exactly at that stamp, is skipped, and race 2's, a minute later,
    // is applied.
    QTest::newRow("five-line threshold")
        << QByteArray("a\r\nb\r\nc\r\n06051000\r\ne\r\n") << times << QList<int>{1};
    QTest::newRow("five lines, no final line end")
        << QByteArray("a\r\nb\r\nc\r\n06051000\r\ne") << times << QList<int>{1};
    // With four or six lines the file is not taken as a threshold.
    QTest::newRow("four-line threshold is ignored")
        << QByteArray("a\r\nb\r\n06051000\r\nd\r\n") << times << QList<int>{0, 1};
    QTest::newRow("six-line threshold is ignored")
        << QByteArray("a\r\nb\r\nc\r\n06051000\r\ne\r\nf\r\n") << times << QList<int>{0, 1};
}

void TestRecordStore::applyChanges()
{
    QFETCH(QByteArray, threshold);
    QFETCH(QByteArrayList, newTimes);
    QFETCH(QList<int>, applied);

    TempBase base;
    QVERIFY(base.isValid());
    const QByteArrayList raceDay{stamped(race("2015060544070301", "1500")),
                                 stamped(race("2015060544070302", "1530")),
                                 stamped(race("2015060545070301", "1600"))};
    writeBytes(base.folder().raceDayFile(kDay), joined(raceDay));
    writeBytes(base.folder().changeFile(kDay),
               joined({notice("2015060544070301", "06051000", newTimes[0]).line(),
                       notice("2015060544070302", "06051001", newTimes[1]).line()}));
    if (!threshold.isEmpty())
        writeBytes(base.folder().thresholdFile(kDay), threshold);

    RecordStore store(base.folder());
    std::vector<PostTimeChange> expected;
    QByteArrayList expectedLines = raceDay;
    for (int i : applied) {
        // Each PostTimeChange holds the race's index in the race-day file, the new time and the
        // 16-byte race key from position 12.
        expected.push_back({i, newTimes[i], field(raceDay[i], 12, 16).toByteArray()});
        // The new time replaces the 4 bytes at position 874. Race 3 of venue 45 has no notice and
        // keeps its line.
        expectedLines[i] = OverwriteAt(expectedLines[i], newTimes[i], 874);
    }
    QVERIFY(store.applyChanges(kDay) == expected);
    QCOMPARE(fileBytes(base.folder().raceDayFile(kDay)), joined(expectedLines));
}

void TestRecordStore::applyChangesAtMost36()
{
    TempBase base;
    QVERIFY(base.isValid());
    QByteArrayList raceDay;
    QByteArrayList notices;
    // Four venues with ten races each give 40 race lines, each with a notice moving 1500 to 1600.
    for (const char *venue : {"30", "35", "36", "42"}) {
        for (int r = 1; r <= 10; ++r) {
            const QByteArray key = "20150605" + QByteArray(venue) + "0701"
                                   + QByteArray::number(r).rightJustified(2, '0');
            raceDay.append(stamped(race(key.constData(), "1500")));
            notices.append(notice(key.constData(), "06051000", "1600").line());
        }
    }
    writeBytes(base.folder().raceDayFile(kDay), joined(raceDay));
    writeBytes(base.folder().changeFile(kDay), joined(notices));

    RecordStore store(base.folder());
    const std::vector<PostTimeChange> changes = store.applyChanges(kDay);
    // Only 36 are applied, in file order. The last one is index 35: venue 42, the fourth venue (3
    // * 10), race 6 (+ 5).
    QCOMPARE(changes.size(), size_t(36));
    QCOMPARE(changes.back(), (PostTimeChange{35, "1600", "2015060542070106"}));
    const std::optional<RecordFile> file = RecordFile::open(base.folder().raceDayFile(kDay), 1272);
    QVERIFY(file.has_value());
    QCOMPARE(file->count(), 40);
    QCOMPARE(field(file->record(35), 874, 4).toByteArray(), QByteArray("1600"));
    // Index 36 keeps its old time.
    QCOMPARE(field(file->record(36), 874, 4).toByteArray(), QByteArray("1500"));
}

void TestRecordStore::applyChangesNeedsBothFiles()
{
    TempBase base;
    QVERIFY(base.isValid());
    RecordStore store(base.folder());
    const QByteArray raceDay = joined({stamped(race("2015060544070301"))});
    writeBytes(base.folder().raceDayFile(kDay), raceDay);
    // A race-day file without a change file: no change and no write.
    QVERIFY(store.applyChanges(kDay).empty());
    QCOMPARE(fileBytes(base.folder().raceDayFile(kDay)), raceDay);

    QVERIFY(QFile::remove(base.folder().raceDayFile(kDay)));
    writeBytes(base.folder().changeFile(kDay),
               joined({notice("2015060544070301", "06051000", "1540").line()}));
    // A change file without a race-day file: no change, and the race-day file is not created.
    QVERIFY(store.applyChanges(kDay).empty());
    QVERIFY(!QFile::exists(base.folder().raceDayFile(kDay)));
}

void TestRecordStore::fullDiskKeepsOldFile_data()
{
    QTest::addColumn<StoreCall>("call");
    QTest::addColumn<QString>("file");
    // The whole-file replace of a race-day file, and the append of a snapshot
    // that sorts last.
    QTest::newRow("replace") << StoreCall([](RecordStore &s) {
        s.storeRace(race("2015060544070302").build(), true);
    }) << QStringLiteral("Data/2015年06月05日.nvRA");
    QTest::newRow("append") << StoreCall([](RecordStore &s) {
        s.storeOddsSnapshot(odds("O1", "1010").build(), SnapshotAdmission{"20150605", "1100", 10, 15, false});
    }) << QStringLiteral("Data/20150605/44070311.nvO1");
}

void TestRecordStore::fullDiskKeepsOldFile()
{
    QFETCH(StoreCall, call);
    QFETCH(QString, file);

    TempBase base;
    QVERIFY(base.isValid());
    RecordStore store(base.folder());
    // Both files exist beforehand, so the budget hits a whole-file replace in one row and an
    // append in the other.
    store.storeRace(race("2015060544070301").build(), true);
    store.storeOddsSnapshot(odds("O1", "1000").build(), SnapshotAdmission{"20150605", "1100", 10, 15, false});
    const QString path = QDir(base.folder().base()).filePath(file);
    const QByteArray before = fileBytes(path);
    const QStringList filesBefore = filesBelow(base.folder().base());

    // Room for part of the new content only.
    safefile::setWriteBudgetForTesting(100);
    // The guard lifts the budget even when QFAIL returns early.
    const auto unlimited = qScopeGuard([] { safefile::setWriteBudgetForTesting(-1); });
    try {
        call(store);
        QFAIL("the write did not fail");
    } catch (const StoreError &e) {
        // A failed write is not a refusal, and the error names the file being written.
        QVERIFY(!e.isRefusal());
        QVERIFY2(e.message().contains(QStringLiteral("ディスクの空き容量が不足しています")), qPrintable(e.message()));
        QCOMPARE(e.file(), path);
    }
    // The old bytes are still there, whole.
    QCOMPARE(fileBytes(path), before);
    QCOMPARE(filesBelow(base.folder().base()), filesBefore); // no temporary file left

    // Once there is room again the same write goes through.
    safefile::setWriteBudgetForTesting(-1);
    // With the budget lifted, the same call succeeds and the file grows.
    call(store);
    QVERIFY(fileBytes(path).size() > before.size());
}

void TestRecordStore::damagedLinesAreKeptOrQuarantined_data()
{
    // The race-day file holds two records; `damage` is applied to its bytes.
    QTest::addColumn<std::function<void(QByteArray &)>>("damage");
    QTest::addColumn<bool>("firstKept");        // the first record stays, as it is on disk
    QTest::addColumn<QByteArray>("quarantined"); // what the quarantine file holds after the rewrite

    const QByteArray first = stamped(race("2015060544070301"));
    QTest::newRow("line feed inside a record")
        << std::function<void(QByteArray &)>([](QByteArray &b) { b[600] = '\n'; }) << true << QByteArray();
    QTest::newRow("carriage return inside a record")
        << std::function<void(QByteArray &)>([](QByteArray &b) { b[600] = '\r'; }) << true << QByteArray();
    // Two lines of 302 and 479 bytes have the wrong length; both go to quarantine with their line
    // ends.
    const QByteArray noise = QByteArray(300, 'x') + "\r\n" + QByteArray(477, 'y') + "\r\n";
    QTest::newRow("noise with line ends appended")
        << std::function<void(QByteArray &)>([noise](QByteArray &b) { b += noise; }) << true << noise;
    // With one byte lost the first line is 1271 bytes long and goes to quarantine as it was. The
    // second record is still whole, so it is then replaced by the update.
    QTest::newRow("a byte lost inside a record")
        << std::function<void(QByteArray &)>([](QByteArray &b) { b.remove(600, 1); }) << false
        << first.first(600) + first.sliced(601) + "\r\n";
    // With a line feed inserted the first line is 1273 bytes long, and it is quarantined with the
    // LF included.
    QTest::newRow("a line feed put inside a record")
        << std::function<void(QByteArray &)>([](QByteArray &b) { b.insert(600, '\n'); }) << false
        << first.first(600) + "\n" + first.sliced(600) + "\r\n";
    // Bytes after the last CR LF are quarantined with a CR LF added.
    QTest::newRow("torn tail") << std::function<void(QByteArray &)>([](QByteArray &b) { b += "RA7000"; })
                               << true << QByteArray("RA7000\r\n");
}

// A rewrite keeps every record of the right length that ends with CR LF as it
// is (the readers see it whole), and moves anything else to the quarantine
// file beside the data file, naming it in the warning: nothing is deleted.
void TestRecordStore::damagedLinesAreKeptOrQuarantined()
{
    QFETCH(std::function<void(QByteArray &)>, damage);
    QFETCH(bool, firstKept);
    QFETCH(QByteArray, quarantined);

    TempBase base;
    QVERIFY(base.isValid());
    const QByteArray first = stamped(race("2015060544070301"));
    const QByteArray second = stamped(race("2015060544070302"));
    QByteArray bytes = joined({first, second});
    damage(bytes);
    const QString path = base.folder().raceDayFile(kDay);
    writeBytes(path, bytes);
    // The first record as it is on disk, damage included and without its CR LF; it is used only in
    // the rows where it is kept.
    const QByteArray firstOnDisk = bytes.first(1270);

    RecordStore store(base.folder());
    // A results fetch: the file is rewritten with an update of the second race.
    QVERIFY(store.storeRace(race("2015060544070302", "1510").build(), false));
    QByteArrayList expected{stamped(race("2015060544070302", "1510"))};
    if (firstKept)
        expected.prepend(firstOnDisk);
    QCOMPARE(fileBytes(path), joined(expected));
    // The quarantine file is the data file's path with .damaged appended.
    const QString quarantine = path + QStringLiteral(".damaged");
    QCOMPARE(QFile::exists(quarantine), !quarantined.isEmpty());
    // takeWarnings hands over the collected warnings; after the next rewrite a second call is
    // expected to return none.
    const QStringList warnings = store.takeWarnings();
    if (quarantined.isEmpty()) {
        QCOMPARE(warnings, QStringList());
        return;
    }
    QCOMPARE(fileBytes(quarantine), quarantined);
    QCOMPARE(warnings.size(), 1);
    QVERIFY(warnings.first().contains(path));
    QVERIFY(warnings.first().contains(quarantine));
    // The file is whole again: the next rewrite moves nothing more.
    store.storeRace(race("2015060544070304").build(), true);
    QCOMPARE(store.takeWarnings(), QStringList());
    QCOMPARE(fileBytes(quarantine), quarantined);
}

void TestRecordStore::damagedRunnerSlotStaysInPlace()
{
    TempBase base;
    QVERIFY(base.isValid());
    RecordStore store(base.folder());
    const auto runner = [](int horse) {
        // number(29, 2, horse) writes the horse number as two digits at position 29, which puts
        // horse n into slot n - 1 of race 1.
        return RecordBuilder::runner().raceKey("2015060544070301").number(29, 2, horse);
    };
    store.storeRunner(runner(1).build(), true);
    store.storeRunner(runner(3).build(), true);
    const QString path = base.folder().runnerFile(kDay, "44");
    QByteArray bytes = fileBytes(path);
    bytes[100] = '\n';           // slot 0 (horse 1): a line end inside, still whole
    bytes[555 * 2 + 554] = 'x'; // slot 2 (horse 3): its line end damaged
    writeBytes(path, bytes);
    const QByteArray slot0 = bytes.first(555);
    const QByteArray slot2 = bytes.sliced(555 * 2, 555);

    // Storing horse 4 rewrites the file. Slot 0 stays as it is, and slot 2 becomes blank while its
    // bytes, with a CR LF added, go to quarantine.
    store.storeRunner(runner(4).build(), true);
    const std::optional<RecordFile> file = RecordFile::open(path, 555);
    QVERIFY(file.has_value());
    QCOMPARE(file->count(), 216);
    QCOMPARE(file->record(0), slot0);
    QCOMPARE(file->record(1), QByteArray(553, ' ') + "\r\n");
    QCOMPARE(file->record(2), QByteArray(553, ' ') + "\r\n");
    QCOMPARE(file->record(3), runner(4).build());
    QCOMPARE(fileBytes(path + QStringLiteral(".damaged")), slot2 + "\r\n");
    // One warning, for the one quarantined slot.
    QCOMPARE(store.takeWarnings().size(), 1);
}

void TestRecordStore::damagedStoredTimes_data()
{
    QTest::addColumn<QByteArrayList>("stored"); // MMDDhhmm of the lines, in file order
    QTest::addColumn<QByteArray>("announced");
    QTest::addColumn<SnapshotOutcome>("outcome");
    QTest::addColumn<int>("f");
    QTest::addColumn<int>("warnings");

    using O = SnapshotOutcome;
    // The post at 1700 is far off in every row, so only the spacing of 10 decides. 1500 then 1550
    // is still in order, and 1520 is stored between them, f = 20 from 1500.
    QTest::newRow("one digit of the newest time damaged (1510 -> 1550)")
        << QByteArrayList{"06051500", "06051550"} << QByteArray("1520") << O::Stored << 20 << 0;
    // 1550 between 1500 and 1520 breaks the order, which gives one warning. The new 1550 is not
    // taken as a repeat, and its f of 20 runs from 1530.
    QTest::newRow("one digit of an earlier time damaged")
        << QByteArrayList{"06051500", "06051550", "06051520", "06051530"} << QByteArray("1550") << O::Stored << 20
        << 1;
    // x510 is not a time, which gives one warning. The newest valid time is 1500, so 1505 is 5
    // minutes on and is skipped.
    QTest::newRow("a letter in the newest time, 5 minutes on")
        << QByteArrayList{"06051500", "0605x510"} << QByteArray("1505") << O::SkippedTooSoon << 5 << 1;
    QTest::newRow("a letter in the newest time, 20 minutes on")
        << QByteArrayList{"06051500", "0605x510"} << QByteArray("1520") << O::Stored << 20 << 1;
    // With no valid time at all, f = 0 and the record is stored into the existing file, with one
    // warning per line.
    QTest::newRow("every time damaged") << QByteArrayList{"0605x500", "06 5 510"} << QByteArray("1520")
                                        << O::Stored << 0 << 2;
    // 1520 comes before the only stored time, 1550, so f = -30 and it is skipped.
    QTest::newRow("earlier than every stored time, far from the post")
        << QByteArrayList{"06051550"} << QByteArray("1520") << O::SkippedTooSoon << -30 << 0;
}

// A stored announcement time that is not a time, or that breaks the file's
// time order, is its own line's damage: reported, and it neither blocks the
// snapshots after it nor counts as the newest. The spacing runs from the
// newest snapshot stored before the new one.
void TestRecordStore::damagedStoredTimes()
{
    QFETCH(QByteArrayList, stored);
    QFETCH(QByteArray, announced);
    QFETCH(SnapshotOutcome, outcome);
    QFETCH(int, f);
    QFETCH(int, warnings);

    TempBase base;
    QVERIFY(base.isValid());
    QVERIFY(QDir().mkpath(base.folder().raceDayFolder("20150605")));
    const QString path = base.folder().oddsFile("20150605", "44070311", "O1");
    QByteArrayList lines;
    for (const QByteArray &time : stored)
        lines.append(odds("O1", "0000").dataKind('0').at(28, time).line());
    writeBytes(path, joined(lines));

    RecordStore store(base.folder());
    const SnapshotResult result =
        store.storeOddsSnapshot(odds("O1", announced).build(), SnapshotAdmission{"20150605", "1700", 10, 15, false});
    QCOMPARE(result.outcome, outcome);
    QCOMPARE(result.minutesSinceLast, f);
    const QStringList said = store.takeWarnings();
    QCOMPARE(said.size(), warnings);
    for (const QString &warning : said)
        QVERIFY2(warning.contains(path), qPrintable(warning));
    // Nothing is lost: every line stored before is still there.
    const QByteArray after = fileBytes(path);
    for (const QByteArray &line : std::as_const(lines))
        QVERIFY(after.contains(line + "\r\n"));
}

// Before a snapshot is appended through a kept handle, the path must still
// name the handle's file: a day folder renamed, a snapshot file replaced by a
// rename (a second hard link keeping the old one alive), also in the middle
// of a batch, is looked at afresh and never written into.
void TestRecordStore::keptHandleFollowsThePath_data()
{
    QTest::addColumn<int>("change"); // 0 folder renamed, 1 file replaced (hard link), 2 replaced mid-batch
    QTest::addColumn<QByteArrayList>("after");
    QTest::newRow("day folder renamed") << 0 << QByteArrayList{"0920"};
    QTest::newRow("file with a second hard link replaced") << 1 << QByteArrayList{"0900", "0910", "0920"};
    QTest::newRow("file replaced in the middle of a batch") << 2 << QByteArrayList{"0900", "0910", "0920"};
}

void TestRecordStore::keptHandleFollowsThePath()
{
    QFETCH(int, change);
    QFETCH(QByteArrayList, after);

    TempBase base;
    QVERIFY(base.isValid());
    const SnapshotAdmission in{"20150605", "1200", 10, 15, false};
    const QString day = base.folder().raceDayFolder("20150605");
    const QString path = base.folder().oddsFile("20150605", "44070311", "O1");
    RecordStore store(base.folder());
    // The batch is built in place so that it can be ended and built again around the change.
    std::optional<StoreBatch> batch(std::in_place, store);
    QVERIFY(store.storeOddsSnapshot(odds("O1", "0900").build(), in).stored());
    QVERIFY(store.storeOddsSnapshot(odds("O1", "0910").build(), in).stored());
    // For changes 0 and 1 the first two snapshots are committed and the batch is ended. For change
    // 2 the batch stays open across the change.
    if (change != 2) {
        batch->commit();
        batch.reset();
    }
    const QByteArray before = fileBytes(path);
    QString old;
    if (change == 0) {
        old = day + QStringLiteral("-moved/44070311.nvO1");
        // With the day folder moved, the path names nothing, and the next snapshot creates a fresh
        // file holding only 0920.
        QVERIFY(QDir().rename(day, day + QStringLiteral("-moved")));
    } else {
        old = path + QStringLiteral(".link");
        // The second hard link keeps the old file reachable under .link after the rename below
        // puts a copy with the same bytes in its place.
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(old).constData()), 0);
        writeBytes(path + QStringLiteral(".new"), before);
        QVERIFY(::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                         QFile::encodeName(path).constData()) == 0);
    }
    if (!batch)
        batch.emplace(store);
    // The replacement already holds 0900 and 0910, so 0920 is Stored into it.
    QCOMPARE(store.storeOddsSnapshot(odds("O1", "0920").build(), in).outcome,
             change == 0 ? SnapshotOutcome::Created : SnapshotOutcome::Stored);
    batch->commit();
    QCOMPARE(storedMinutes(path), after);
    // The old file, reached through the moved folder or through the link, keeps its bytes.
    QCOMPARE(fileBytes(old), before);
}

void TestRecordStore::runnerNumberNotANumberRefused()
{
    TempBase base;
    QVERIFY(base.isValid());
    RecordStore store(base.folder());
    try {
        store.storeRunner(RecordBuilder::runner().raceKey("2015060544070301").at(29, "1A").build(), true);
        QFAIL("a horse number with a letter was stored");
    } catch (const StoreError &e) {
        QVERIFY(e.isRefusal());
        // The message quotes the bad horse number in 「」 brackets.
        QVERIFY2(e.message().contains(QStringLiteral("「1A」")), qPrintable(e.message()));
    }
    // No runner file is created for the refused record.
    QVERIFY(!QFile::exists(base.folder().runnerFile(kDay, "44")));
}

// No record can be stored where a folder stands in place of the file: each
// such record is refused, so that the others of a fetch are stored.
void TestRecordStore::folderInPlaceOfAFileRefusesTheRecord()
{
    TempBase base;
    QVERIFY(base.isValid());
    // mkpath makes a folder with the payout file's name.
    QVERIFY(QDir().mkpath(base.folder().payoutFile(kDay)));
    RecordStore store(base.folder());
    try {
        store.storePayout(RecordBuilder::payout().raceKey("2015060544070301").build());
        QFAIL("a payout was stored into a folder");
    } catch (const StoreError &e) {
        QVERIFY2(e.isRefusal(), qPrintable(e.message()));
    }
    // The store goes on working: a race record of the same day is stored.
    QVERIFY(store.storeRace(race("2015060544070301").build(), true));
}

void TestRecordStore::noMinuteStoredTwice()
{
    // A collector restarted with an earlier clock sees the day's snapshots
    // again: within T of the post an earlier minute is admitted, but never
    // one that is already stored.
    TempBase base;
    QVERIFY(base.isValid());
    RecordStore store(base.folder());
    const SnapshotAdmission in{"20150605", "1000", 10, 15, false};
    for (const char *hhmm : {"0950", "0952", "0955"})
        QVERIFY(store.storeOddsSnapshot(odds("O1", hhmm).build(), in).stored());
    QCOMPARE(store.storeOddsSnapshot(odds("O1", "0952").build(), in).outcome, SnapshotOutcome::SkippedSameMinute);
    QCOMPARE(store.storeOddsSnapshot(odds("O1", "0950").build(), in).outcome, SnapshotOutcome::SkippedSameMinute);
    // 0951 is new and nine minutes before the post, so it is stored between 0950 and 0952 even
    // though it is only a minute from each.
    QCOMPARE(store.storeOddsSnapshot(odds("O1", "0951").build(), in).outcome, SnapshotOutcome::Stored);
    QCOMPARE(storedMinutes(base.folder().oddsFile("20150605", "44070311", "O1")),
             (QByteArrayList{"0950", "0951", "0952", "0955"}));
}

namespace {

// Every file below a folder, by relative path, with its bytes.
std::map<QString, QByteArray> folderBytes(const QString &root)
{
    std::map<QString, QByteArray> files;
    // Keys are relative to root, so the files of two bases can be compared.
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(root).relativeFilePath(path)] = fileBytes(path);
    }
    return files;
}

// A stored day to start from: a race-day file with a blank first line and a
// damaged line, a runner file with a damaged slot, a change file.
void writeStartingDay(const DataFolder &folder)
{
    writeBytes(folder.raceDayFile(kDay),
               "\r\n" + joined({stamped(race("2015060544070302", "1130"))}) + QByteArray(40, 'x') + "\r\n"
                   + joined({stamped(race("2015060544070305", "1300"))}));
    // 216 blank slots, with slot 18 set to race 2 horse 1 ((2 - 1) * 18). line() gives the 553
    // bytes without CR LF, which joined then adds.
    QList<QByteArray> slots(216, QByteArray(553, ' '));
    slots[18] = RecordBuilder::runner().raceKey("2015060544070302").number(29, 2, 1).line();
    QByteArray runners = joined(slots);
    // A line feed inside slot 3 leaves its length and line end intact, so that slot is kept.
    runners[555 * 3 + 10] = '\n';
    writeBytes(folder.runnerFile(kDay, "44"), runners);
    writeBytes(folder.changeFile(kDay), joined({notice("2015060544070305", "06050900", "1310").line()}));
}

// The records of an import and of a day's results and changes, mixed, with
// repeats, replacements, a refused record and a day without files.
QList<StoreCall> mixedDay()
{
    const auto runner = [](const char *key, int horse, const char *name) {
        // Names sit at position 41, so the same horse with another name is a replacement, not an
        // equal record.
        return RecordBuilder::runner().raceKey(key).number(29, 2, horse).text(41, QString::fromUtf8(name)).build();
    };
    const auto payout = [](const char *key, const char *amount) {
        return RecordBuilder::payout().raceKey(key).at(100, amount).build();
    };
    return {
        [](RecordStore &s) { s.storeRace(race("2015060544070301", "1100").build(), true); },
        [=](RecordStore &s) { s.storeRunner(runner("2015060544070301", 1, "ウマ"), true); },
        [](RecordStore &s) { s.storeRace(race("2015060530070301", "1000").build(), true); },
        [=](RecordStore &s) { s.storeRunner(runner("2015060530070301", 2, "サクラ"), true); },
        [=](RecordStore &s) { s.storePayout(payout("2015060544070302", "0150")); },
        [](RecordStore &s) { s.storeChange(notice("2015060544070302", "06050910", "1140").build()); },
        [](RecordStore &s) { s.storeRace(race("2015060544070302", "1130").build(), false); },
        [=](RecordStore &s) { s.storeRunner(runner("2015060544070301", 1, "ウマ"), true); }, // equal
        [=](RecordStore &s) { s.storeRunner(runner("2015060544070301", 1, "ウマウマ"), false); },
        [](RecordStore &s) {
            // chopped(3) shortens the record so that it is refused; the StoreError is caught so
            // the calls after it still run.
            try {
                s.storeRace(race("2015060544070303").build().chopped(3), true);
            } catch (const StoreError &) {
            }
        },
        [=](RecordStore &s) { s.storePayout(payout("2015060544070302", "0160")); },
        [=](RecordStore &s) { s.storePayout(payout("2015060544070301", "0120")); },
        [](RecordStore &s) { s.storeChange(notice("2015060544070301", "06050920", "1105").build()); },
        [](RecordStore &s) { s.storeChange(notice("2015060544070302", "06050930", "1145").build()); },
        [](RecordStore &s) { s.storeRace(race("2015060544070301", "1105").build(), false); },
        // Results of a day never imported: only its payouts are stored.
        [](RecordStore &s) { s.storeRace(race("2015060744070301").build(), false); },
        [=](RecordStore &s) { s.storeRunner(runner("2015060744070301", 1, "ウマ"), false); },
        [=](RecordStore &s) { s.storePayout(payout("2015060744070301", "0300")); },
    };
}

} // namespace

// One batch over a day's records leaves every file exactly as the operations
// one after the other leave them, and writes each changed file once.
void TestRecordStore::batchWritesWhatSingleOperationsWrite()
{
    TempBase single;
    TempBase batched;
    QVERIFY(single.isValid() && batched.isValid());
    writeStartingDay(single.folder());
    writeStartingDay(batched.folder());
    // Taken before either store runs; the batched base must still match it before the commit.
    const std::map<QString, QByteArray> before = folderBytes(batched.folder().base());

    RecordStore one(single.folder());
    for (const StoreCall &call : mixedDay())
        call(one);

    RecordStore store(batched.folder());
    {
        StoreBatch batch(store);
        for (const StoreCall &call : mixedDay())
            call(store);
        // Nothing is written before the commit.
        QCOMPARE(folderBytes(batched.folder().base()), before);
        // bytesWritten counts the bytes written to files.
        QCOMPARE(store.bytesWritten(), 0);
        batch.commit();
    }

    const std::map<QString, QByteArray> after = folderBytes(batched.folder().base());
    QCOMPARE(after, folderBytes(single.folder().base()));
    // Every file that is new or differs counts its full size once, so a file written twice by the
    // batch would push the count above this sum.
    qint64 changedBytes = 0;
    for (const auto &[path, bytes] : after) {
        const auto old = before.find(path);
        if (old == before.end() || old->second != bytes)
            changedBytes += bytes.size();
    }
    QCOMPARE(store.bytesWritten(), changedBytes);
    // The warnings differ only in the base path, which is cut out of both lists before they are
    // compared.
    QCOMPARE(store.takeWarnings().replaceInStrings(batched.folder().base(), QString()),
             one.takeWarnings().replaceInStrings(single.folder().base(), QString()));
}

void TestRecordStore::equalRecordWritesNothing()
{
    TempBase base;
    QVERIFY(base.isValid());
    writeStartingDay(base.folder());
    RecordStore store(base.folder());
    for (const StoreCall &call : mixedDay())
        call(store);
    const std::map<QString, QByteArray> stored = folderBytes(base.folder().base());
    const qint64 written = store.bytesWritten();
    // The race-day file's stamp before the repeats. It must be the same afterwards, showing the
    // file was not rewritten even with equal bytes.
    const safefile::FileStamp raceDay = safefile::stampOf(base.folder().raceDayFile(kDay));

    // Records equal to the stored ones, one by one, and the same day again in
    // a batch: every file already holds these bytes.
    QVERIFY(store.storeRace(race("2015060544070301", "1105").build(), false));
    QVERIFY(store.storeRunner(
        RecordBuilder::runner().raceKey("2015060544070301").number(29, 2, 1).text(41, QStringLiteral("ウマウマ")).build(),
        false));
    QVERIFY(store.storePayout(RecordBuilder::payout().raceKey("2015060544070302").at(100, "0160").build()));
    store.storeChange(notice("2015060544070302", "06050930", "1145").build());
    QCOMPARE(store.bytesWritten(), written);
    {
        StoreBatch batch(store);
        for (const StoreCall &call : mixedDay())
            call(store);
        batch.commit();
    }
    // Replaying the whole day in a batch writes no bytes either.
    QCOMPARE(store.bytesWritten(), written);
    QCOMPARE(safefile::stampOf(base.folder().raceDayFile(kDay)), raceDay);
    QCOMPARE(folderBytes(base.folder().base()), stored);
}

// The desktop's fetch timers write while an import holds the same files: the
// import's save keeps their records and adds its own.
void TestRecordStore::batchKeepsAnotherWritersRecords()
{
    TempBase base;
    QVERIFY(base.isValid());
    writeStartingDay(base.folder());
    RecordStore importing(base.folder());
    RecordStore fetching(base.folder());

    StoreBatch batch(importing);
    // The importing store's batch holds race 01 and payout 01 without writing them.
    QVERIFY(importing.storeRace(race("2015060544070301", "1100").build(), true));
    QVERIFY(importing.storePayout(RecordBuilder::payout().raceKey("2015060544070301").build()));
    // Meanwhile: a result and a post-time change written by the other store.
    QVERIFY(fetching.storePayout(RecordBuilder::payout().raceKey("2015060544070302").build()));
    fetching.storeChange(notice("2015060544070305", "06051000", "1320").build());
    // The other store's change moves race 05 from 1300 to 1320 in the race-day file straight away.
    QCOMPARE(fetching.applyChanges(kDay).size(), size_t(1));
    QVERIFY(importing.storeRace(race("2015060544070306", "1330").build(), true));
    batch.commit();

    QCOMPARE(fileBytes(importing.folder().payoutFile(kDay)),
             joined({RecordBuilder::payout().raceKey("2015060544070301").line(),
                     RecordBuilder::payout().raceKey("2015060544070302").line()}));
    // The commit merges both stores' work: payout 02 and race 05's new time stay beside the
    // import's races 01 and 06, and the blank and damaged lines of the starting day are gone.
    QCOMPARE(fileBytes(importing.folder().raceDayFile(kDay)),
             joined({stamped(race("2015060544070301", "1100")), stamped(race("2015060544070302", "1130")),
                     stamped(race("2015060544070305", "1320")), stamped(race("2015060544070306", "1330"))}));
}

void TestRecordStore::batchSaveFailureKeepsOldFiles()
{
    TempBase base;
    QVERIFY(base.isValid());
    writeStartingDay(base.folder());
    const std::map<QString, QByteArray> before = folderBytes(base.folder().base());
    RecordStore store(base.folder());
    StoreBatch batch(store);
    for (const StoreCall &call : mixedDay())
        call(store);

    // The budget is set only after all calls, so the failure hits the saves made by the commit.
    safefile::setWriteBudgetForTesting(100);
    const auto unlimited = qScopeGuard([] { safefile::setWriteBudgetForTesting(-1); });
    QVERIFY_THROWS_EXCEPTION(StoreError, batch.commit());
    // Each file is whole: old or new, and no temporary file is left.
    QCOMPARE(folderBytes(base.folder().base()), before);
    // Every file that could not be saved is named.
    QCOMPARE(store.takeWarnings().filter(QStringLiteral("ディスクの空き容量が不足しています")).size(), 5);
}

// The times of a snapshot file are kept by the store and read again when the
// file's size says that someone else has added to it.
void TestRecordStore::snapshotTimesFollowTheFile_data()
{
    QTest::addColumn<bool>("batched");
    QTest::newRow("single operations") << false;
    QTest::newRow("one batch each") << true; // the file is looked at and appended to through a kept handle
}

void TestRecordStore::snapshotTimesFollowTheFile()
{
    QFETCH(bool, batched);
    TempBase base;
    QVERIFY(base.isValid());
    RecordStore store(base.folder());
    RecordStore other(base.folder());
    const SnapshotAdmission in{"20150605", "1000", 10, 15, false};
    // Stores one snapshot as the row says: on its own, or in a batch of its own committed at once.
    const auto put = [&](const char *hhmm) {
        std::optional<StoreBatch> batch;
        if (batched)
            batch.emplace(store);
        const SnapshotOutcome outcome = store.storeOddsSnapshot(odds("O1", hhmm).build(), in).outcome;
        if (batch)
            batch->commit();
        return outcome;
    };
    const QString path = base.folder().oddsFile("20150605", "44070311", "O1");
    QCOMPARE(put("0950"), SnapshotOutcome::Created);
    // The other store appends 0952, so the file grows; store then reads the times again and skips
    // its own 0952.
    QVERIFY(other.storeOddsSnapshot(odds("O1", "0952").build(), in).stored());
    QCOMPARE(put("0952"), SnapshotOutcome::SkippedSameMinute);
    // 0954 is six minutes before the post at 1000, within the 15, so two minutes of spacing is
    // enough.
    QCOMPARE(put("0954"), SnapshotOutcome::Stored);
    // An earlier minute sorts into place (a whole rewrite); a later one is
    // appended after it.
    QCOMPARE(put("0951"), SnapshotOutcome::Stored);
    QCOMPARE(put("0956"), SnapshotOutcome::Stored);
    QCOMPARE(other.storeOddsSnapshot(odds("O1", "0956").build(), in).outcome, SnapshotOutcome::SkippedSameMinute);
    QCOMPARE(storedMinutes(path), (QByteArrayList{"0950", "0951", "0952", "0954", "0956"}));
    // Another writer replaces the file: the next line goes into the new file.
    QVERIFY(other.storeOddsSnapshot(odds("O1", "0949").build(), in).stored());
    // 0949 sorted first, so the other store rewrote the whole file, and 0958 goes into that new
    // file.
    QCOMPARE(put("0958"), SnapshotOutcome::Stored);
    QCOMPARE(storedMinutes(path), (QByteArrayList{"0949", "0950", "0951", "0952", "0954", "0956", "0958"}));
    // The file removed: it is started again.
    QVERIFY(QFile::remove(path));
    // After the removal the same minute starts a new file.
    QCOMPARE(put("0958"), SnapshotOutcome::Created);
    QCOMPARE(put("0959"), SnapshotOutcome::Stored);
    QCOMPARE(storedMinutes(path), (QByteArrayList{"0958", "0959"}));
}

// A store that has looked at the files of many days stops watching the
// earlier folders; their files are looked at again, not trusted unseen.
void TestRecordStore::snapshotTimesFollowTheFileOverManyDays()
{
    TempBase base;
    QVERIFY(base.isValid());
    RecordStore store(base.folder());
    RecordStore other(base.folder());
    // The day number picks both the race key and the admission's day; the post is 1000 on every
    // day.
    const auto put = [](RecordStore &s, int day, const char *hhmm, bool batched) {
        const QByteArray date = QByteArray("201506") + QByteArray::number(day).rightJustified(2, '0');
        const SnapshotAdmission in{date, "1000", 10, 15, false};
        std::optional<StoreBatch> batch;
        if (batched)
            batch.emplace(s);
        const SnapshotOutcome outcome = s.storeOddsSnapshot(odds("O1", hhmm, (date + "44070311").constData()).build(), in).outcome;
        if (batch)
            batch->commit();
        return outcome;
    };
    // Twenty day folders, each with a new file.
    for (int day = 1; day <= 20; ++day)
        QCOMPARE(put(store, day, "0900", true), SnapshotOutcome::Created);
    for (int day = 1; day <= 16; ++day)
        QCOMPARE(put(store, day, "0910", true), SnapshotOutcome::Stored);
    // Looked at after the news of its own line: trusted while no news comes.
    QCOMPARE(put(store, 1, "0910", true), SnapshotOutcome::SkippedSameMinute);
    {
        // The other writer's line comes in while the store is between looks.
        StoreBatch batch(store);
        // The other store appends 0920 to day 1 while store holds a batch and then writes to days
        // 17 to 20.
        QCOMPARE(put(other, 1, "0920", false), SnapshotOutcome::Stored);
        for (int day = 17; day <= 20; ++day)
            QCOMPARE(put(store, day, "0910", true), SnapshotOutcome::Stored);
        batch.commit();
    }
    // store still finds the other writer's 0920 in day 1's file, and 40 minutes before the post a
    // repeated minute is skipped.
    QCOMPARE(put(store, 1, "0920", true), SnapshotOutcome::SkippedSameMinute);
}

// In a batch a new snapshot file is written in place, like an append, and
// synced with the batch: the same bytes as single operations, no temporary
// file, and a file that could not be written whole is not left behind.
void TestRecordStore::batchCreatesSnapshotFilesInPlace()
{
    TempBase single;
    TempBase batched;
    QVERIFY(single.isValid() && batched.isValid());
    const SnapshotAdmission in{"20150605", "1000", 10, 15, false};
    const QList<QByteArray> records{odds("O1", "0940").build(), odds("O1", "0950").build(),
                                    odds("O2", "0950").build()};
    RecordStore one(single.folder());
    for (const QByteArray &record : records)
        QVERIFY(one.storeOddsSnapshot(record, in).stored());

    RecordStore store(batched.folder());
    {
        StoreBatch batch(store);
        QList<SnapshotOutcome> outcomes;
        for (const QByteArray &record : records)
            outcomes.append(store.storeOddsSnapshot(record, in).outcome);
        // The second O1 record is added to the file the first one created, and the O2 record
        // creates its own file.
        QCOMPARE(outcomes, (QList<SnapshotOutcome>{SnapshotOutcome::Created, SnapshotOutcome::Stored,
                                                   SnapshotOutcome::Created}));
        // Both files are on disk before the commit, unlike the files a batch holds back in
        // batchWritesWhatSingleOperationsWrite.
        QCOMPARE(filesBelow(batched.folder().base()),
                 (QStringList{QStringLiteral("44070311.nvO1"), QStringLiteral("44070311.nvO2")}));
        batch.commit();
    }
    const std::map<QString, QByteArray> after = folderBytes(batched.folder().base());
    QCOMPARE(after, folderBytes(single.folder().base()));
    qint64 total = 0;
    for (const auto &[path, bytes] : after)
        total += bytes.size();
    // Every file is new, so bytesWritten is the sum of all their sizes.
    QCOMPARE(store.bytesWritten(), total);

    StoreBatch batch(store);
    safefile::setWriteBudgetForTesting(100);
    const auto unlimited = qScopeGuard([] { safefile::setWriteBudgetForTesting(-1); });
    try {
        // Within a batch the failed creation throws at once, not at the commit.
        store.storeOddsSnapshot(odds("O3", "0950").build(), in);
        QFAIL("the write did not fail");
    } catch (const StoreError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("ディスクの空き容量が不足しています")), qPrintable(e.message()));
    }
    safefile::setWriteBudgetForTesting(-1);
    batch.commit();
    // No O3 file is left, and everything else is unchanged.
    QCOMPARE(folderBytes(batched.folder().base()), after);
}

// A snapshot file that a batch took for missing but that is there when it
// is created (the day's folder replaced meanwhile, say) keeps what it holds:
// the record is judged against the file as it stands.
void TestRecordStore::batchNeverOverwritesAFileItMissed()
{
    TempBase base;
    QVERIFY(base.isValid());
    const SnapshotAdmission in{"20150605", "1000", 10, 15, false};
    RecordStore store(base.folder());
    // Storing an O2 file first makes the store look at the day folder.
    QVERIFY(store.storeOddsSnapshot(odds("O2", "0950").build(), in).stored());

    StoreBatch batch(store);
    QCOMPARE(store.storeOddsSnapshot(odds("O2", "0950").build(), in).outcome, SnapshotOutcome::SkippedSameMinute);
    const QString day = base.folder().raceDayFolder("20150605");
    // The day folder is moved aside, and another store then makes a fresh one with an O1 file
    // holding 0940.
    QVERIFY(QDir().rename(day, day + QStringLiteral("-old")));
    RecordStore other(base.folder());
    QVERIFY(other.storeOddsSnapshot(odds("O1", "0940").build(), in).stored());

    // Judged against the file as it now stands, the record is Stored rather than Created, and 0940
    // is kept.
    QCOMPARE(store.storeOddsSnapshot(odds("O1", "0950").build(), in).outcome, SnapshotOutcome::Stored);
    batch.commit();
    QCOMPARE(storedMinutes(base.folder().oddsFile("20150605", "44070311", "O1")), (QByteArrayList{"0940", "0950"}));
}


// Snapshot lines appended by batches within the sync window are on file at
// once and wait for one sync; at the window's end the store syncs them by
// itself, with no call from its caller, and flush() syncs them at once.
// Without a window every commit syncs.
void TestRecordStore::syncWindowLetsAppendsWait()
{
    TempBase base;
    QVERIFY(base.isValid());
    const SnapshotAdmission in{"20150605", "1000", 10, 15, false};
    RecordStore store(base.folder());
    auto storeInBatch = [&](const QByteArray &record) {
        StoreBatch batch(store);
        const bool stored = store.storeOddsSnapshot(record, in).stored();
        batch.commit();
        return stored;
    };
    QVERIFY(storeInBatch(odds("O1", "0900").build()));
    // Without a window the commit syncs at once, leaving nothing pending.
    QVERIFY(!store.hasPendingSync());

    store.setSyncWindow(std::chrono::hours(1));
    QVERIFY(storeInBatch(odds("O1", "0910").build()));
    QVERIFY(storeInBatch(odds("O2", "0910").build()));
    QVERIFY(storeInBatch(odds("O1", "0920").build()));
    // With a window of an hour, three commits leave a sync pending.
    QVERIFY(store.hasPendingSync());
    RecordStore reader(base.folder());
    // A new store already finds 0920, so the line is on file before its sync.
    QCOMPARE(reader.storeOddsSnapshot(odds("O1", "0920").build(), in).outcome, SnapshotOutcome::SkippedSameMinute);
    store.flush();
    QVERIFY(!store.hasPendingSync());

    store.setSyncWindow(std::chrono::milliseconds(20));
    QVERIFY(storeInBatch(odds("O1", "0930").build()));
    QVERIFY(storeInBatch(odds("O2", "0930").build()));
    // With a 20 ms window the store syncs by itself; QTRY_VERIFY_WITH_TIMEOUT keeps the event loop
    // running while it polls.
    QTRY_VERIFY_WITH_TIMEOUT(!store.hasPendingSync(), 5000);
    RecordStore later(base.folder());
    QCOMPARE(later.storeOddsSnapshot(odds("O2", "0930").build(), in).outcome, SnapshotOutcome::SkippedSameMinute);
}

// A sync the window's own thread could not make is the error of the next
// commit, once.
void TestRecordStore::syncWindowFailureReachesTheNextCommit()
{
    TempBase base;
    QVERIFY(base.isValid());
    const SnapshotAdmission in{"20150605", "1000", 10, 15, false};
    RecordStore store(base.folder());
    store.setSyncWindow(std::chrono::milliseconds(200));
    {
        StoreBatch batch(store);
        QCOMPARE(store.storeOddsSnapshot(odds("O1", "0900").build(), in).outcome, SnapshotOutcome::Created);
        batch.commit();
    }
    const QString path = base.folder().oddsFile("20150605", "44070311", "O1");
    // The file is removed while its sync is still waiting, so the window's sync fails.
    QVERIFY(QFile::remove(path));
    QTRY_VERIFY_WITH_TIMEOUT(!store.hasPendingSync(), 5000);

    std::optional<StoreBatch> batch(std::in_place, store);
    try {
        // The next commit has nothing of its own to write, yet it throws the earlier failure,
        // naming the removed file.
        batch->commit();
        QFAIL("the failed sync was not reported");
    } catch (const StoreError &e) {
        QCOMPARE(e.file(), path);
    }
    StoreBatch next(store);
    // The failure is reported once, so the following commit and flush go through.
    next.commit();
    store.flush();
}

QTEST_GUILESS_MAIN(TestRecordStore)
#include "tst_recordstore.moc"
