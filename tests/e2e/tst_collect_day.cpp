// A simulated race day end to end: quorvex-sim writes the feed, quorvex-cli
// imports the cards and collects the whole day on a stepped clock, and the
// stored files are checked against the feed with a count made here, from the
// feed files alone. Then the same day with injected faults.

#include "acquisition/fetcher.h"
#include "acquisition/raceviewday.h"
#include "core/acquisition/acquisitionfakes.h"
#include "raceview/raceview.h"
#include "service/feedservice.h"
#include "shell/clock.h"
#include "shell/errorlog.h"
#include "shell/tinigt.h"
#include "store/datafolder.h"
#include "store/recordfile.h"
#include "vocabulary/recordlayout.h"
#include "store/recordstore.h"
#include "vocabulary/record.h"
#include "vocabulary/resultmessages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <optional>

using namespace quorvex;

namespace {

// The simulated day as yyyymmdd, matching the --day passed to the simulator.
const char *const kDay = "20150605";
// The odds record kinds. Each race has one stored file per kind, and verifySnapshots checks every
// one.
const QStringList kOddsKinds = {QStringLiteral("O1"), QStringLiteral("O2"), QStringLiteral("O3"),
                                QStringLiteral("O4"), QStringLiteral("O5"), QStringLiteral("O6"),
                                QStringLiteral("OA")};

struct Run
{
    // Stays -1 when the process timed out or did not exit normally.
    int status = -1;
    QString out;
    QString err;
};

// Waits up to 120 s. On a timeout it kills and reaps the process and returns status -1 with "timed
// out" and no output.
Run run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    Run result;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        result.err = QStringLiteral("timed out");
        return result;
    }
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

int secondsOf(QByteArrayView hhmmss)
{
    // Positions are 1-based: "091500" gives 9×3600 + 15×60 + 0 = 33300.
    return fieldInt(hhmmss, 1, 2) * 3600 + fieldInt(hhmmss, 3, 2) * 60 + fieldInt(hhmmss, 5, 2);
}

int minutesOf(QByteArrayView hhmm)
{
    return fieldInt(hhmm, 1, 2) * 60 + fieldInt(hhmm, 3, 2);
}

// The real-time records of the day as the feed files hold them, each with the
// second of the day from which it is served, oldest first.
struct FeedRecord
{
    int second = 0;
    QByteArray line; // without CR LF
};

// File names start with HHMMSS, which gives the second each file is served from. Lines are split
// at LF and have their CR removed.
std::vector<FeedRecord> readRealtime(const QString &feed)
{
    QDir dir(feed + QStringLiteral("/realtime/") + QLatin1String(kDay));
    std::vector<FeedRecord> records;
    const QStringList names = dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const int second = secondsOf(name.left(6).toLatin1());
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QByteArray record = line.endsWith('\r') ? line.chopped(1) : line;
            // 27 bytes is the shortest line that holds the race key at bytes 12 to 27, so blank
            // and partial lines are dropped.
            if (record.size() >= 27)
                records.push_back({second, record});
        }
    }
    // The stable sort keeps records with the same second in name and file order, so later lines
    // still count as newer.
    std::stable_sort(records.begin(), records.end(),
                     [](const FeedRecord &a, const FeedRecord &b) { return a.second < b.second; });
    return records;
}

// The newest record of `kind` for `raceKey` served at `second`.
std::optional<QByteArray> newest(const std::vector<FeedRecord> &feed, QByteArrayView kind, QByteArrayView raceKey,
                                 int second)
{
    std::optional<QByteArray> found;
    // The scan stops at the first record served after second, and each later match replaces found,
    // so the last match at or before second wins.
    for (const FeedRecord &r : feed) {
        if (r.second > second)
            break;
        if (field(r.line, 1, 2) == kind && field(r.line, 12, 16) == raceKey)
            found = r.line;
    }
    return found;
}

// What the automatic schedule stores, worked out from the feed: odds fetches at
// 09:15 and every 2 minutes while now < post + 15 minutes, the post time being
// the card's or that of the newest change notice served by the last change
// fetch (every 5 minutes from 09:00) before the odds fetch; each kind's newest
// record is stored when no snapshot is stored yet, or when its minute is new
// and either 10 minutes have passed since the last stored one or the post is
// less than 15 minutes away.
std::map<QByteArray, QList<QByteArray>> expectedSnapshots(const std::vector<FeedRecord> &feed,
                                                          const QList<QByteArray> &cards)
{
    // Keyed by race key followed by kind, the same key verifySnapshots looks up.
    std::map<QByteArray, QList<QByteArray>> stored; // race key + kind -> lines
    const int start = 9 * 3600;
    // The odds fetches run from 09:15:00 to 21:31:00, every 120 s.
    for (int t = 9 * 3600 + 15 * 60; t <= 21 * 3600 + 31 * 60; t += 120) {
        // This is the last five-minute change fetch strictly before t. For t = 09:15:00, (900 − 1)
        // / 300 = 2 gives 09:10:00; for 09:17:00 it gives 09:15:00.
        const int lastChange = start + (t - start - 1) / 300 * 300;
        for (const QByteArray &card : cards) {
            const QByteArray raceKey = field(card, 12, 16).toByteArray();
            QByteArray post = field(card, 874, 4).toByteArray();
            if (const auto notice = newest(feed, "TC", raceKey, lastChange))
                post = field(*notice, 36, 4).toByteArray();
            // The race is skipped once t reaches post + 15 min. With post 1030, fetches stop at
            // 10:45:00 (38700 s).
            if (t >= (minutesOf(post) + 15) * 60)
                continue;
            for (const QString &kind : kOddsKinds) {
                const auto record = newest(feed, kind.toLatin1(), raceKey, t);
                if (!record)
                    continue;
                QList<QByteArray> &lines = stored[raceKey + kind.toLatin1()];
                const int announced = minutesOf(field(*record, 32, 4));
                if (!lines.isEmpty()) {
                    const int f = announced - minutesOf(field(lines.last(), 32, 4));
                    const int d = minutesOf(post) - announced;
                    // With the last snapshot at 1000 and post at 1030, a record announced at 1006
                    // is skipped (f = 6, d = 24), while one at 1016 is stored (d = 14).
                    if (f == 0 || (f < 10 && d >= 15))
                        continue;
                }
                // The expected line has its third byte set to "0", so every stored snapshot must
                // carry that byte.
                lines.append(OverwriteAt(*record, "0", 3));
            }
        }
    }
    return stored;
}

QList<QByteArray> readLines(const QString &path, int recordSize)
{
    // A file that is missing or cannot be opened yields an empty list.
    const auto file = RecordFile::open(path, recordSize);
    QList<QByteArray> lines;
    if (file) {
        for (const QByteArray &record : file->readAll())
            lines.append(withoutLineEnd(record).toByteArray());
    }
    return lines;
}

// Every record file of the day folder holds whole records, each ending in CR LF.
void verifyNoTornFile(const QString &home)
{
    QDirIterator it(home + QStringLiteral("/Data"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString suffix = QFileInfo(path).suffix();
        // Three suffixes name their kind outright; for any other, the kind is the suffix without
        // its first two characters, so "nvO1" gives "O1".
        const QByteArray kind = suffix == QLatin1String("nvRA")    ? "RA"
                                : suffix == QLatin1String("nvSEr") ? "SE"
                                : suffix == QLatin1String("nvHR")  ? "HR"
                                                                    : suffix.mid(2).toLatin1();
        const int size = recordSizeOf(kind);
        QVERIFY2(size > 0, qPrintable(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY2(bytes.size() % size == 0, qPrintable(path));
        // Checks that each record's last two bytes are CR LF, one record size apart.
        for (qsizetype at = size - 2; at < bytes.size(); at += size)
            QVERIFY2(bytes.sliced(at, 2) == "\r\n", qPrintable(path));
    }
}

} // namespace

// initTestCase builds one feed for every slot. Each slot uses its own home under m_dir. faultDrill
// writes faults.txt into the shared feed and removes it before the later slots run.
class TestCollectDay final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void collectWholeDay();
    void faultDrill();
    void startOnAScheduledSecond();
    void dayWithoutAValidPostTime();
    void terminateEndsTheCollection();

private:
    Run runCli(const QString &home, const QString &now, const QStringList &args) const;
    QList<QByteArray> importedCards(const QString &home) const;
    void verifySnapshots(const QString &home, const QList<QByteArray> &cards, const QList<QByteArray> &skippedRaces,
                         const QByteArray &onlyO1O2Race);

    QTemporaryDir m_dir;
    QString m_feed;
    std::vector<FeedRecord> m_realtime;
};

Run TestCollectDay::runCli(const QString &home, const QString &now, const QStringList &args) const
{
    // --home and --now must come before the subcommand and its arguments.
    return run(QStringLiteral(QUORVEX_CLI),
               QStringList{QStringLiteral("--home"), home, QStringLiteral("--now"), now} + args);
}

void TestCollectDay::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_feed = m_dir.filePath(QStringLiteral("feed"));
    // One venue and three races, with a fixed seed, so the feed and every count derived from it
    // stay the same between runs.
    const Run sim = run(QStringLiteral(QUORVEX_SIM),
                        {QStringLiteral("--out"), m_feed, QStringLiteral("--day"), QStringLiteral("2015-06-05"),
                         QStringLiteral("--seed"), QStringLiteral("3"), QStringLiteral("--venues"),
                         QStringLiteral("44"), QStringLiteral("--races"), QStringLiteral("3"),
                         QStringLiteral("--changes"), QStringLiteral("100")});
    QVERIFY2(sim.status == 0, qPrintable(sim.err));
    m_realtime = readRealtime(m_feed);
    QVERIFY(!m_realtime.empty());
}

QList<QByteArray> TestCollectDay::importedCards(const QString &home) const
{
    // The cards are imported at 08:00 on the day. If the import fails, a warning is printed and
    // the list comes back empty, which the callers' size checks catch.
    const Run import = runCli(home, QStringLiteral("2015-06-05T08:00:00"),
                              {QStringLiteral("import"), QStringLiteral("--feed"), m_feed, QStringLiteral("--from"),
                               QStringLiteral("2015-06-04")});
    if (import.status != 0)
        qWarning() << import.err;
    return readLines(DataFolder(home).raceDayFile(DataFolder::dayName(kDay)), 1272);
}

void TestCollectDay::verifySnapshots(const QString &home, const QList<QByteArray> &cards,
                                     const QList<QByteArray> &skippedRaces, const QByteArray &onlyO1O2Race)
{
    const auto expected = expectedSnapshots(m_realtime, cards);
    const DataFolder folder(home);
    int compared = 0;
    for (const QByteArray &card : cards) {
        const QByteArray raceKey = field(card, 12, 16).toByteArray();
        for (const QString &kind : kOddsKinds) {
            const QList<QByteArray> stored = readLines(folder.oddsFile(kDay, raceKey.mid(8), kind.toLatin1()),
                                                       recordSizeOf(kind.toLatin1()));
            // Nothing is expected for the refused race, and for the torn race nothing is expected
            // beyond O1 and O2.
            const bool skipped = skippedRaces.contains(raceKey)
                                 || (raceKey == onlyO1O2Race && kind != QLatin1String("O1")
                                     && kind != QLatin1String("O2"));
            const auto it = expected.find(raceKey + kind.toLatin1());
            const QList<QByteArray> want = skipped || it == expected.end() ? QList<QByteArray>() : it->second;
            QVERIFY2(stored == want, qPrintable(QStringLiteral("%1 %2: %3 stored, %4 expected")
                                                    .arg(QString::fromLatin1(raceKey), kind)
                                                    .arg(stored.size())
                                                    .arg(want.size())));
            // Counts the expected lines, so the test fails if the schedule would store nothing at
            // all.
            compared += int(want.size());
        }
    }
    QVERIFY(compared > 0);
}

void TestCollectDay::collectWholeDay()
{
    const QString home = m_dir.filePath(QStringLiteral("home"));
    const QList<QByteArray> cards = importedCards(home);
    QCOMPARE(cards.size(), 3);

    const Run collect = runCli(home, QStringLiteral("2015-06-05T09:00:00"),
                               {QStringLiteral("--speed"), QStringLiteral("max"), QStringLiteral("collect"),
                                QStringLiteral("--feed"), m_feed});
    QVERIFY2(collect.status == 0, qPrintable(collect.err + collect.out));
    // The first odds fetch for the first race must happen at 09:15:00.
    QVERIFY(collect.out.contains(QStringLiteral("09:15:00\todds\t") + QString::fromLatin1(field(cards[0], 12, 16))));

    verifySnapshots(home, cards, {}, {});

    // Results: each race's newest payout (as delivered) and its runners.
    const DataFolder folder(home);
    const QString dayName = DataFolder::dayName(kDay);
    const QList<QByteArray> payouts = readLines(folder.payoutFile(dayName), 719);
    QCOMPARE(payouts.size(), 3);
    const QList<QByteArray> runners = readLines(folder.runnerFile(dayName, "44"), 555);
    QCOMPARE(runners.size(), 216);
    const QList<QByteArray> races = readLines(folder.raceDayFile(dayName), 1272);
    QCOMPARE(races.size(), 3);
    int changed = 0;
    for (int i = 0; i < 3; ++i) {
        const QByteArray raceKey = field(cards[i], 12, 16).toByteArray();
        // The stored payout is the newest HR record served by the end of the day (second 86399).
        QCOMPARE(payouts[i], newest(m_realtime, "HR", raceKey, 86399).value());
        const auto winner = newest(m_realtime, "SE", raceKey, 86399);
        QVERIFY(winner);
        // The winner's record must sit at the slot given by the race's index and the number read
        // at position 29.
        QCOMPARE(runners[i * 18 + fieldInt(*winner, 29, 2) - 1], *winner);
        // Post-time changes are in the race-day file.
        if (const auto notice = newest(m_realtime, "TC", raceKey, 86399)) {
            QCOMPARE(field(races[i], 874, 4), field(*notice, 36, 4));
            // Counts races whose final post time differs from the card, which proves a change was
            // actually applied.
            changed += field(cards[i], 874, 4) != field(*notice, 36, 4) ? 1 : 0;
        }
    }
    QVERIFY(changed > 0);
    verifyNoTornFile(home);

    // Every race shows.
    for (int i = 0; i < 3; ++i) {
        for (const QString &view : {QStringLiteral("header"), QStringLiteral("snapshots"), QStringLiteral("payouts")}) {
            // Each race is shown by index "#i" at 22:00, after the collection has ended.
            const Run show = runCli(home, QStringLiteral("2015-06-05T22:00:00"),
                                    {QStringLiteral("show"), view, QLatin1String(kDay), QStringLiteral("#%1").arg(i)});
            QVERIFY2(show.status == 0, qPrintable(view + show.err));
            QVERIFY(show.out.count(QLatin1Char('\n')) > 2);
        }
    }
}

void TestCollectDay::faultDrill()
{
    const QString home = m_dir.filePath(QStringLiteral("drill"));
    const QList<QByteArray> cards = importedCards(home);
    QCOMPARE(cards.size(), 3);
    const QByteArray refused = field(cards[1], 12, 16).toByteArray();
    const QByteArray torn = field(cards[2], 12, 16).toByteArray();
    QFile faults(m_feed + QStringLiteral("/faults.txt"));
    QVERIFY(faults.open(QIODevice::WriteOnly));
    // The fault lines name an operation, the target race key and a result code: NVRTOpen fails
    // with -502 for the refused race, and NVRead fails with -402 for the torn race.
    faults.write("NVRTOpen 0B30 " + refused + " -502\nNVRead 0B30 " + torn + " 3 -402\n");
    faults.close();

    const Run collect = runCli(home, QStringLiteral("2015-06-05T09:00:00"),
                               {QStringLiteral("--speed"), QStringLiteral("max"), QStringLiteral("collect"),
                                QStringLiteral("--feed"), m_feed});
    // Exit status 1 means errors were reported even though the collection ran to the end.
    QCOMPARE(collect.status, 1); // errors were reported
    QVERIFY(collect.out.contains(QStringLiteral("エラー: ")));

    // The other races are collected as without faults; the refused race has
    // nothing, the torn one only what came before the failing read.
    verifySnapshots(home, cards, {refused}, torn);
    verifyNoTornFile(home);

    FixedClock clock(QDateTime(QDate(2015, 6, 5), QTime(22, 0)));
    const QStringList log = ErrorLog(home, clock).lines();
    // The log text for the refused open is "：大井", the race number from key bytes 15 to 16, then
    // the service message for -502.
    const QString openError = QStringLiteral("：大井 %1R:").arg(fieldInt(refused, 15, 2))
                              + nvResultMessage(QStringLiteral("NVRTOpen"), -502);
    const QString readError = QStringLiteral("：") + nvResultMessage(QStringLiteral("NVRead"), -402);
    // More than three timestamped lines are required, because the open is refused at every
    // scheduled fetch, not only once.
    QVERIFY(log.filter(QRegularExpression(QStringLiteral("^【エラー】\\d\\d:\\d\\d:\\d\\d")))
                .filter(openError).size() > 3);
    QVERIFY(!log.filter(readError).isEmpty());

    // A second fetch started while one runs (a timer firing inside the read
    // loop) is refused by the service and logged; the first one completes.
    clock.set(QDateTime(QDate(2015, 6, 5), QTime(12, 0)));
    // The feed service runs in this process on the same fixed clock, now set to noon.
    std::unique_ptr<NvLink> link = openFeedService(m_feed, clock);
    QVERIFY(link);
    // NVInit must succeed before any open.
    QCOMPARE(link->NVInit(QStringLiteral("QUORVEX1")), 0);
    TIniGT settings(TIniGT::pathIn(home));
    RecordStore store{DataFolder(home)};
    ErrorLog errorLog(home, clock);
    RaceView view(home, clock);
    view.LoadDay(DataFolder::dayName(kDay));
    RaceViewDay day(view);
    testing::RecordingSink sink;
    CancelFlag cancel;
    std::unique_ptr<Fetcher> fetcher;
    int pauses = 0;
    const QByteArray first = field(cards[0], 12, 16).toByteArray() + " 0 0";
    // The first pause comes before the open, the second inside the read loop.
    fetcher = std::make_unique<Fetcher>(*link, store, settings, errorLog, day, sink, cancel, [&] {
        // The nested fetchOdds runs while the outer fetch is still open, so the service must
        // refuse it with -202 instead of interleaving the two.
        if (++pauses == 2)
            fetcher->fetchOdds({first});
    });
    QVERIFY(fetcher->fetchOdds({first}));
    // Two events: the refused nested open, then the outer fetch with no error.
    QCOMPARE(sink.events.size(), 2);
    QVERIFY(sink.events[0].error.endsWith(nvResultMessage(QStringLiteral("NVRTOpen"), -202)));
    QVERIFY2(sink.events[1].error.isEmpty(), qPrintable(sink.events[1].error));
    QCOMPARE(sink.events[1].read, 7);
    QVERIFY(errorLog.lines().last().endsWith(nvResultMessage(QStringLiteral("NVRTOpen"), -202)));
    verifyNoTornFile(home);
    // Removing faults.txt keeps the later slots, which share the feed, free of faults.
    QVERIFY(faults.remove());
}

// A collector started exactly on a scheduled second fetches at that second.
void TestCollectDay::startOnAScheduledSecond()
{
    const QString home = m_dir.filePath(QStringLiteral("onTheSecond"));
    const QList<QByteArray> cards = importedCards(home);
    QCOMPARE(cards.size(), 3);

    // The clock starts at the very first odds second, so a fetch due at the start time must not be
    // skipped.
    const Run collect = runCli(home, QStringLiteral("2015-06-05T09:15:00"),
                               {QStringLiteral("--speed"), QStringLiteral("max"), QStringLiteral("collect"),
                                QStringLiteral("--feed"), m_feed});
    QVERIFY2(collect.status == 0, qPrintable(collect.err + collect.out));
    QVERIFY2(collect.out.contains(QStringLiteral("09:15:00\todds\t") + QString::fromLatin1(field(cards[0], 12, 16))),
             qPrintable(collect.out.left(400)));
}

// Garbage in the post times of a stored race-day file neither ends the day at
// once nor stretches it: with no valid post time the collector refuses.
void TestCollectDay::dayWithoutAValidPostTime()
{
    const QString home = m_dir.filePath(QStringLiteral("noPostTime"));
    QList<QByteArray> cards = importedCards(home);
    QCOMPARE(cards.size(), 3);
    QByteArray bytes;
    for (QByteArray &card : cards)
        bytes += OverwriteAt(card, "2x00", 874) + "\r\n";
    QFile file(DataFolder(home).raceDayFile(DataFolder::dayName(kDay)));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    const Run collect = runCli(home, QStringLiteral("2015-06-05T09:00:00"),
                               {QStringLiteral("--speed"), QStringLiteral("max"), QStringLiteral("collect"),
                                QStringLiteral("--feed"), m_feed});
    QCOMPARE(collect.status, 1);
    QVERIFY2(collect.err.contains(QStringLiteral("有効な発走時刻のレースがありません")), qPrintable(collect.err));
}

// A collection at the speed of the real clock is ended by SIGTERM at its next
// wait: it still prints its summary, says it was cut short, and fails.
void TestCollectDay::terminateEndsTheCollection()
{
    QTemporaryDir home;
    // A fresh home with the cards imported; the import must yield at least one card.
    QVERIFY(!importedCards(home.path()).isEmpty());
    QProcess collect;
    collect.start(QStringLiteral(QUORVEX_CLI),
                  {QStringLiteral("--home"), home.path(), QStringLiteral("--now"), QStringLiteral("2015-06-05T09:00:00"),
                   QStringLiteral("collect"), QStringLiteral("--feed"), m_feed});
    QByteArray out;
    // Reads stdout in 100 ms waits until the collector announces its start, for up to 30 s.
    QVERIFY(QTest::qWaitFor(
        [&] {
            collect.waitForReadyRead(100);
            out += collect.readAllStandardOutput();
            return out.contains("collect 20150605 from 09:00:");
        },
        30000));

    // terminate() sends SIGTERM on Unix.
    collect.terminate();

    QVERIFY(collect.waitForFinished(30000));
    out += collect.readAllStandardOutput();
    const QString err = QString::fromUtf8(collect.readAllStandardError());
    // A normal exit with code 1 shows the collector handled the signal itself and was not killed
    // by it.
    QCOMPARE(collect.exitStatus(), QProcess::NormalExit);
    QCOMPARE(collect.exitCode(), 1);
    QVERIFY2(out.contains("collected: "), out.constData());
    QVERIFY2(err.contains(QStringLiteral("収集を中断しました（09:0")), qPrintable(err));
}

QTEST_GUILESS_MAIN(TestCollectDay)
#include "tst_collect_day.moc"
