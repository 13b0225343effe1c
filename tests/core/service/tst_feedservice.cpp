/*
 * Drives a FeedService through its call protocol against a feed folder built in a temporary
 * directory, and checks the codes and the exact bytes it returns. initTestCase writes stored-data
 * files under setup/ and real-time files under realtime/20150605/, and keeps each built record in
 * a member so later tests can compare what is served byte for byte. Each test makes its own
 * FixedClock and service, so the clock alone decides which files count as published. run replays
 * calls written as text and readAll drains one read cycle. The last test drives RealtimeDay
 * directly on a folder of its own to check how it indexes and rescans files.
 */
#include "service/feedservice.h"
#include "service/realtimeday.h"
#include "shell/clock.h"
#include "support/recordbuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvex;
using quorvex::testing::RecordBuilder;

namespace {

// Default buffer size for NVRead, large enough for every record served here; readAll with 60000
// instead gets a -403 code at the O6 record.
constexpr int kOddsBuffer = 100000;
// Two race keys that differ only in their last two digits; files mix records of both, so per-race
// filtering is exercised.
const char *const kRace11 = "2015060544070311";
const char *const kRace10 = "2015060544070310";

// Parses a yyyyMMddHHmmss stamp as a local QDateTime; an ill-formed stamp gives an invalid
// QDateTime.
QDateTime at(const char *yyyymmddhhmmss)
{
    return QDateTime::fromString(QString::fromLatin1(yyyymmddhhmmss), QStringLiteral("yyyyMMddHHmmss"));
}

// Creates missing parent folders, then replaces the contents. QVERIFY and QCOMPARE return from
// this void helper on failure, so a failed write aborts only the helper and the calling test goes
// on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(out.write(bytes), bytes.size());
}

// Odds record of the given kind for one race; the announcement stamp is what tells otherwise alike
// records apart.
QByteArray odds(const char *kind, const char *race, const char *announced)
{
    return RecordBuilder::odds(kind).raceKey(race).announced(announced).build();
}

// Change record whose post time is placed at position 36 through the builder's at().
QByteArray change(const char *race, const char *announced, const char *postTime)
{
    return RecordBuilder::change().raceKey(race).announced(announced).at(36, postTime).build();
}

// Every record the service delivers until the end of the cycle; -1 shows as
// an empty entry, so file boundaries are part of the comparison; -3 (still
// downloading) is waited out.
QList<QByteArray> readAll(NvLink &link, int size = kOddsBuffer)
{
    QList<QByteArray> records;
    // The guard caps the loop at 1000 calls, so a service that keeps answering -3 or never reaches
    // 0 yields the single entry "no end" instead of hanging.
    for (int guard = 0; guard < 1000; ++guard) {
        QByteArray buffer;
        QString fileName;
        int bufferSize = size;
        const int code = link.NVRead(buffer, bufferSize, fileName);
        if (code > 0) {
            // A positive code is the record length and must match both the size written back and
            // the buffer; otherwise the whole result collapses to one marker entry, so the
            // comparison fails visibly.
            if (bufferSize != code || buffer.size() != code)
                return {"size mismatch"};
            records.append(buffer);
        } else if (code == -1) {
            records.append(QByteArray());
        } else if (code == 0) {
            return records;
        } else if (code == -3) {
            continue; // the download goes on
        } else {
            // Any other code is appended as text after the records read so far, so a test can
            // expect an error at an exact position, as the -403 case does.
            return records << "code " + QByteArray::number(code);
        }
    }
    return {"no end"};
}

} // namespace

class TestFeedService final : public QObject
{
    Q_OBJECT

private:
    // Holds the whole feed tree for the class and is removed with the test object.
    QTemporaryDir m_dir;
    // Root passed to every FeedService; faults() writes and removes faults.txt here.
    QString m_feed;
    // Stored-data files, oldest first, and the records of each.
    QByteArray m_raA, m_seA, m_raB, m_seC, m_hrC, m_raD;
    // Real-time records of 2015-06-05.
    QByteArray m_o1At0915, m_o2At0915, m_o1At0930a, m_o1At0930b, m_o6At1000, m_o1Race10, m_tc0930, m_tc1100;
    // Early and Late versions of one race's records let realtimeResultsAndChanges check that a
    // later file replaces an earlier record rather than adding to it.
    QByteArray m_ra11Early, m_ra11Late, m_se11h1Early, m_se11h1Late, m_se11h2, m_hr11, m_ra10;

    // Runs calls written as "NVOpen RACE 20150601000000 1" against `link` and
    // returns their codes, with every positive count (a record, a download
    // progress) shown as 1.
    static QList<int> run(NvLink &link, const QStringList &calls)
    {
        QList<int> codes;
        for (const QString &call : calls) {
            // Tokens are split on single spaces, so NVOpen needs three arguments after its name
            // and NVRTOpen two.
            const QStringList t = call.split(QLatin1Char(' '));
            // An unknown call name keeps 99999, which the folding below turns into 1.
            int code = 99999;
            int readCount = 0, downloadCount = 0;
            QString last;
            if (t[0] == QLatin1String("NVInit"))
                code = link.NVInit(t.size() > 1 ? t[1] : QStringLiteral("QUORVEX1"));
            else if (t[0] == QLatin1String("NVOpen"))
                code = link.NVOpen(t[1], t[2], t[3].toInt(), readCount, downloadCount, last);
            else if (t[0] == QLatin1String("NVRTOpen"))
                code = link.NVRTOpen(t[1], t[2]);
            else if (t[0] == QLatin1String("NVStatus"))
                code = link.NVStatus();
            else if (t[0] == QLatin1String("NVRead")) {
                QByteArray buffer;
                QString fileName;
                // The record is thrown away; only the code matters to the tables.
                int size = kOddsBuffer;
                code = link.NVRead(buffer, size, fileName);
            } else if (t[0] == QLatin1String("NVCancel"))
                code = link.NVCancel();
            else if (t[0] == QLatin1String("NVClose"))
                code = link.NVClose();
            // Folding every positive count to 1 keeps the expectations independent of record
            // lengths and of NVStatus progress values.
            codes.append(code > 0 ? 1 : code);
        }
        return codes;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_feed = m_dir.path() + QStringLiteral("/feed");
        const QString setup = m_feed + QStringLiteral("/setup/");
        m_raA = RecordBuilder::race().raceKey(kRace11).at(874, "1540").build();
        m_seA = RecordBuilder::runner().raceKey(kRace11).at(29, "01").build();
        m_raB = RecordBuilder::race().raceKey(kRace10).build();
        m_seC = RecordBuilder::runner().raceKey(kRace10).at(29, "02").build();
        m_hrC = RecordBuilder::payout().raceKey(kRace10).build();
        m_raD = RecordBuilder::race().raceKey("2015060644070301").build();
        // File names start with a yyyyMMddHHmmss stamp; storedDataCycle expects the files served
        // in stamp order, which is not the order they are written in.
        writeFile(setup + QStringLiteral("20150601100000-cards.txt"), m_raA + m_seA);
        writeFile(setup + QStringLiteral("20150603120000-cards.txt"), m_raB);
        // A bare LF and an empty line, as a hand-written file may have them.
        writeFile(setup + QStringLiteral("20150604180000-results.txt"),
                  m_seC.chopped(2) + "\n\r\n" + m_hrC.chopped(2));
        // Stamped after the clock used by most tests, so it stays hidden until storedDataCycle
        // moves the clock forward.
        writeFile(setup + QStringLiteral("20150606090000-cards.txt"), m_raD);
        // Its name has a stamp but not the cards/results form; the file counts of 2 and 4 in
        // storedDataCycle show it is not counted, though its stamp lies in range.
        writeFile(setup + QStringLiteral("20150602000000-notes.csv"), "not a feed file\r\n");

        const QString day = m_feed + QStringLiteral("/realtime/20150605/");
        m_o1At0915 = odds("O1", kRace11, "06050915");
        m_o2At0915 = odds("O2", kRace11, "06050915");
        m_o1Race10 = odds("O1", kRace10, "06050915");
        m_o1At0930a = odds("O1", kRace11, "0605093A");
        m_o1At0930b = odds("O1", kRace11, "0605093B");
        m_o6At1000 = odds("O6", kRace11, "06051000");
        m_tc0930 = change(kRace11, "06050930", "1545");
        m_tc1100 = change(kRace10, "06051100", "1500");
        // Mixes odds kinds, the other race and a record with another race key; at 09:15 only
        // kRace11's O1 and O2 are expected, O1 first although O2 comes first in the file.
        writeFile(day + QStringLiteral("091500-odds.txt"),
                  m_o2At0915 + m_o1At0915 + m_o1Race10 + odds("O1", "2015060444070311", "06040915"));
        // Same time: the later name holds the newer record.
        writeFile(day + QStringLiteral("093000-b.txt"), m_o1At0930b + m_tc0930);
        // Written after the b file, so write order cannot explain why b's record wins at 09:30;
        // the name order does.
        writeFile(day + QStringLiteral("093000-a.txt"), m_o1At0930a);
        // The O6 record that a 60000-byte buffer cannot take.
        writeFile(day + QStringLiteral("100000-odds.txt"), m_o6At1000);
        // Change record of the other race, revealed only once the clock passes 11:00.
        writeFile(day + QStringLiteral("110000-change.txt"), m_tc1100);

        m_ra11Early = RecordBuilder::race('2').raceKey(kRace11).build();
        m_ra11Late = RecordBuilder::race('7').raceKey(kRace11).build();
        m_se11h1Early = RecordBuilder::runner('2').raceKey(kRace11).at(29, "01").build();
        m_se11h1Late = RecordBuilder::runner('7').raceKey(kRace11).at(29, "01").build();
        m_se11h2 = RecordBuilder::runner('7').raceKey(kRace11).at(29, "02").build();
        m_hr11 = RecordBuilder::payout().raceKey(kRace11).build();
        m_ra10 = RecordBuilder::race('7').raceKey(kRace10).build();
        // The 09:00 cards hold early versions; the 16:10 results hold late versions plus the other
        // race's RA, written in an order other than the one realtimeResultsAndChanges expects
        // back.
        writeFile(day + QStringLiteral("090000-cards.txt"), m_ra11Early + m_se11h1Early);
        writeFile(day + QStringLiteral("161000-results.txt"), m_ra11Late + m_se11h2 + m_se11h1Late + m_ra10);
        writeFile(day + QStringLiteral("161500-payouts.txt"), m_hr11);
        // The name lacks the six-digit time, and the payout is expected only once in the 0B12
        // result, so this file is not served.
        writeFile(day + QStringLiteral("1620-bad-name.txt"), m_hr11);
    }

    void availability()
    {
        FixedClock clock(at("20150605120000"));
        QString whyNot;
        // whyNot carries the refusal reason: for the missing folder it names it, and a file given
        // as the feed root is refused with some reason.
        QVERIFY(openFeedService(m_feed, clock, &whyNot));
        QVERIFY(!openFeedService(m_dir.path() + QStringLiteral("/missing"), clock, &whyNot));
        QVERIFY(whyNot.contains(QStringLiteral("missing")));
        whyNot.clear();
        QVERIFY(!openFeedService(m_feed + QStringLiteral("/setup/20150603120000-cards.txt"), clock, &whyNot));
        QVERIFY(!whyNot.isEmpty());
    }

    void initCodes_data()
    {
        QTest::addColumn<QString>("sid");
        QTest::addColumn<int>("code");
        QTest::newRow("plain") << QStringLiteral("QUORVEX1") << 0;
        QTest::newRow("empty") << QString() << -101;
        // 63 bytes pass and 64 fail, so the length limit lies between them.
        QTest::newRow("63 bytes") << QString(63, QLatin1Char('A')) << 0;
        QTest::newRow("64 bytes") << QString(64, QLatin1Char('A')) << -102;
        // Bytes are counted in CP932: 32 double-byte characters are 64 bytes.
        QTest::newRow("32 double-byte") << QString(32, QChar(0x99AC)) << -102;
        QTest::newRow("31 double-byte + 1") << QString(31, QChar(0x99AC)) + QLatin1Char('A') << 0;
        QTest::newRow("leading blank") << QStringLiteral(" QUORVEX") << -103;
    }
    void initCodes()
    {
        QFETCH(QString, sid);
        QFETCH(int, code);
        // A fresh service per row, so an earlier row's NVInit cannot affect the code checked.
        FixedClock clock(at("20150605120000"));
        FeedService link(m_feed, clock);
        QCOMPARE(link.NVInit(sid), code);
        // Only a successful initialisation lets the reads through.
        QCOMPARE(link.NVRTOpen(QStringLiteral("0B14"), QStringLiteral("20150605")), code == 0 ? 0 : -201);
    }

    void protocol_data()
    {
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QList<int>>("codes");
        const QString open = QStringLiteral("NVOpen RACE 20150601000000 1");
        const QString odds11 = QStringLiteral("NVRTOpen 0B30 2015060544070311");
        // Every call before NVInit answers -201, reads and status included; the same open succeeds
        // once NVInit returns 0.
        QTest::newRow("before NVInit")
            << QStringList{open, odds11, QStringLiteral("NVRead"), QStringLiteral("NVStatus"),
                           QStringLiteral("NVInit"), odds11}
            << QList<int>{-201, -201, -201, -201, 0, 0};
        QTest::newRow("read and status without open")
            << QStringList{QStringLiteral("NVInit"), QStringLiteral("NVRead"), QStringLiteral("NVStatus")}
            << QList<int>{0, -203, -203};
        // While a cycle is open, either kind of open answers -202; NVClose frees the service for
        // the next open.
        QTest::newRow("second open while open")
            << QStringList{QStringLiteral("NVInit"), odds11, QStringLiteral("NVRTOpen 0B12 20150605"), open,
                           QStringLiteral("NVClose"), open, odds11, QStringLiteral("NVClose"), odds11}
            << QList<int>{0, 0, -202, -202, 0, 0, -202, 0, 0};
        // An unknown data spec gives -111, a short, impossible or non-digit from-time -112, option
        // 2 -115; a failed open leaves nothing to read, and a valid open still works afterwards.
        QTest::newRow("bad stored-data parameters")
            << QStringList{QStringLiteral("NVInit"), QStringLiteral("NVOpen TOKU 20150601000000 1"),
                           QStringLiteral("NVOpen RACE 2015060100000 1"), QStringLiteral("NVOpen RACE 20151301000000 1"),
                           QStringLiteral("NVOpen RACE 2015060100000x 1"), QStringLiteral("NVOpen RACE 20150601000000 2"),
                           QStringLiteral("NVRead"), open}
            << QList<int>{0, -111, -112, -112, -112, -115, -203, 0};
        // -114 covers a key one digit short, path characters, an impossible day, short or slashed
        // date keys, and 0B12 given a race key.
        QTest::newRow("bad real-time parameters")
            << QStringList{QStringLiteral("NVInit"), QStringLiteral("NVRTOpen 0B31 2015060544070311"),
                           QStringLiteral("NVRTOpen 0B30 201506054407031"), QStringLiteral("NVRTOpen 0B30 20150605../../..."),
                           QStringLiteral("NVRTOpen 0B30 2015063144070311"), QStringLiteral("NVRTOpen 0B12 2015060"),
                           QStringLiteral("NVRTOpen 0B14 2015060/"), QStringLiteral("NVRTOpen 0B12 2015060544070311"),
                           QStringLiteral("NVRead")}
            << QList<int>{0, -111, -114, -114, -114, -114, -114, -114, -203};
        // A from-time equal to the newest visible file's stamp opens with -1; the NVRead after it
        // gets -203, so no cycle stays open, yet NVClose still answers 0.
        QTest::newRow("no newer data, then a failed open is closed")
            << QStringList{QStringLiteral("NVInit"), QStringLiteral("NVOpen RACE 20150604180000 1"),
                           QStringLiteral("NVRead"), QStringLiteral("NVClose"), open}
            << QList<int>{0, -1, -203, 0, 0};
        // A race with no odds file yet opens normally and reads 0 at once, not -3.
        QTest::newRow("race without odds yet reads 0 at once")
            << QStringList{QStringLiteral("NVInit"), QStringLiteral("NVRTOpen 0B30 2015060544070301"),
                           QStringLiteral("NVRead"), QStringLiteral("NVClose")}
            << QList<int>{0, 0, 0, 0};
        // After NVCancel, reads and status see no open cycle and a new open works without a close;
        // closing twice answers 0 both times.
        QTest::newRow("cancel during download ends the cycle")
            << QStringList{QStringLiteral("NVInit"), open, QStringLiteral("NVStatus"), QStringLiteral("NVCancel"),
                           QStringLiteral("NVRead"), QStringLiteral("NVStatus"), open, QStringLiteral("NVClose"),
                           QStringLiteral("NVClose")}
            << QList<int>{0, 0, 1, 0, -203, -203, 0, 0, 0};
        QTest::newRow("cancel during a real-time read")
            << QStringList{QStringLiteral("NVInit"), odds11, QStringLiteral("NVRead"), QStringLiteral("NVCancel"),
                           QStringLiteral("NVRead"), odds11}
            << QList<int>{0, 0, 1, 0, -203, 0};
    }
    void protocol()
    {
        QFETCH(QStringList, calls);
        QFETCH(QList<int>, codes);
        FixedClock clock(at("20150605120000"));
        FeedService link(m_feed, clock);
        QCOMPARE(run(link, calls), codes);
    }

    void storedDataCycle()
    {
        FixedClock clock(at("20150605120000"));
        FeedService link(m_feed, clock);
        QCOMPARE(link.NVInit(QStringLiteral("QUORVEX1")), 0);
        int readCount = -9, downloadCount = -9;
        QString last;
        // The file stamped exactly at the from-time is not served; nor is the
        // one stamped after the clock's now.
        QCOMPARE(link.NVOpen(QStringLiteral("RACE"), QStringLiteral("20150601100000"), 1, readCount,
                             downloadCount, last),
                 0);
        // Only the B and C files fall after the from-time and up to noon, so two are read and both
        // downloaded.
        QCOMPARE(readCount, 2);
        QCOMPARE(downloadCount, 2);
        QCOMPARE(last, QStringLiteral("20150604180000"));
        // Each NVStatus call here advances by one downloaded file until it reaches the download
        // count.
        QCOMPARE(link.NVStatus(), 1);
        QCOMPARE(link.NVStatus(), 2);
        // Each file ends in an empty entry for its -1 boundary; the results file yields two
        // records, so the bare LF and blank line are not served.
        QCOMPARE(readAll(link), (QList<QByteArray>{m_raB, {}, m_seC, m_hrC, {}}));
        QCOMPARE(link.NVClose(), 0);

        // What this object downloaded is not downloaded again; the clock now
        // reveals the file of the 6th, which the reader waits for with -3.
        clock.set(at("20150606090000"));
        QCOMPARE(link.NVOpen(QStringLiteral("RACE"), QStringLiteral("20150601000000"), 1, readCount,
                             downloadCount, last),
                 0);
        // All four stamped files now count as read, but only the two this object has not
        // downloaded are downloaded.
        QCOMPARE(readCount, 4);
        QCOMPARE(downloadCount, 2);
        QCOMPARE(last, QStringLiteral("20150606090000"));
        QByteArray buffer;
        QString fileName;
        int size = kOddsBuffer;
        // The first read waits with -3; the next returns the A file's first record along with that
        // file's name.
        QCOMPARE(link.NVRead(buffer, size, fileName), -3);
        QCOMPARE(link.NVRead(buffer, size, fileName), int(m_raA.size()));
        QCOMPARE(fileName, QStringLiteral("20150601100000-cards.txt"));
        QCOMPARE(readAll(link), (QList<QByteArray>{m_seA, {}, m_raB, {}, m_seC, m_hrC, {}, m_raD, {}}));
        // Reading past the end keeps answering 0.
        QCOMPARE(link.NVRead(buffer, size, fileName), 0);
        QCOMPARE(link.NVClose(), 0);
    }

    void realtimeOddsFollowTheClock()
    {
        // One second before the first odds file's stamp.
        FixedClock clock(at("20150605091459"));
        FeedService link(m_feed, clock);
        QCOMPARE(link.NVInit(QStringLiteral("QUORVEX1")), 0);
        struct Step
        {
            const char *now;
            QList<QByteArray> served;
        };
        const QList<Step> steps{
            {"20150605091459", {}},
            {"20150605091500", {m_o1At0915, m_o2At0915}},
            {"20150605092959", {m_o1At0915, m_o2At0915}},
            {"20150605093000", {m_o1At0930b, m_o2At0915}},
            {"20150605100000", {m_o1At0930b, m_o2At0915, m_o6At1000}},
            {"20150606080000", {m_o1At0930b, m_o2At0915, m_o6At1000}},
            // A clock set back hides again what it had revealed.
            {"20150605091600", {m_o1At0915, m_o2At0915}},
            {"20150604235959", {}},
        };
        // Each step reopens under a new clock and expects the latest revealed record of each odds
        // kind, so 09:30's O1 replaces 09:15's.
        for (const Step &step : steps) {
            clock.set(at(step.now));
            QCOMPARE(link.NVRTOpen(QStringLiteral("0B30"), QString::fromLatin1(kRace11)), 0);
            QCOMPARE(readAll(link), step.served);
            QCOMPARE(link.NVClose(), 0);
        }

        // The trifecta record is longer than a results-sized buffer.
        clock.set(at("20150605100000"));
        QCOMPARE(link.NVRTOpen(QStringLiteral("0B30"), QString::fromLatin1(kRace11)), 0);
        // O1 and O2 fit in 60000 bytes but O6 answers -403; the next drain gets 0 at once, so the
        // refused record is not offered again.
        QCOMPARE(readAll(link, 60000), (QList<QByteArray>{m_o1At0930b, m_o2At0915, "code -403"}));
        QCOMPARE(readAll(link, 60000), QList<QByteArray>{});
        QCOMPARE(link.NVClose(), 0);
    }

    void realtimeResultsAndChanges()
    {
        FixedClock clock(at("20150605100000"));
        FeedService link(m_feed, clock);
        QCOMPARE(link.NVInit(QStringLiteral("QUORVEX1")), 0);
        // Opens a day-keyed data spec, drains it with a 60000-byte buffer and closes after every
        // successful open, so the next call can open again; a failed open becomes one marker
        // entry.
        const auto serve = [&](const char *dataSpec) {
            if (link.NVRTOpen(QString::fromLatin1(dataSpec), QStringLiteral("20150605")) != 0)
                return QList<QByteArray>{"open failed"};
            const QList<QByteArray> records = readAll(link, 60000);
            link.NVClose();
            return records;
        };
        // At 10:00 only the 09:00 cards file is visible to 0B12, and 0B14 serves the 09:30 change
        // but not the 11:00 one.
        QCOMPARE(serve("0B12"), (QList<QByteArray>{m_ra11Early, m_se11h1Early}));
        QCOMPARE(serve("0B14"), QList<QByteArray>{m_tc0930});
        clock.set(at("20150605161500"));
        // Late versions replace the early ones, and the result comes back RA before SE before HR,
        // by race and by runner within each kind.
        QCOMPARE(serve("0B12"), (QList<QByteArray>{m_ra10, m_ra11Late, m_se11h1Late, m_se11h2, m_hr11}));
        QCOMPARE(serve("0B14"), (QList<QByteArray>{m_tc0930, m_tc1100}));
    }

    void faults_data()
    {
        QTest::addColumn<QByteArray>("faults");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QList<int>>("codes");
        const QString init = QStringLiteral("NVInit");
        const QString open = QStringLiteral("NVOpen RACE 20150601000000 1");
        const QString odds11 = QStringLiteral("NVRTOpen 0B30 2015060544070311");
        const QString odds10 = QStringLiteral("NVRTOpen 0B30 2015060544070310");
        const QString read = QStringLiteral("NVRead");
        const QString status = QStringLiteral("NVStatus");
        const QString close = QStringLiteral("NVClose");
        // The race filter hits only that race's open; NVClose after the faulted open still answers
        // 0, and the other race opens and reads.
        QTest::newRow("one race's odds open")
            << QByteArray("NVRTOpen 0B30 2015060544070311 -502\n") << QStringList{init, odds11, close, odds10, read}
            << QList<int>{0, -502, 0, 0, 1};
        QTest::newRow("any real-time open")
            << QByteArray("# maintenance\nNVRTOpen * * -504\n")
            << QStringList{init, QStringLiteral("NVRTOpen 0B14 20150605"), open} << QList<int>{0, -504, 0};
        // The second read of each cycle gets -402 without consuming its record: O1, then -402,
        // then O2 and O6, then 0; the count restarts with the next open.
        QTest::newRow("n-th read of every cycle, record kept")
            << QByteArray("NVRead 2 -402\n")
            << QStringList{init, odds11, read, read, read, read, read, close, odds11, read, read}
            << QList<int>{0, 0, 1, -402, 1, 1, 0, 0, 0, 1, -402};
        QTest::newRow("n-th read of one dataspec")
            << QByteArray("NVRead 0B14 1 -403\n")
            << QStringList{init, odds11, read, close, QStringLiteral("NVRTOpen 0B14 20150605"), read, read}
            << QList<int>{0, 0, 1, 0, 0, -403, 1};
        QTest::newRow("n-th read of one race")
            << QByteArray("NVRead 0B30 2015060544070310 1 -503\n")
            << QStringList{init, odds11, read, close, odds10, read} << QList<int>{0, 0, 1, 0, 0, -503};
        // From the 2nd call on NVStatus answers -502; reads still serve the A file's two records
        // and its -1 boundary before answering -502, and a new open succeeds.
        QTest::newRow("download fails at the 2nd status")
            << QByteArray("NVStatus 2 -502\n")
            << QStringList{init, open, status, status, status, read, read, read, read, close, open}
            << QList<int>{0, 0, 1, -502, -502, 1, 1, -1, -502, 0, 0};
        QTest::newRow("stored-data open") << QByteArray("NVOpen -504\n") << QStringList{init, open, read, close}
                                          << QList<int>{0, -504, -203, 0};
        // A faulted NVInit leaves the service uninitialised, so the open answers -201, and NVClose
        // returns its own fault code.
        QTest::newRow("init and close")
            << QByteArray("NVInit -211\nNVClose -1\n") << QStringList{init, odds11, close} << QList<int>{-211, -201, -1};
        // At 12:00 only the 11:30-12:30 open fault on 0B30 and the 12:00-12:01 read fault apply;
        // the close window starts at 12:01, the 25:00 window never matches, and NVReadDelay
        // changes no code.
        QTest::newRow("a fault with a window is in force only within it (clock 12:00)")
            << QByteArray("09:00-11:00 NVRTOpen * * -504\n11:30-12:30 NVRTOpen 0B30 * -502\n"
                          "12:00-12:01 NVRead 1 -402\n12:01-13:00 NVClose -1\n25:00-26:00 NVInit -211\n"
                          "NVReadDelay 1\n")
            << QStringList{init, odds11, QStringLiteral("NVRTOpen 0B14 20150605"), read, close}
            << QList<int>{0, -502, 0, -402, 0};
        // A non-number count, a missing race key, a count of 0 and a line with no code are all
        // skipped, so every call keeps its normal code.
        QTest::newRow("malformed lines are ignored")
            << QByteArray("NVRead x -402\nNVRTOpen 0B30 -502\nNVStatus 0 -502\nNVOpen\n")
            << QStringList{init, odds11, read, close, open, status} << QList<int>{0, 0, 1, 0, 0, 1};
    }
    void faults()
    {
        QFETCH(QByteArray, faults);
        QFETCH(QStringList, calls);
        QFETCH(QList<int>, codes);
        // Written before the service is built and removed before QCOMPARE, since a failing
        // QCOMPARE returns from the test and would otherwise leave the file for later rows.
        writeFile(m_feed + QStringLiteral("/faults.txt"), faults);
        FixedClock clock(at("20150605120000"));
        FeedService link(m_feed, clock);
        const QList<int> got = run(link, calls);
        QVERIFY(QFile::remove(m_feed + QStringLiteral("/faults.txt")));
        QCOMPARE(got, codes);
    }

    // The day's folder is indexed once: later opens scan only files that the
    // clock newly reveals or that appeared, and a rewritten file is read anew.
    void dayIndexScansEachFileOnce()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/20150605");
        const QByteArray first = odds("O1", kRace11, "06050915");
        writeFile(folder + QStringLiteral("/091500-a.txt"), first);
        writeFile(folder + QStringLiteral("/093000-a.txt"), odds("O2", kRace11, "06050930"));
        // Takes the folder and its date directly; odds() takes a race key and a seconds-of-day
        // limit.
        RealtimeDay day(folder, QDate(2015, 6, 5));
        const auto served = [&](int upTo) {
            QList<QByteArray> records;
            for (const RealtimeDay::Record &r : day.odds(kRace11, upTo))
                records.append(r.bytes);
            return records;
        };
        // 9 * 3600 + 20 * 60 = 33600 seconds, which puts the 09:15 file inside the limit and the
        // 09:30 one outside it.
        const int at0920 = 9 * 3600 + 20 * 60;
        QCOMPARE(served(at0920), QList<QByteArray>{first});
        // A second fetch at the same limit scans nothing new, so scannedFiles stays 1.
        QCOMPARE(served(at0920), QList<QByteArray>{first});
        QCOMPARE(day.scannedFiles(), 1);

        // A late file for an earlier time still counts, in time order.
        const QByteArray late = odds("O1", kRace11, "0605091L");
        writeFile(folder + QStringLiteral("/091600-late.txt"), late);
        // The 09:16 file sorts after 09:15 and replaces its O1 record, and scannedFiles rises by
        // one for it.
        QCOMPARE(served(at0920), QList<QByteArray>{late});
        QCOMPARE(day.scannedFiles(), 2);

        const QByteArray rewritten = odds("O1", kRace11, "0605091R") + odds("O4", kRace11, "0605091R");
        writeFile(folder + QStringLiteral("/091600-late.txt"), rewritten);
        // Rewritten with a different size, the file is read again and now yields O1 and O4.
        QCOMPARE(served(at0920), (QList<QByteArray>{odds("O1", kRace11, "0605091R"), odds("O4", kRace11, "0605091R")}));
        // With a 24-hour limit the 09:30 O2 record joins O1 and O4, making three.
        QCOMPARE(served(24 * 3600).size(), 3);

        // Served records are kept for the next fetch only while their file
        // stays as it was: the same size rewritten in place is read anew.
        const QByteArray again = odds("O1", kRace11, "0605091S") + odds("O4", kRace11, "0605091S");
        writeFile(folder + QStringLiteral("/091600-late.txt"), again);
        QFile touched(folder + QStringLiteral("/091600-late.txt"));
        QVERIFY(touched.open(QIODevice::ReadWrite));
        // Moves the modification time forward, so the same-size rewrite differs from the indexed
        // file by time alone.
        QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(1), QFileDevice::FileModificationTime));
        touched.close();
        QCOMPARE(served(at0920), (QList<QByteArray>{odds("O1", kRace11, "0605091S"), odds("O4", kRace11, "0605091S")}));
    }
};

QTEST_GUILESS_MAIN(TestFeedService)
#include "tst_feedservice.moc"
