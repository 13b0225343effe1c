#include "acquisition/collector.h"

#include "acquisition/fetcher.h"
#include "acquisition/schedule.h"
#include "core/acquisition/acquisitionfakes.h"
#include "service/feedservice.h"
#include "shell/clock.h"
#include "shell/errorlog.h"
#include "shell/tinigt.h"
#include "store/datafolder.h"
#include "store/recordfile.h"
#include "store/recordstore.h"
#include "support/recordbuilder.h"
#include "vocabulary/record.h"
#include "vocabulary/recordlayout.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quorvex;
using namespace quorvex::testing;

namespace {

const char *const kDay = "20150605";

QDateTime at(int h, int m, int s = 0)
{
    return QDateTime(QDate(2015, 6, 5), QTime(h, m, s));
}

QByteArray key(int race)
{
    return QByteArray("20150605440703") + QByteArray::number(race).rightJustified(2, '0');
}

QByteArray raceRecord(int race, const char *postTime, char dataKind = '7')
{
    return RecordBuilder::race(dataKind).raceKey(key(race).constData()).at(874, postTime).at(882, "12").build();
}

QByteArray odds(int race, const char *mmddhhmm)
{
    return RecordBuilder::odds("O1").raceKey(key(race).constData()).announced(mmddhhmm).build();
}

// The line the command line prints for each fetch, at the clock's time.
class LoggingSink final : public AcquisitionSink
{
public:
    explicit LoggingSink(const Clock &clock) : m_clock(clock) {}
    QStringList lines;
    QStringList errors;

    void errorLogged(const QString &text) override { errors << text; }
    void fetched(const FetchEvent &event) override { lines << fetchLogLine(m_clock.now(), event); }

    // The fetches that stored something, and every failed one.
    QStringList newsLines() const
    {
        QStringList news;
        for (const QString &line : lines) {
            if (!line.contains(QStringLiteral("\tnothing new")))
                news << line.left(line.indexOf(QStringLiteral(" (read")));
        }
        return news;
    }

private:
    const Clock &m_clock;
};

// A small day at Ohi served by the feed service: race 1 at 10:00, race 2 at
// 10:30 until a change notice of 09:40 moves it to 10:40; odds at 09:15,
// 09:25, ..., results every 10 minutes, changes every 5. The collector's
// waits set the clock; nothing else moves it.
class CollectorFixture
{
public:
    QTemporaryDir dir;
    FixedClock clock{at(9, 0)};
    DataFolder folder{dir.path()};
    RecordStore store{folder};
    TIniGT settings{TIniGT::pathIn(dir.path())};
    ErrorLog log{dir.path(), clock};
    FakeDay day;
    LoggingSink sink{clock};
    CancelFlag cancel;
    std::unique_ptr<NvLink> link;
    std::unique_ptr<Fetcher> fetcher;
    std::unique_ptr<Collector> collector;
    // Each wait as "hh:mm:ss>hh:mm:ss"; false once a wait found the clock
    // moved by someone else or was asked to go back.
    QStringList waits;
    bool clockOnlyMovedByWaits = true;
    QDateTime lastTarget{at(9, 0)};
    std::function<void(const QDateTime &)> onWait;

    CollectorFixture()
    {
        folder.ensureFolders();
        // Odds every 10 minutes also near the post: 09:15, 09:25, ...
        settings.write(kAutoRdataGet2Schedule, 10);
        const QString realtime = dir.path() + QStringLiteral("/feed/realtime/") + QLatin1String(kDay) + QLatin1Char('/');
        QDir().mkpath(realtime);
        QDir().mkpath(dir.path() + QStringLiteral("/feed/setup"));
        const auto write = [&](const char *name, const QByteArray &records) {
            QFile out(realtime + QLatin1String(name));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(records);
        };
        write("091500-odds.txt", odds(1, "06050915") + odds(2, "06050915"));
        write("092000-odds.txt", odds(1, "06050920"));
        write("094000-change.txt",
              RecordBuilder::change().raceKey(key(2).constData()).announced("06050940").at(36, "1040").build());
        write("095000-odds.txt", odds(1, "06050950") + odds(2, "06050950"));
        write("100500-payouts.txt", RecordBuilder::payout().created(kDay).raceKey(key(1).constData()).build());
        write("104500-payouts.txt", RecordBuilder::payout().created(kDay).raceKey(key(2).constData()).build());
        // After race 2's last fetch at 10:45 and before the day's end.
        write("105300-odds.txt", odds(2, "06051053"));

        day.day = kDay;
        day.raceRecords = {raceRecord(1, "1000"), raceRecord(2, "1030")};
        day.shown = 0;
        for (const QByteArray &race : day.raceRecords)
            store.storeRace(race, true);

        QString whyNot;
        link = openFeedService(dir.path() + QStringLiteral("/feed"), clock, &whyNot);
        QVERIFY2(link, qPrintable(whyNot));
        QCOMPARE(link->NVInit(QStringLiteral("QUORVEX1")), 0);
        fetcher = std::make_unique<Fetcher>(*link, store, settings, log, day, sink, cancel);
        collector = std::make_unique<Collector>(
            clock, settings, day, *fetcher, sink,
            [this](const QDateTime &now, const QDateTime &target) {
                waits << now.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('>')
                             + target.toString(QStringLiteral("HH:mm:ss"));
                if (now != lastTarget || target <= now)
                    clockOnlyMovedByWaits = false;
                clock.set(target);
                lastTarget = target;
                if (onWait)
                    onWait(target);
            });
    }

    // Announcement times (MMDDhhmm) of the win snapshots stored for `race`.
    QStringList snapshots(int race) const
    {
        QStringList times;
        const auto file = RecordFile::open(folder.oddsFile(kDay, key(race).mid(8), "O1"), 962);
        for (const QByteArray &record : file ? file->readAll() : QList<QByteArray>())
            times << QString::fromLatin1(record.mid(27, 8));
        return times;
    }
};

} // namespace

class TestCollector final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wholeDay();
    void stopEndsTheDayAtOnce();
    void refusedStarts_data();
    void refusedStarts();
};

void TestCollector::wholeDay()
{
    CollectorFixture f;
    QCOMPARE(f.collector->start(), Collector::Start::Started);
    QCOMPARE(f.collector->end(), at(10, 45));

    QVERIFY(f.collector->run());

    // The change of race 2 moved the end of the day to its new post plus 15
    // minutes; the last fetch is the results once more, at that end.
    QCOMPARE(f.clock.now(), at(10, 55));
    QVERIFY(f.clockOnlyMovedByWaits);
    QCOMPARE(f.waits.first(), QStringLiteral("09:00:00>09:05:00"));
    QCOMPARE(f.waits.last(), QStringLiteral("10:50:00>10:55:00"));
    QVERIFY(f.sink.lines.last().startsWith(QStringLiteral("10:55:00\tresults\t20150605\t")));
    QVERIFY2(f.sink.errors.isEmpty(), qPrintable(f.sink.errors.join(QLatin1Char('\n'))));

    QCOMPARE(f.sink.newsLines(), QStringList({
                                     QStringLiteral("09:15:00\todds\t2015060544070301\tstored 1 O1"),
                                     QStringLiteral("09:15:00\todds\t2015060544070302\tstored 1 O1"),
                                     QStringLiteral("09:40:00\tchanges\t20150605\tstored 1 TC"),
                                     QStringLiteral("09:55:00\todds\t2015060544070301\tstored 1 O1"),
                                     QStringLiteral("09:55:00\todds\t2015060544070302\tstored 1 O1"),
                                     QStringLiteral("10:10:00\tresults\t20150605\tstored 1 HR"),
                                     QStringLiteral("10:50:00\tresults\t20150605\tstored 1 HR"),
                                 }));
    // Race 1 left the odds list at 10:15, race 2 at 10:55: its snapshot of
    // 10:53 came after its last fetch.
    QCOMPARE(f.snapshots(1), QStringList({QStringLiteral("06050915"), QStringLiteral("06050950")}));
    QCOMPARE(f.snapshots(2), QStringList({QStringLiteral("06050915"), QStringLiteral("06050950")}));
    QCOMPARE(field(f.day.raceRecords.at(1), ra::kPostTime), QByteArrayView("1040"));
    const auto payouts = RecordFile::open(f.folder.payoutFile(DataFolder::dayName(kDay)), 719);
    QVERIFY(payouts);
    QCOMPARE(payouts->count(), 2);
}

// A stop (a signal to the command line) during a wait ends the day there:
// no tick after it and no last results fetch.
void TestCollector::stopEndsTheDayAtOnce()
{
    CollectorFixture f;
    f.onWait = [&](const QDateTime &target) {
        if (target >= at(9, 30))
            f.collector->stop();
    };
    QCOMPARE(f.collector->start(), Collector::Start::Started);

    QVERIFY(!f.collector->run());

    QCOMPARE(f.clock.now(), at(9, 30));
    QVERIFY(!f.sink.lines.isEmpty());
    QVERIFY2(f.sink.lines.last().startsWith(QStringLiteral("09:25:00\t")), qPrintable(f.sink.lines.last()));
    QCOMPARE(f.snapshots(1), QStringList({QStringLiteral("06050915")}));
}

void TestCollector::refusedStarts_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QByteArray>("postTime");
    QTest::addColumn<char>("dataKind");
    QTest::addColumn<Collector::Start>("start");
    QTest::newRow("the day before") << QDateTime(QDate(2015, 6, 4), QTime(9, 0)) << QByteArray("1000") << '7'
                                    << Collector::Start::NotToday;
    QTest::newRow("no post time") << at(9, 0) << QByteArray("    ") << '7' << Collector::Start::NoPostTime;
    QTest::newRow("entries only") << at(9, 0) << QByteArray("1000") << '1' << Collector::Start::OddsRefused;
}

void TestCollector::refusedStarts()
{
    QFETCH(QDateTime, now);
    QFETCH(QByteArray, postTime);
    QFETCH(char, dataKind);
    QFETCH(Collector::Start, start);
    CollectorFixture f;
    f.clock.set(now);
    f.day.raceRecords = {raceRecord(1, postTime.constData(), dataKind)};
    f.day.provisional = dataKind == '1';

    QCOMPARE(f.collector->start(), start);
    QVERIFY(!f.collector->run());
    QVERIFY(f.sink.lines.isEmpty());
}

QTEST_GUILESS_MAIN(TestCollector)
#include "tst_collector.moc"
