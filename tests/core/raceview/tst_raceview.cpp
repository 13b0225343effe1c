/*
 * Drives RaceView against a day folder that FixtureDay writes into a temporary directory. It uses
 * a FixedClock, and settings written through TIniGT into the same directory. Each test writes
 * race-day, runner, odds and payout files, builds a RaceView and calls LoadDay, then SelectRace,
 * ApplySelectedTime, reloadLatest, refreshShownRace or reloadResults. It then checks slots,
 * snapshot lists, item colours, notices, signals and thrown OddsLoadError. Several tests change
 * settings or files after the view exists, which shows they are read per call. init wipes the
 * directory and resets the clock, so no test sees another's files.
 */
#include "raceview/raceview.h"
#include "shell/clock.h"
#include "shell/tinigt.h"
#include "store/datafolder.h"
#include "support/fixtureday.h"
#include "timeseries/timeseries.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvex;
using namespace quorvex::testing;

namespace {

QDateTime at(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi));
}

// Snapshot records of one kind at the given times.
QList<QByteArray> snapshots(const FixtureDay &day, const char *kind, const char *venue, int race,
                            const QList<const char *> &times)
{
    QList<QByteArray> out;
    // Records keep the order of the given times, so a damaged or out-of-order time reaches the
    // file exactly as given.
    for (const char *t : times)
        out << day.odds(kind, venue, race, t).build();
    return out;
}

// Reads the four-byte time at offset 31. nearestSnapshotOfOtherKinds writes a time with at(32,
// ...) and reads it back here, so the builder's positions count from 1.
QByteArray timeOf(const QByteArray &record)
{
    return record.mid(31, 4);
}

} // namespace

// Lets QList<const char *> serve as the times column of damagedSnapshotTimes.
Q_DECLARE_METATYPE(QList<const char *>)

class TestRaceView : public QObject
{
    Q_OBJECT

private:
    // Made once for the whole test object. Only the wipe in init keeps one test's files from the
    // next.
    QTemporaryDir m_dir;
    // Recreated in init for the day 20150605; every file a test writes goes through it.
    std::unique_ptr<FixtureDay> m_day;
    // Noon of the fixture day. nextRace moves it, and init sets it back.
    FixedClock m_clock{at(2015, 6, 5, 12, 0)};

    // A fresh settings object on the file in the data folder. Tests write keys through it before
    // or after a view is built.
    TIniGT ini() const { return TIniGT(TIniGT::pathIn(m_dir.path())); }

    // One race (大井 11R, post 15:40, 3 runners) with the given O1 times.
    void writeOneRace(const QList<const char *> &o1Times)
    {
        QList<QByteArray> races, runners;
        // A single race makes this slot 0, the race LoadDay shows.
        m_day->addRace(races, runners, "44", 11, "1540", 3);
        m_day->writeRaceDay(races);
        m_day->writeRunners("44", runners);
        m_day->writeOdds("44", 11, "O1", snapshots(*m_day, "O1", "44", 11, o1Times));
    }

private Q_SLOTS:
    void init()
    {
        // The wipe and mkpath below run before each test, so a test starts with an empty folder.
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        m_day = std::make_unique<FixtureDay>(m_dir.path(), "20150605");
        m_clock.set(at(2015, 6, 5, 12, 0));
    }

    void damagedSnapshotTimes_data()
    {
        QTest::addColumn<QList<const char *>>("times"); // the win/place file, in file order
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QByteArray>("latest");
        // "x520" is no time: it is left out, and 15:10, the newest valid time, becomes the latest.
        QTest::newRow("a letter in the newest time")
            << QList<const char *>{"1500", "1510", "x520"} << QStringList{QStringLiteral("15:00"), QStringLiteral("15:10")} << QByteArray("1510");
        // 15:50 sits between 15:00 and 15:20 and breaks the rising order. Only it is dropped, and
        // 15:30 rather than 15:50 is the latest.
        QTest::newRow("a damaged digit out of the file's order")
            << QList<const char *>{"1500", "1550", "1520", "1530"} << QStringList{QStringLiteral("15:00"), QStringLiteral("15:20"), QStringLiteral("15:30")}
            << QByteArray("1530");
    }

    // A stored time that is not a time, or that breaks the file's order, is
    // its own record's damage: not listed, and not taken for the newest
    // snapshot, so that it hides none of the others.
    void damagedSnapshotTimes()
    {
        QFETCH(QList<const char *>, times);
        QFETCH(QStringList, list);
        QFETCH(QByteArray, latest);
        writeOneRace(times);
        RaceView view(m_dir.path(), m_clock);
        view.LoadDay(m_day->dayName());
        QCOMPARE(view.snapshotList(), list);
        // latestOdds[0] is the win/place record behind the latest side; its stored time must be
        // the last valid one.
        QCOMPARE(timeOf(view.slot(0).latestOdds[0]), latest);
    }

    // A folder where the payout file should be costs the day its payouts,
    // not the day: the races load and the loading notice names the file.
    void folderInPlaceOfThePayoutFile()
    {
        writeOneRace({"1500"});
        // A directory where the payout file belongs makes that read fail, while the race-day and
        // runner files stay readable.
        const QString payouts = DataFolder(m_dir.path()).payoutFile(m_day->dayName());
        QVERIFY(QDir().mkpath(payouts));
        RaceView view(m_dir.path(), m_clock);
        const Notice notice = view.LoadDay(m_day->dayName());
        QCOMPARE(view.racesLoaded(), 1);
        QCOMPARE(view.currentRace(), 0);
        // The notice names the path, yet the race was loaded and selected.
        QVERIFY2(notice.text.contains(payouts), qPrintable(notice.text));
    }

    // A fetch of every race computes only the race shown; the others are
    // computed when shown, and every race then shows what a full load gives.
    void fetchReloadsOnlyTheShownRace()
    {
        QList<QByteArray> races, runners;
        for (int race = 1; race <= 3; ++race)
            m_day->addRace(races, runners, "44", race, QByteArray::number(1500 + race * 30).constData(), 3);
        m_day->writeRaceDay(races);
        m_day->writeRunners("44", runners);
        // Win and lower place odds of horses 1-3 in tenths, one snapshot per time.
        const auto o1 = [this](int race, const char *hhmm, const QList<const char *> &odds) {
            RecordBuilder b = m_day->odds("O1", "44", race, hhmm);
            // Horse e's value goes both at 46 + 8e and at 270 + 12e. Read in tenths, "0035" is
            // 3.5.
            for (int e = 0; e < 3; ++e)
                b.at(46 + 8 * e, odds[e]).at(270 + 12 * e, odds[e]);
            return b.build();
        };
        const auto o2 = [this](int race, const char *hhmm, const char *quinella12) {
            // Only the quinella field at 45 varies between snapshots; the field at 58 is fixed.
            return m_day->odds("O2", "44", race, hhmm).at(45, quinella12).at(58, "000150").build();
        };
        for (int race = 1; race <= 3; ++race) {
            m_day->writeOdds("44", race, "O1", {o1(race, "0930", {"0035", "0052", "0120"})});
            m_day->writeOdds("44", race, "O2", {o2(race, "0930", "000080")});
        }
        RaceView view(m_dir.path(), m_clock);
        // An empty Notice tests false, so !LoadDay means a load with nothing to report.
        QVERIFY(!view.LoadDay(m_day->dayName()));
        // Race 1's latest side before the fetch, kept to show that reloadLatest leaves a race that
        // is not shown untouched.
        const OddsSide unshown = view.slot(1).latest;

        // The fetch stores a new snapshot of every race and reloads them.
        for (int race = 1; race <= 3; ++race) {
            m_day->writeOdds("44", race, "O1",
                             {o1(race, "0930", {"0035", "0052", "0120"}), o1(race, "1000", {"0090", "0021", "0044"})});
            m_day->writeOdds("44", race, "O2", {o2(race, "0930", "000080"), o2(race, "1000", "000210")});
        }
        QSignalSpy refreshed(&view, &RaceView::shownRaceRefreshed);
        // Reloading every race as a fetch would: only the shown race 0 is recomputed. Races 1 and
        // 2 are marked stale and keep their old latest side.
        for (int i = 0; i < 3; ++i)
            view.reloadLatest(i);
        QVERIFY(!view.isLatestStale(0));
        QVERIFY(view.isLatestStale(1) && view.isLatestStale(2));
        QCOMPARE(view.slot(1).latest, unshown);
        // refreshShownRace reports nothing and emits shownRaceRefreshed exactly once, carrying the
        // shown index 0.
        QVERIFY(!view.refreshShownRace());
        QCOMPARE(refreshed.count(), 1);
        QCOMPARE(refreshed.first().first().toInt(), 0);

        // Loads the day afresh, selects the same race, and compares every field the window paints
        // with the reused view, which must already be on that race.
        const auto sameAsFullLoad = [&](int race) {
            RaceView fresh(m_dir.path(), m_clock);
            QVERIFY(!fresh.LoadDay(m_day->dayName()));
            QVERIFY(!fresh.SelectRace(race));
            QCOMPARE(view.currentRace(), race);
            QCOMPARE(view.slot(race).latestOdds, fresh.slot(race).latestOdds);
            QCOMPARE(view.slot(race).latest, fresh.slot(race).latest);
            QCOMPARE(view.slot(race).selected, fresh.slot(race).selected);
            QCOMPARE(view.slot(race).extremes, fresh.slot(race).extremes);
            QCOMPARE(view.snapshotList(), fresh.snapshotList());
            QCOMPARE(view.latestItem(), fresh.latestItem());
            QCOMPARE(view.latestTime(), QStringLiteral("10:00"));
            QCOMPARE(view.latestTime(), fresh.latestTime());
            QCOMPARE(view.selectedItem(), fresh.selectedItem());
        };
        sameAsFullLoad(0);
        // Selecting a stale race computes it and clears its flag.
        QVERIFY(!view.SelectRace(1));
        QVERIFY(!view.isLatestStale(1));
        sameAsFullLoad(1);

        // The time-series window reads the latest win ranks of any race.
        QVERIFY(view.isLatestStale(2));
        // timeSeriesInput computes stale race 2 itself. The 10:00 odds are 9.0, 2.1 and 4.4, so
        // horse 2 ranks 1, horse 3 ranks 2 and horse 1 ranks 3.
        const TimeSeriesInput in = timeSeriesInput(view, 2);
        QVERIFY(!view.isLatestStale(2));
        QCOMPARE(in.latestWinRank[0], 3);
        QCOMPARE(in.latestWinRank[1], 1);
        QCOMPARE(in.latestWinRank[2], 2);
    }

    void dayListIsNewestFirst()
    {
        // Empty race-day files are enough to list a day; the later date comes first.
        FixtureDay(m_dir.path(), "20150605").writeRaceDay({});
        FixtureDay(m_dir.path(), "20150606").writeRaceDay({});
        RaceView view(m_dir.path(), m_clock);
        QCOMPARE(view.BuildDayList(),
                 QStringList({QStringLiteral("2015年06月06日"), QStringLiteral("2015年06月05日")}));
    }

    void missingRaceDayFileIsReported()
    {
        // No race-day file exists in this test.
        RaceView view(m_dir.path(), m_clock);
        const Notice n = view.LoadDay(m_day->dayName());
        QCOMPARE(n.text, QStringLiteral("データ作成が未完了のようです。"));
        QVERIFY(view.raceList().isEmpty());
        // -1 means no race is shown.
        QCOMPARE(view.currentRace(), -1);
    }

    void loadDayFillsSlotsInFileOrder_data()
    {
        QTest::addColumn<int>("races");
        QTest::addColumn<int>("blankRecords");
        QTest::addColumn<int>("expectedSlots");
        // With 6 races among 30 blank-kind records, race i lands at index 6i. Each real race is
        // then followed by five records of kind ' ', which the load skips.
        QTest::newRow("6 races between 30 blank-kind records") << 6 << 30 << 6;
        // 100 races reach venue index 8 (99 / 12), but only 96 slots are filled.
        QTest::newRow("100 races: the first 96") << 100 << 0 << 96;
    }
    void loadDayFillsSlotsInFileOrder()
    {
        QFETCH(int, races);
        QFETCH(int, blankRecords);
        QFETCH(int, expectedSlots);
        QList<QByteArray> records;
        QList<QByteArray> runners;
        for (int i = 0; i < blankRecords; ++i)
            records << m_day->race("44", 1, "1000", 1, ' ').build();
        const char *venues[] = {"30", "35", "36", "42", "43", "44", "45", "46", "47"};
        for (int i = 0; i < races; ++i) {
            // Twelve races per venue, so races 96 to 99 fall on the ninth venue.
            const char *venue = venues[i / 12];
            // i + i × blankRecords / races spreads the real races evenly among the blank records
            // already in the list.
            records.insert(i + i * blankRecords / races, m_day->race(venue, i % 12 + 1, "1000", 1).build());
            runners << m_day->runner(venue, i % 12 + 1, 1, 1).build();
        }
        m_day->writeRaceDay(records);
        // Each runner goes to its venue's file, chosen by the venue code at offset 19.
        for (int v = 0; v < 9; ++v) {
            QList<QByteArray> mine;
            for (const QByteArray &r : runners)
                if (r.mid(19, 2) == venues[v])
                    mine << r;
            m_day->writeRunners(venues[v], mine);
        }
        int yields = 0;
        RaceView view(m_dir.path(), m_clock);
        // The callback runs once per loaded race here, so yields counts the filled slots.
        QVERIFY(!view.LoadDay(m_day->dayName(), [&] { ++yields; }));
        QCOMPARE(view.racesLoaded(), expectedSlots);
        QCOMPARE(view.raceList().size(), expectedSlots);
        QCOMPARE(yields, expectedSlots); // one runner each
        QCOMPARE(view.raceList().first(), QStringLiteral("門別 1R"));
        // raceKey4 joins the venue code at offset 19 and the race number at offset 25 of the
        // slot's race record.
        QCOMPARE(view.raceKey4(expectedSlots - 1), view.slot(expectedSlots - 1).race.mid(19, 2) + view.slot(expectedSlots - 1).race.mid(25, 2));
        QCOMPARE(view.currentRace(), 0);
    }

    void resultsRecordedFlag_data()
    {
        QTest::addColumn<char>("raceKind");
        QTest::addColumn<char>("runnerKind");
        QTest::addColumn<QString>("label");
        QTest::addColumn<quint32>("colour");
        QTest::addColumn<char>("otherRunnerKind");
        QTest::addColumn<bool>("provisional");
        // Only the race and both runners of kind '7' give the recorded label in Aqua. A race of
        // kind '0', or any runner of kind '1', gives the unrecorded label in Yellow.
        QTest::newRow("all final") << '7' << '7' << QStringLiteral("成績記録済") << quint32(bgr::Aqua) << '7' << false;
        QTest::newRow("race stored by the store")
            << '0' << '7' << QStringLiteral("成績未記録") << quint32(bgr::Yellow) << '7' << false;
        // hasProvisionalCard holds only when both runners are of kind '1'. A '1' beside a '2'
        // gives false.
        QTest::newRow("provisional card") << '7' << '1' << QStringLiteral("成績未記録") << quint32(bgr::Yellow) << '1'
                                          << true;
        // A runner of the evening before beside a final one: the final card
        // came, one record of it was refused.
        QTest::newRow("one provisional runner beside a final one")
            << '7' << '1' << QStringLiteral("成績未記録") << quint32(bgr::Yellow) << '2' << false;
    }
    void resultsRecordedFlag()
    {
        QFETCH(char, raceKind);
        QFETCH(char, runnerKind);
        QFETCH(QString, label);
        QFETCH(quint32, colour);
        QFETCH(char, otherRunnerKind);
        QFETCH(bool, provisional);
        m_day->writeRaceDay({m_day->race("44", 11, "1540", 2, raceKind).build()});
        m_day->writeRunners("44", {m_day->runner("44", 11, 1, 2, runnerKind).build(),
                                   m_day->runner("44", 11, 2, 2, otherRunnerKind).build()});
        RaceView view(m_dir.path(), m_clock);
        QVERIFY(!view.LoadDay(m_day->dayName()));
        QCOMPARE(view.header().resultsRecorded, label);
        QCOMPARE(view.header().resultsRecordedColour, colour);
        QCOMPARE(view.hasProvisionalCard(), provisional);
    }

    void raceWithoutRunnersIsRefused()
    {
        QList<QByteArray> races, runners;
        m_day->addRace(races, runners, "44", 1, "1000", 2);
        // Race 3 is in the race-day file but has no runners. It still takes slot 1 and is refused
        // when selected.
        races << m_day->race("44", 3, "1100", 2).build(); // no runner records
        m_day->writeRaceDay(races);
        m_day->writeRunners("44", runners);
        RaceView view(m_dir.path(), m_clock);
        QVERIFY(!view.LoadDay(m_day->dayName()));
        const RaceHeader shown = view.header();
        // The notice gives race number 3, not slot 1, and the shown race and header stay as they
        // were.
        QCOMPARE(view.SelectRace(1).text, QStringLiteral("3レースはデータが不十分です。"));
        QCOMPARE(view.currentRace(), 0);
        QCOMPARE(view.header().dateAndConditions, shown.dateAndConditions);
    }

    void header_data()
    {
        QTest::addColumn<QByteArray>("venue");
        QTest::addColumn<QByteArray>("track");
        QTest::addColumn<QByteArray>("going"); // positions 889-890
        QTest::addColumn<QString>("label1End");
        QTest::addColumn<int>("panel");        // -1: unchanged
        // Venue 83 with track 24 ends the line with a moisture caption and sets the fixed colour
        // 0x6AA6AA, even when the going is blank.
        QTest::newRow("ばんえい moisture 1A") << QByteArray("83") << QByteArray("24") << QByteArray("1A")
                                         << QStringLiteral("晴　含水率(%):2.6") << 0x6AA6AA;
        QTest::newRow("ばんえい blank moisture") << QByteArray("83") << QByteArray("24") << QByteArray("  ")
                                           << QStringLiteral("晴　含水率(%):") << 0x6AA6AA;
        QTest::newRow("two surfaces, track 11") << QByteArray("44") << QByteArray("11") << QByteArray("12")
                                         << QStringLiteral("晴　芝:良　ダ:稍重") << int(bgr::Green);
        // Track 25 leaves trackColour empty, so the panel keeps its current colour.
        QTest::newRow("track 25 keeps the colour") << QByteArray("44") << QByteArray("25") << QByteArray("11")
                                            << QStringLiteral("晴　芝:良　ダ:良") << -1;
    }
    void header()
    {
        QFETCH(QByteArray, venue);
        QFETCH(QByteArray, track);
        QFETCH(QByteArray, going);
        QFETCH(QString, label1End);
        QFETCH(int, panel);
        // Besides venue, track and going, "003" at 612 shows in the race name as 第3回, and the two
        // digits 11 at 886 show as the finisher count.
        const QByteArray race = m_day->race(venue.constData(), 11, "1540", 12)
                                    .at(706, track).at(889, going).at(612, "003")
                                    .number(886, 2, 11).build();
        m_day->writeRaceDay({race});
        m_day->writeRunners(venue.constData(), {m_day->runner(venue.constData(), 11, 1, 12).build()});
        RaceView view(m_dir.path(), m_clock);
        QVERIFY(!view.LoadDay(m_day->dayName()));
        const RaceHeader &h = view.header();
        QVERIFY2(h.dateAndConditions.endsWith(label1End), qPrintable(h.dateAndConditions));
        QVERIFY2(h.dateAndConditions.startsWith(QStringLiteral("2015年06月05日(土)")), qPrintable(h.dateAndConditions));
        QVERIFY(h.dateAndConditions.contains(QStringLiteral("01回01日11R   15.40発走  ")));
        QVERIFY2(h.raceName.startsWith(QStringLiteral("第3回 テスト特別")), qPrintable(h.raceName));
        QVERIFY2(h.fieldAndDistance.startsWith(QStringLiteral("12頭[入線:11頭] 1200ﾒｰﾄﾙ ")), qPrintable(h.fieldAndDistance));
        QCOMPARE(h.raceNumber, QStringLiteral("11"));
        // A panel of -1 stands for an empty optional.
        QCOMPARE(h.trackColour.has_value(), panel >= 0);
        if (panel >= 0)
            QCOMPARE(*h.trackColour, quint32(panel));
    }

    void nextRace_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("expected"); // -1: nothing selected
        QTest::newRow("10:05 picks 10:20") << at(2015, 6, 5, 10, 5) << 1;
        QTest::newRow("09:00 picks 09:50") << at(2015, 6, 5, 9, 0) << 0;
        // The race posted exactly at 10:20 is passed over; only a post after now counts.
        QTest::newRow("at a post time: the next one") << at(2015, 6, 5, 10, 20) << 2;
        QTest::newRow("11:00: nothing left") << at(2015, 6, 5, 11, 0) << -1;
        // A clock on another day finds nothing, whatever the post times.
        QTest::newRow("another day") << at(2015, 6, 6, 10, 5) << -1;
    }
    void nextRace()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, expected);
        QList<QByteArray> races, runners;
        // Posts at 09:50, 10:20 and 10:55.
        m_day->addRace(races, runners, "44", 1, "0950", 1);
        m_day->addRace(races, runners, "44", 2, "1020", 1);
        m_day->addRace(races, runners, "44", 3, "1055", 1);
        m_day->writeRaceDay(races);
        m_day->writeRunners("44", runners);
        RaceView view(m_dir.path(), m_clock);
        QVERIFY(!view.LoadDay(m_day->dayName()));
        // Showing race 2 first makes a failed search visible as no change of race.
        view.SelectRace(2);
        m_clock.set(now);
        bool selected = false;
        // NextRace reports through selected whether it moved to a race.
        QVERIFY(!view.NextRace(&selected));
        QCOMPARE(selected, expected >= 0);
        QCOMPARE(view.currentRace(), expected >= 0 ? expected : 2);

        // The desktop opens today's day at that race; the first race when
        // none is left.
        RaceView opened(m_dir.path(), m_clock);
        QVERIFY(!opened.LoadDay(m_day->dayName(), {}, RaceView::FirstRace::NextToStart));
        // With no race left, the load falls back to race 0.
        QCOMPARE(opened.currentRace(), std::max(0, expected));
    }

    void latestOffsetIsClampedAcrossKinds_data()
    {
        QTest::addColumn<int>("howB4newest");
        QTest::addColumn<int>("quinellaRecords");
        QTest::addColumn<int>("latestItem");     // painted item of the 10 O1 records
        QTest::addColumn<QByteArray>("quinellaTime");
        QTest::addColumn<QByteArray>("trioTime"); // trio has 10 records
        QTest::addColumn<int>("offset");
        // Ten O1 and trio records run from 10:00 to 10:45, so the latest item is 9 minus the
        // offset. In "2 back, one quinella" the offset stops at 1, giving item 8 and trio 10:40.
        // In "12 back" it stops at 10, giving item -1 and every kind's first record.
        QTest::newRow("newest") << 0 << 10 << 9 << QByteArray("1045") << QByteArray("1045") << 0;
        QTest::newRow("2 back") << 2 << 10 << 7 << QByteArray("1035") << QByteArray("1035") << 2;
        QTest::newRow("2 back, one quinella") << 2 << 1 << 8 << QByteArray("1000") << QByteArray("1040") << 1;
        QTest::newRow("12 back") << 12 << 10 << -1 << QByteArray("1000") << QByteArray("1000") << 10;
    }
    void latestOffsetIsClampedAcrossKinds()
    {
        QFETCH(int, howB4newest);
        QFETCH(int, quinellaRecords);
        QFETCH(int, latestItem);
        QFETCH(QByteArray, quinellaTime);
        QFETCH(QByteArray, trioTime);
        QFETCH(int, offset);
        const QList<const char *> times = {"1000", "1005", "1010", "1015", "1020",
                                           "1025", "1030", "1035", "1040", "1045"};
        writeOneRace(times);
        // times.mid(0, n) takes the first n times, so the quinella file can be shorter than the
        // others.
        m_day->writeOdds("44", 11, "O2", snapshots(*m_day, "O2", "44", 11, times.mid(0, quinellaRecords)));
        m_day->writeOdds("44", 11, "O5", snapshots(*m_day, "O5", "44", 11, times));
        // Read by the view during LoadDay.
        ini().write(kSelectTimeHowB4newest, howB4newest);
        RaceView view(m_dir.path(), m_clock);
        view.LoadDay(m_day->dayName());
        QCOMPARE(view.latestOffset(), offset);
        QCOMPARE(view.latestItem(), latestItem);
        const RaceSlot &slot = view.slot(0);
        // In latestOdds, slot 1 holds the quinella record and slot 4 the trio record.
        QCOMPARE(timeOf(slot.latestOdds[1]), quinellaTime);
        QCOMPARE(timeOf(slot.latestOdds[4]), trioTime);
        // Only an item that is painted can carry the Azure latest colour.
        if (latestItem >= 0)
            QCOMPARE(view.snapshotItemColor(latestItem), bgr::Azure);
    }

    void defaultTimeChoice_data()
    {
        QTest::addColumn<int>("mode");      // SelectTime/Default; -1: no keys
        QTest::addColumn<QString>("selected");
        // Without keys the target is 09:40: 09:38 is 2 minutes off, against 5 for 09:45.
        QTest::newRow("no keys: 09:40") << -1 << QStringLiteral("09:38");
        // Mode 1 aims 30 minutes before the 15:40 post, at 15:10. 15:02 and 15:18 are both 8
        // minutes off, and the earlier wins.
        QTest::newRow("30 before 15:40, tie to the earlier") << 1 << QStringLiteral("15:02");
        // Mode 0 aims at the set clock time 15:20; the nearest is 15:18.
        QTest::newRow("clock time 15:20") << 0 << QStringLiteral("15:18");
    }
    void defaultTimeChoice()
    {
        QFETCH(int, mode);
        QFETCH(QString, selected);
        writeOneRace({"0938", "0945", "1502", "1518", "1530"});
        if (mode >= 0) {
            ini().write(kSelectTimeDefault, mode);
            ini().write(kSelectTimeBeforeMin, 30);
            ini().write(kSelectTimeHour, 15);
            ini().write(kSelectTimeMinute, 20);
        }
        RaceView view(m_dir.path(), m_clock);
        QVERIFY(!view.LoadDay(m_day->dayName()));
        QCOMPARE(view.snapshotList().at(view.selectedItem()), selected);
        QCOMPARE(view.slot(0).selected.selectedTime, selected.remove(QLatin1Char(':')).toLatin1());
        QCOMPARE(view.snapshotItemColor(view.selectedItem()), bgr::Red);
        // Item 4, the newest of five, shows the latest colour beside the red chosen item.
        QCOMPARE(view.snapshotItemColor(4), bgr::Azure);
    }

    void laterTimeIsRefused()
    {
        writeOneRace({"1500", "1505", "1510"});
        // One back from the newest makes 15:05 the latest, and the clock time 15:00 is chosen.
        ini().write(kSelectTimeHowB4newest, 1);
        ini().write(kSelectTimeHour, 15);
        ini().write(kSelectTimeMinute, 0);
        RaceView view(m_dir.path(), m_clock);
        QVERIFY(!view.LoadDay(m_day->dayName()));
        QCOMPARE(view.latestTime(), QStringLiteral("15:05"));
        const RaceSlot before = view.slot(0);
        QCOMPARE(before.selected.selectedTime, QByteArray("1500"));

        // A refused click leaves the chosen item on the values shown.
        QSignalSpy refused(&view, &RaceView::selectedTimeRefused);
        QSignalSpy applied(&view, &RaceView::selectedTimeApplied);
        // Item 2 is 15:10, after the latest 15:05.
        QCOMPARE(view.ApplySelectedTime(2).text,
                 QStringLiteral("最新時刻より後の時刻を選択することはできません。"));
        // The chosen item, its colours, the selected time and the selected odds all keep their
        // values.
        QCOMPARE(view.selectedItem(), 0);
        QCOMPARE(view.snapshotItemColor(0), bgr::Red);
        QCOMPARE(view.snapshotItemColor(2), bgr::White);
        QCOMPARE(view.slot(0).selected.selectedTime, QByteArray("1500"));
        QCOMPARE(view.slot(0).selectedOdds, before.selectedOdds);
        QCOMPARE(refused.count(), 1);
        // selectedTimeRefused carries the clicked index, while selectedTimeApplied does not fire.
        QCOMPARE(refused.first().first().toInt(), 2);
        QCOMPARE(applied.count(), 0);

        QVERIFY(!view.ApplySelectedTime(1)); // the latest time itself is allowed
        QCOMPARE(view.selectedItem(), 1);
        QCOMPARE(view.slot(0).selected.selectedTime, QByteArray("1505"));
        QCOMPARE(applied.count(), 1);
        QCOMPARE(applied.first().first().toInt(), 1);

        // The default choice itself can be refused: 15:10 is after 15:05.
        // Nothing is chosen then, and no selected values are shown.
        ini().write(kSelectTimeMinute, 10);
        // The minute changed after construction; SelectRace rereads it when it applies the
        // default.
        QCOMPARE(view.SelectRace(0).text,
                 QStringLiteral("最新時刻より後の時刻を選択することはできません。"));
        QCOMPARE(view.selectedItem(), -1);
        QVERIFY(view.slot(0).selected.selectedTime.isEmpty());
        // The selected win record is blanked, not left at 15:00.
        QVERIFY(isBlank(view.slot(0).selectedOdds[0]));
    }

    // A fetch reloads the latest side of every race it fetched; the latest
    // time caption and the latest item stay those of the race shown, and the
    // shown race's new snapshots join its list with the chosen item kept.
    void latestTimeBelongsToTheRaceShown()
    {
        QList<QByteArray> races, runners;
        m_day->addRace(races, runners, "44", 11, "1540", 3);
        m_day->addRace(races, runners, "44", 12, "1610", 3);
        m_day->writeRaceDay(races);
        m_day->writeRunners("44", runners);
        m_day->writeOdds("44", 11, "O1", snapshots(*m_day, "O1", "44", 11, {"0930", "1010", "1100"}));
        m_day->writeOdds("44", 12, "O1", snapshots(*m_day, "O1", "44", 12, {"0940"}));
        RaceView view(m_dir.path(), m_clock);
        QVERIFY(!view.LoadDay(m_day->dayName()));
        QCOMPARE(view.latestTime(), QStringLiteral("11:00"));

        // Reloading race 1 while race 0 is shown changes neither the caption nor the latest item.
        view.reloadLatest(1);
        QCOMPARE(view.latestTime(), QStringLiteral("11:00"));
        QCOMPARE(view.latestItem(), 2);
        // Choosing 10:10 here sets the time the reload below must keep.
        QVERIFY(!view.ApplySelectedTime(1));
        QCOMPARE(view.slot(0).selected.selectedTime, QByteArray("1010"));

        m_day->writeOdds("44", 11, "O1", snapshots(*m_day, "O1", "44", 11, {"0930", "1010", "1100", "1130"}));
        // Race 0 gains 11:30. The list grows to four, the latest moves to item 3, and chosen item
        // 1 stays.
        view.reloadLatest(0);
        QCOMPARE(view.snapshotList().size(), 4);
        QCOMPARE(view.latestTime(), QStringLiteral("11:30"));
        QCOMPARE(view.latestItem(), 3);
        QCOMPARE(view.selectedItem(), 1);
        QCOMPARE(view.slot(0).selected.selectedTime, QByteArray("1010"));
        QVERIFY(!view.ApplySelectedTime(3));
        QCOMPARE(view.slot(0).selected.selectedTime, QByteArray("1130"));
    }

    void nearestSnapshotOfOtherKinds_data()
    {
        QTest::addColumn<QList<QByteArray>>("quinella"); // "venue race hhmm" tokens
        QTest::addColumn<QByteArray>("expected");        // time of the selected quinella, "" = none
        using L = QList<QByteArray>;
        // Against the chosen 10:00, 09:55 is 5 minutes off and 10:06 is 6.
        QTest::newRow("09:55 nearer than 10:06") << L{"4411 0955", "4411 1006"} << QByteArray("0955");
        QTest::newRow("tie: the earlier") << L{"4411 0955", "4411 1005"} << QByteArray("0955");
        // The race-12 record at 09:59 is never taken and blocks: 10:03, though only 3 minutes off,
        // is not reached, so 09:50 is chosen.
        QTest::newRow("another race nearer: kept out, and it blocks")
            << L{"4411 0950", "4412 0959", "4411 1003"} << QByteArray("0950");
        // 26:40 is 1000 minutes after 10:00, which is too far, so no quinella record is selected.
        QTest::newRow("1000 minutes away: none") << L{"4411 2640"} << QByteArray();
        // A blank time matches nothing, so 10:10 is used.
        QTest::newRow("blank time ignored") << L{"4411     ", "4411 1010"} << QByteArray("1010");
    }
    void nearestSnapshotOfOtherKinds()
    {
        QFETCH(QList<QByteArray>, quinella);
        QFETCH(QByteArray, expected);
        writeOneRace({"1000", "1010"});
        QList<QByteArray> records;
        for (const QByteArray &token : quinella) {
            // The race number comes from token characters 2-3, and the time from 5-8 overwrites
            // the placeholder at position 32.
            RecordBuilder b = m_day->odds("O2", "44", token.mid(2, 2).toInt(), "0000");
            b.at(32, token.mid(5, 4));
            records << b.build();
        }
        m_day->writeOdds("44", 11, "O2", records);
        ini().write(kSelectTimeHour, 10);
        ini().write(kSelectTimeMinute, 0);
        RaceView view(m_dir.path(), m_clock);
        QVERIFY(!view.LoadDay(m_day->dayName()));
        QCOMPARE(view.slot(0).selected.selectedTime, QByteArray("1000"));
        const QByteArray got = view.slot(0).selectedOdds[1];
        // A blank selected record maps to the empty expectation.
        QCOMPARE(isBlank(got) ? QByteArray() : timeOf(got), expected);
    }

    void selectedWinPlaceIsTheLastExactMatch()
    {
        writeOneRace({});
        // Race 12's record comes first, and two race-11 records share 10:00. The selected side
        // takes the later of those, whose "0060" reads 6.0.
        const QByteArray otherRace = m_day->odds("O1", "44", 12, "1000").at(46, "0030").build();
        const QByteArray first = m_day->odds("O1", "44", 11, "1000").at(46, "0045").build();
        const QByteArray last = m_day->odds("O1", "44", 11, "1000").at(46, "0060").build();
        m_day->writeOdds("44", 11, "O1", {otherRace, first, last, m_day->odds("O1", "44", 11, "1005").build()});
        ini().write(kSelectTimeHour, 10);
        ini().write(kSelectTimeMinute, 0);
        RaceView view(m_dir.path(), m_clock);
        QVERIFY(!view.LoadDay(m_day->dayName()));
        QCOMPARE(view.selectedItem(), 0);
        QCOMPARE(view.slot(0).selectedOdds[0], last);
        QCOMPARE(view.slot(0).selected.winOdds[0], 6.0);
    }

    // A bad field in the nearest quinella snapshot names that record. After a
    // click the chosen item and the selected side keep what they had; when a
    // race is selected again, nothing is chosen and no selected values show.
    void badFieldInTheNearestSnapshot()
    {
        writeOneRace({"1000", "1010"});
        // With 09:00 and 10:10 on file, 10:10 is nearest to 10:00.
        const QByteArray at0900 = m_day->odds("O2", "44", 11, "0900").build();
        const QByteArray at1010 = m_day->odds("O2", "44", 11, "1010").build();
        m_day->writeOdds("44", 11, "O2", {at0900, at1010});
        ini().write(kSelectTimeHour, 10);
        ini().write(kSelectTimeMinute, 0);
        RaceView view(m_dir.path(), m_clock);
        QVERIFY(!view.LoadDay(m_day->dayName()));
        QCOMPARE(view.slot(0).selectedOdds[1], at1010);

        // At 09:58 this record is now nearest to 10:00, and a letter sits inside its field at 45.
        const QByteArray bad = m_day->odds("O2", "44", 11, "0958").at(45, "12a456").build();
        // The bad record is second in the file, so the message names record 1.
        m_day->writeOdds("44", 11, "O2", {at0900, bad, at1010});
        try {
            view.ApplySelectedTime(0);
            QFAIL("no error");
        } catch (const OddsLoadError &e) {
            const QString message = e.message();
            QVERIFY2(message.contains(m_day->oddsPath("44", 11, "O2")), qPrintable(message));
            QVERIFY2(message.contains(QStringLiteral("レコード 1")), qPrintable(message));
        }
        // The failed ApplySelectedTime leaves the chosen item and the selected quinella as they
        // were.
        QCOMPARE(view.selectedItem(), 0);
        QCOMPARE(view.slot(0).selectedOdds[1], at1010);

        // Selecting the race again also throws, but this time it clears the chosen item and the
        // selected side.
        QVERIFY_THROWS_EXCEPTION(OddsLoadError, view.SelectRace(0));
        QCOMPARE(view.selectedItem(), -1);
        QVERIFY(isBlank(view.slot(0).selectedOdds[1]));
        QVERIFY(view.slot(0).selected.selectedTime.isEmpty());
    }

    void badOddsFieldEndsTheLoading()
    {
        // The 10:00 target selects the only record.
        writeOneRace({"1000"});
        ini().write(kSelectTimeHour, 10);
        ini().write(kSelectTimeMinute, 0);
        RaceView view(m_dir.path(), m_clock);
        QVERIFY(!view.LoadDay(m_day->dayName()));
        const OddsSide before = view.slot(0).latest;

        // The second record, 10:10, has a letter at 46. The message names the file, record 1 and
        // position 46.
        m_day->writeOdds("44", 11, "O1", {m_day->odds("O1", "44", 11, "1000").build(),
                                          m_day->odds("O1", "44", 11, "1010").at(46, "12a4").build()});
        try {
            view.SelectRace(0);
            QFAIL("no error");
        } catch (const OddsLoadError &e) {
            const QString message = e.message();
            QVERIFY2(message.contains(m_day->oddsPath("44", 11, "O1")), qPrintable(message));
            QVERIFY2(message.contains(QStringLiteral("レコード 1")), qPrintable(message));
            QVERIFY2(message.contains(QStringLiteral("46")), qPrintable(message));
        }
        // The latest side keeps the values and the record it had before the failing reload.
        QCOMPARE(view.slot(0).latest.winOdds, before.winOdds);
        QCOMPARE(timeOf(view.slot(0).latestOdds[0]), QByteArray("1000"));
    }

    // The day load selects race 0; an unreadable record there is reported
    // once the day is loaded, and the other races stay selectable.
    void badOddsOfTheFirstRaceLeaveTheDayLoaded()
    {
        QList<QByteArray> races, runners;
        m_day->addRace(races, runners, "44", 1, "1000", 2);
        m_day->addRace(races, runners, "44", 2, "1030", 2);
        m_day->writeRaceDay(races);
        m_day->writeRunners("44", runners);
        // Race 1's only win record is unreadable, while race 2's reads 3.5.
        m_day->writeOdds("44", 1, "O1", {m_day->odds("O1", "44", 1, "0940").at(46, "12a4").build()});
        m_day->writeOdds("44", 2, "O1", {m_day->odds("O1", "44", 2, "0940").at(46, "0035").build()});
        RaceView view(m_dir.path(), m_clock);
        QSignalSpy loaded(&view, &RaceView::dayLoaded);
        QSignalSpy shown(&view, &RaceView::raceShown);
        // LoadDay throws for slot 0. Even so, the race list is filled, and dayLoaded and raceShown
        // for slot 0 have been emitted.
        QVERIFY_THROWS_EXCEPTION(OddsLoadError, view.LoadDay(m_day->dayName()));
        QCOMPARE(view.raceList().size(), 2);
        // The race list is published, and race 0 as far as it was built.
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.first().first().toInt(), 0);
        QVERIFY(!view.SelectRace(1));
        QCOMPARE(view.currentRace(), 1);
        QCOMPARE(view.slot(1).latest.winOdds[0], 3.5);
        // Without settings the default target 09:40 picks the 09:40 record, so the selected and
        // latest sides agree.
        QCOMPARE(view.slot(1).selected.winOdds[0], 3.5);
    }

    void trifectaColumnVisibility_data()
    {
        QTest::addColumn<bool>("ignore");
        QTest::addColumn<bool>("file");
        QTest::addColumn<bool>("visible");
        // The column shows only when trifecta is not ignored and an O6 file exists. A hidden
        // column leaves latestOdds[5] blank.
        QTest::newRow("ignored") << true << true << false;
        QTest::newRow("no file") << false << false << false;
        QTest::newRow("shown") << false << true << true;
    }
    void trifectaColumnVisibility()
    {
        QFETCH(bool, ignore);
        QFETCH(bool, file);
        QFETCH(bool, visible);
        writeOneRace({"1000"});
        if (file)
            m_day->writeOdds("44", 11, "O6", snapshots(*m_day, "O6", "44", 11, {"1000"}));
        ini().write(kIgnoreTrifecta, ignore);
        RaceView view(m_dir.path(), m_clock);
        QVERIFY(!view.LoadDay(m_day->dayName()));
        QCOMPARE(view.trifectaColumnVisible(), visible);
        QCOMPARE(isBlank(view.slot(0).latestOdds[5]), !visible);
    }

    // The column belongs to the race shown, whatever the last time
    // selection did: a race without odds hides it, a race with a trifecta
    // file shows it even when its default time was refused.
    void trifectaColumnFollowsTheRaceShown()
    {
        QList<QByteArray> races, runners;
        m_day->addRace(races, runners, "44", 11, "1540", 3);
        m_day->addRace(races, runners, "44", 12, "1610", 3);
        m_day->writeRaceDay(races);
        m_day->writeRunners("44", runners);
        m_day->writeOdds("44", 11, "O1", snapshots(*m_day, "O1", "44", 11, {"1500", "1505", "1510"}));
        m_day->writeOdds("44", 11, "O6", snapshots(*m_day, "O6", "44", 11, {"1500", "1505", "1510"}));
        ini().write(kIgnoreTrifecta, false);
        ini().write(kSelectTimeHowB4newest, 1);
        ini().write(kSelectTimeHour, 15);
        ini().write(kSelectTimeMinute, 10);
        RaceView view(m_dir.path(), m_clock);
        // The default 15:10 lies after the latest 15:05, so the load reports the refusal, yet race
        // 11's trifecta file keeps the column visible.
        QCOMPARE(view.LoadDay(m_day->dayName()).text,
                 QStringLiteral("最新時刻より後の時刻を選択することはできません。"));
        QCOMPARE(view.selectedItem(), -1);
        QVERIFY(view.trifectaColumnVisible());

        // Race 12 has no odds files, so the column hides and the latest caption is empty.
        QVERIFY(!view.SelectRace(1)); // no odds at all
        QVERIFY(!view.trifectaColumnVisible());
        QVERIFY(view.latestTime().isEmpty());
        view.SelectRace(0);
        QVERIFY(view.trifectaColumnVisible());
        // The ignore key is read at call time and hides the column without a reload.
        ini().write(kIgnoreTrifecta, true);
        QVERIFY(!view.trifectaColumnVisible());
    }

    void payoutsArriveForTheShownRace()
    {
        QList<QByteArray> races, runners;
        m_day->addRace(races, runners, "44", 1, "1000", 2);
        m_day->addRace(races, runners, "44", 2, "1030", 2);
        m_day->writeRaceDay(races);
        m_day->writeRunners("44", runners);
        RaceView view(m_dir.path(), m_clock);
        QVERIFY(!view.LoadDay(m_day->dayName()));
        view.SelectRace(1);
        // With no payout file yet, nothing is gained and nothing is shown.
        QVERIFY(!view.reloadResults());
        QVERIFY(view.shownResults().isEmpty());

        // The file holds race 2, which is slot 1, and race 9, which is not in the day and is
        // passed over.
        m_day->writePayouts({m_day->payout("44", 2).at(103, "0200000015001").build(),
                             m_day->payout("44", 9).at(103, "0100000099901").build()});
        // reloadResults returns true when the shown race gains payouts; slot 0 gains none.
        QVERIFY(view.reloadResults());
        QVERIFY(view.slot(1).payoutPresent);
        QVERIFY(!view.slot(0).payoutPresent);
        QCOMPARE(view.shownResults().size(), 1);
        QCOMPARE(view.shownResults().first().payout, QStringLiteral("     150"));
        // Reading the same file again gains nothing new.
        QVERIFY(!view.reloadResults()); // gained only once
        QCOMPARE(view.shownResults().first().payout, QStringLiteral("     150"));

        // A corrected payout record replaces the one parsed before.
        m_day->writePayouts({m_day->payout("44", 2).at(103, "0200000016001").build(),
                             m_day->payout("44", 9).at(103, "0100000099901").build()});
        // The corrected payout replaces the old row, yet the return stays false because the race
        // already had payouts.
        QVERIFY(!view.reloadResults());
        QCOMPARE(view.shownResults().first().payout, QStringLiteral("     160"));
    }

    // The time the user chose stays chosen through the fetches that follow;
    // a default time is applied anew.
    void chosenTimeSurvivesTheFetches_data()
    {
        QTest::addColumn<bool>("userChoice");
        QTest::addColumn<bool>("results"); // the results arrive; else an odds fetch
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("user's time, odds fetch") << true << false << QByteArray("0900");
        QTest::newRow("user's time, results arrive") << true << true << QByteArray("0900");
        QTest::newRow("default time, odds fetch") << false << false << QByteArray("0930");
        QTest::newRow("default time, results arrive") << false << true << QByteArray("0930");
    }
    void chosenTimeSurvivesTheFetches()
    {
        QFETCH(bool, userChoice);
        QFETCH(bool, results);
        QFETCH(QByteArray, expected);
        writeOneRace({"0900", "0910", "0920"});
        RaceView view(m_dir.path(), m_clock);
        QVERIFY(!view.LoadDay(m_day->dayName()));
        QCOMPARE(view.slot(0).selected.selectedTime, QByteArray("0920")); // the default: nearest 09:40
        if (userChoice)
            QVERIFY(!view.ApplySelectedTime(0));
        QCOMPARE(view.timeChosenByUser(), userChoice);

        // The new 09:30 snapshot keeps a user's 09:00. A default is recomputed, and 09:30, 10
        // minutes from 09:40, wins.
        m_day->writeOdds("44", 11, "O1", snapshots(*m_day, "O1", "44", 11, {"0900", "0910", "0920", "0930"}));
        if (results) {
            m_day->writePayouts({m_day->payout("44", 11).build()});
            // Either branch rebuilds the shown race: results arriving, or a latest reload followed
            // by refreshShownRace.
            QVERIFY(view.reloadResults());
        } else {
            view.reloadLatest(0);
            QVERIFY(!view.refreshShownRace());
        }
        QCOMPARE(view.snapshotList().size(), 4);
        QCOMPARE(view.snapshotTimes().value(view.selectedItem()), expected);
        QCOMPARE(view.slot(0).selected.selectedTime, expected);
        // Whether the time was the user's is carried through the rebuild.
        QCOMPARE(view.timeChosenByUser(), userChoice);
    }

    void postTimeChangeReachesTheSlot()
    {
        writeOneRace({"1000"});
        RaceView view(m_dir.path(), m_clock);
        QVERIFY(!view.LoadDay(m_day->dayName()));
        // The post time is written into the slot's race record at offset 873. The record keeps its
        // 1272 bytes, and the race key is unchanged.
        view.applyPostTime(0, "1555");
        QCOMPARE(view.postTime(0), QByteArray("1555"));
        QCOMPARE(view.slot(0).race.mid(873, 4), QByteArray("1555"));
        QCOMPARE(view.slot(0).race.size(), 1272);
        QCOMPARE(view.raceKey(0), QByteArray("2015060544010111"));
    }
};

QTEST_GUILESS_MAIN(TestRaceView)
#include "tst_raceview.moc"
