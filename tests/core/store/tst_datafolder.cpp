/*
 * Checks DataFolder, which turns day names, race keys, venue codes and odds kinds into paths under
 * a base folder with Data and CHG subfolders, and lists the days stored there. It also checks
 * RecordFile, which reads fixed-length records from a file by index. The path rows each hold a
 * function that is applied to a DataFolder at /base. Building a path throws StoreError when a part
 * could lead out of its folder or has the wrong form. The record tests write files built with
 * RecordBuilder into a TempBase and read them back by seeking.
 */
#include "store/datafolder.h"
#include "store/recordfile.h"
#include "vocabulary/recordlayout.h"
#include "store/storeerror.h"

#include "core/store/storetestsupport.h"
#include "support/recordbuilder.h"

#include <QDir>
#include <QTest>

#include <functional>

using namespace quorvex;
using namespace quorvex::testing;

class TestDataFolder final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paths_data();
    void paths();
    void refusedParts_data();
    void refusedParts();
    void dayNames();
    void storedDayNames();
    void recordFileReadsBySeek();
    void recordFileIgnoresTornTail();
    void recordSizes();
};

using PathOf = std::function<QString(const DataFolder &)>;

void TestDataFolder::paths_data()
{
    // Each row holds a function, so one test slot can cover every path builder with its own
    // arguments.
    QTest::addColumn<PathOf>("pathOf");
    QTest::addColumn<QString>("expected");
    // In the Data and CHG file names a day appears as a name, while the odds folders use the
    // 8-digit key.
    const QString day = QStringLiteral("2015年06月05日");
    QTest::newRow("race day") << PathOf([=](const DataFolder &f) { return f.raceDayFile(day); })
                              << QStringLiteral("Data/2015年06月05日.nvRA");
    // Runner files carry the venue's name after the day name, not the venue code.
    QTest::newRow("runner, venue 44")
        << PathOf([=](const DataFolder &f) { return f.runnerFile(day, "44"); })
        << QStringLiteral("Data/2015年06月05日大井.nvSEr");
    QTest::newRow("runner, three-character venue unpadded")
        << PathOf([=](const DataFolder &f) { return f.runnerFile(day, "48"); })
        << QStringLiteral("Data/2015年06月05日名古.nvSEr");
    QTest::newRow("payout") << PathOf([=](const DataFolder &f) { return f.payoutFile(day); })
                            << QStringLiteral("Data/2015年06月05日.nvHR");
    // Odds files go into a folder named by the day key; the short race key is the file name and
    // the odds kind is the extension.
    QTest::newRow("odds, quinella")
        << PathOf([](const DataFolder &f) { return f.oddsFile("20150605", "44070311", "O2"); })
        << QStringLiteral("Data/20150605/44070311.nvO2");
    QTest::newRow("odds, bracket exacta")
        << PathOf([](const DataFolder &f) { return f.oddsFile("20150605", "A0010112", "OA"); })
        << QStringLiteral("Data/20150605/A0010112.nvOA");
    // Change and threshold files go into CHG, with the extensions .TC and .NEW.
    QTest::newRow("change") << PathOf([=](const DataFolder &f) { return f.changeFile(day); })
                            << QStringLiteral("CHG/2015年06月05日.TC");
    QTest::newRow("threshold") << PathOf([=](const DataFolder &f) { return f.thresholdFile(day); })
                               << QStringLiteral("CHG/2015年06月05日.NEW");
}

void TestDataFolder::paths()
{
    QFETCH(PathOf, pathOf);
    QFETCH(QString, expected);
    // The base does not need to exist, because paths are only built as strings here.
    const DataFolder folder(QStringLiteral("/base"));
    QCOMPARE(pathOf(folder), QStringLiteral("/base/") + expected);
}

void TestDataFolder::refusedParts_data()
{
    // Each row gives a part that would lead outside its folder, or that is not of the expected
    // form. Building the path from it throws StoreError.
    QTest::addColumn<PathOf>("pathOf");
    const QString day = QStringLiteral("2015年06月05日");
    QTest::newRow("parent folder as race day")
        << PathOf([](const DataFolder &f) { return f.raceDayFolder("../../x"); });
    QTest::newRow("seven digits and a slash")
        << PathOf([](const DataFolder &f) { return f.raceDayFolder("2015060/"); });
    QTest::newRow("slash in short key")
        << PathOf([](const DataFolder &f) { return f.oddsFile("20150605", "../07031", "O1"); });
    QTest::newRow("unknown odds kind")
        << PathOf([](const DataFolder &f) { return f.oddsFile("20150605", "44070311", "O7"); });
    QTest::newRow("dot in venue code")
        << PathOf([=](const DataFolder &f) { return f.runnerFile(day, "./"); });
    QTest::newRow("day name with a path")
        << PathOf([](const DataFolder &f) { return f.changeFile(QStringLiteral("../../etc/x")); });
    QTest::newRow("day name with non-digits")
        << PathOf([](const DataFolder &f) { return f.raceDayFile(QStringLiteral("2015年0A月05日")); });
}

void TestDataFolder::refusedParts()
{
    QFETCH(PathOf, pathOf);
    const DataFolder folder(QStringLiteral("/base"));
    QVERIFY_THROWS_EXCEPTION(StoreError, pathOf(folder));
}

void TestDataFolder::dayNames()
{
    // dayName and dayKey convert between the 8-digit key and the day name, and each one refuses
    // the other form.
    QCOMPARE(DataFolder::dayName("20150605"), QStringLiteral("2015年06月05日"));
    QCOMPARE(DataFolder::dayKey(QStringLiteral("2015年06月05日")), QByteArray("20150605"));
    QVERIFY_THROWS_EXCEPTION(StoreError, DataFolder::dayName("2015/6/5"));
    QVERIFY_THROWS_EXCEPTION(StoreError, DataFolder::dayKey(QStringLiteral("20150605")));
}

void TestDataFolder::storedDayNames()
{
    TempBase base;
    QVERIFY(base.isValid());
    const QDir data(base.folder().dataDir());
    // Of these files, the three .nvRA files named by a plain day name are listed, newest day
    // first. The .nvHR file, notes and the copy are left out.
    for (const char *name : {"2015年06月05日.nvRA", "2016年01月02日.nvRA", "2015年12月31日.nvRA",
                             "2017年01月01日.nvHR", "notes.nvRA", "2018年01月01日 copy.nvRA"})
        writeBytes(data.filePath(QString::fromUtf8(name)), "");
    QCOMPARE(base.folder().storedDayNames(),
             QStringList({QStringLiteral("2016年01月02日"), QStringLiteral("2015年12月31日"),
                          QStringLiteral("2015年06月05日")}));
}

void TestDataFolder::recordFileReadsBySeek()
{
    TempBase base;
    QVERIFY(base.isValid());
    const QString path = base.folder().dataDir() + QStringLiteral("/x.nvO1");
    // open gives no value for a missing file; 962 is the record length used to read the file.
    QVERIFY(!RecordFile::open(path, 962).has_value());

    const QByteArray first = RecordBuilder::odds("O1").announced("06051000").build();
    const QByteArray second = RecordBuilder::odds("O1").announced("06051010").build();
    writeBytes(path, first + second);
    const std::optional<RecordFile> file = RecordFile::open(path, 962);
    QVERIFY(file.has_value());
    // count is the number of whole records of the given length.
    QCOMPARE(file->count(), 2);
    QCOMPARE(file->record(1), second);
    QCOMPARE(file->record(0), first);
    QCOMPARE(file->readAll(), QList<QByteArray>({first, second}));
    // Index 2 is past the last record, so it throws.
    QVERIFY_THROWS_EXCEPTION(StoreError, file->record(2));

    // A few bytes of a record, in any order of records; the last byte of a
    // record is the edge.
    QCOMPARE(file->recordBytes(1, 32, 4), QByteArray("1010"));
    QCOMPARE(file->recordBytes(0, 32, 4), QByteArray("1000"));
    // Positions start at 1: position 1 with length 962 is the whole record, and position 961 with
    // length 2 is its final CR LF. A read running one byte past the end, a position of 0 or a
    // missing record each throw.
    QCOMPARE(file->recordBytes(1, 1, 962), second);
    QCOMPARE(file->recordBytes(0, 961, 2), QByteArray("\r\n"));
    QVERIFY_THROWS_EXCEPTION(StoreError, file->recordBytes(0, 961, 3));
    QVERIFY_THROWS_EXCEPTION(StoreError, file->recordBytes(0, 0, 4));
    QVERIFY_THROWS_EXCEPTION(StoreError, file->recordBytes(2, 1, 4));
}

void TestDataFolder::recordFileIgnoresTornTail()
{
    TempBase base;
    QVERIFY(base.isValid());
    const QString path = base.folder().dataDir() + QStringLiteral("/x.nvO6");
    const QByteArray whole = RecordBuilder::odds("O6").announced("06051000").build();
    // A whole record of 83285 bytes is followed by 40000 bytes of a second one, as an interrupted
    // append would leave it.
    writeBytes(path, whole + whole.left(40000));
    const std::optional<RecordFile> file = RecordFile::open(path, 83285);
    QVERIFY(file.has_value());
    // The partial record is neither counted nor returned.
    QCOMPARE(file->count(), 1);
    QCOMPARE(file->readAll(), QList<QByteArray>({whole}));
}

void TestDataFolder::recordSizes()
{
    // Checked against the fixture builder's own table of the published sizes.
    for (const char *kind : {"RA", "SE", "HR", "O1", "O2", "O3", "O4", "O5", "O6", "OA", "TC", "H1"})
        QCOMPARE(recordSizeOf(kind), RecordBuilder::recordSizeOf(kind));
}

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
