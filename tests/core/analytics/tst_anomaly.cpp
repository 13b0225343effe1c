// The two anomaly searches over composed snapshots: which snapshot becomes a
// row, the texts and colours of the rows, the unmoved lists and the summary
// lines; and the reading of the win/place records they share.

#include "analytics/timedifference.h"
#include "analytics/winplacedivergence.h"
#include "support/fixtureday.h"

#include <QTemporaryDir>
#include <QTest>

using namespace quorvex;
using namespace quorvex::testing;

namespace {

// A race of n runners at the selected time 15:00: every horse at win 10.0
// (rank h) and place 2.0 (rank h) unless a test changes it.
AnalysisInput raceOf(int n)
{
    AnalysisInput r;
    r.runners = n;
    r.selected.selectedTime = "1500";
    for (int h = 1; h <= n; ++h) {
        r.selected.winOdds[size_t(h - 1)] = 10.0;
        r.selected.placeLow[size_t(h - 1)] = 2.0;
        r.selectedWinPopularity[size_t(h - 1)] = h;
        r.selectedPlacePopularity[size_t(h - 1)] = h;
    }
    return r;
}

// A horse's final results: finishing position and final popularity.
void setResult(AnalysisInput &race, int horse, int finish, int popularity)
{
    race.runner[size_t(horse - 1)].finish = finish;
    race.runner[size_t(horse - 1)].popularity = popularity;
}

// The searches over the race with `series` as its win/place snapshots.
TimeDifferenceResult timeDifferenceOf(AnalysisInput race, std::optional<WinPlaceSeries> series,
                                      const AnomalyThresholds &thresholds)
{
    race.series = SnapshotSeries::of(std::move(series));
    return searchTimeDifference(race, thresholds);
}

WinPlaceResult winPlaceOf(AnalysisInput race, std::optional<WinPlaceSeries> series,
                          const AnomalyThresholds &thresholds)
{
    race.series = SnapshotSeries::of(std::move(series));
    return searchWinPlace(race, thresholds);
}

// A snapshot at hhmm repeating the race's selected values.
WinPlaceSnapshot snapshotOf(const AnalysisInput &race, const char *hhmm)
{
    WinPlaceSnapshot s;
    s.hhmm = hhmm;
    for (int i = 0; i < race.runners; ++i) {
        s.horses[size_t(i)] = {race.selected.winOdds[size_t(i)], race.selectedWinPopularity[size_t(i)],
                               race.selected.placeLow[size_t(i)], race.selected.placeLow[size_t(i)] * 1.5,
                               race.selectedPlacePopularity[size_t(i)]};
    }
    return s;
}

QStringList texts(const QList<Cell> &row)
{
    QStringList out;
    for (const Cell &c : row)
        out << c.text;
    return out;
}

// Data rows of a grid table (row 0 is the heading), as text lines.
QStringList dataRows(const Table &grid)
{
    QStringList out;
    for (qsizetype r = 1; r < grid.rows.size(); ++r)
        out << texts(grid.rows[r]).join(QLatin1Char('|'));
    return out;
}

bool isEmptyGrid(const Table &grid)
{
    return grid.rows.size() == 2 && texts(grid.rows[1]).join(QString()).isEmpty();
}

QString style(const Cell &c)
{
    const auto hex = [](const std::optional<BgrColor> &v) {
        return v ? QString::number(*v, 16).toUpper() : QStringLiteral("-");
    };
    return hex(c.background) + QLatin1Char('/') + hex(c.foreground);
}

} // namespace

class TestAnomaly final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Horse 1 at 4.0 for win and place; one snapshot at 15:10 moves it to
    // `odds` on the side tested. Win lists a ratio of exactly the threshold,
    // place only above it.
    void changeRateThreshold_data()
    {
        QTest::addColumn<bool>("place");
        QTest::addColumn<double>("odds");
        QTest::addColumn<QString>("row");
        const QString win8 = QStringLiteral(" 1|15:00|  4.0| 1|15:10|  8.0| 1|  2.0||");
        QTest::newRow("win doubles") << false << 8.0 << win8;
        QTest::newRow("win halves") << false << 2.0 << QStringLiteral(" 1|15:00|  4.0| 1|15:10|  2.0| 1|  0.5||");
        QTest::newRow("win just below") << false << 7.9 << QString();
        QTest::newRow("place doubles") << true << 8.0 << QString();
        QTest::newRow("place halves") << true << 2.0 << QString();
        QTest::newRow("place above") << true << 8.1
                                     << QStringLiteral(" 1|15:00|  4.0| 1|15:10|  8.1| 1|  2.0||");
    }
    void changeRateThreshold()
    {
        QFETCH(bool, place);
        QFETCH(double, odds);
        QFETCH(QString, row);
        AnalysisInput race = raceOf(4);
        race.selected.winOdds[0] = 4.0;
        race.selected.placeLow[0] = 4.0;
        race.selectedWinPopularity[0] = race.selectedPlacePopularity[0] = 1;
        WinPlaceSnapshot s = snapshotOf(race, "1510");
        (place ? s.horses[0].placeLow : s.horses[0].winOdds) = odds;
        const TimeDifferenceResult r = timeDifferenceOf(race, WinPlaceSeries{s}, AnomalyThresholds{});
        const Table &hit = place ? r.placeRate : r.winRate;
        const Table &other = place ? r.winRate : r.placeRate;
        QVERIFY(isEmptyGrid(other));
        if (row.isEmpty()) {
            QVERIFY(isEmptyGrid(hit));
            QCOMPARE(r.summary[place ? 1 : 0][0], QString());
        } else {
            QCOMPARE(dataRows(hit), QStringList{row});
            QCOMPARE(r.summary[place ? 1 : 0][0], QStringLiteral("  1"));
        }
    }

    // Rank differences are the selected rank minus the snapshot's, listed at
    // the threshold in either direction; hits group by horse, in file order.
    void rankDifferences()
    {
        AnalysisInput race = raceOf(8);
        setResult(race, 5, 2, 3);      // horse 5 finished 2nd, 3rd favourite
        WinPlaceSnapshot early = snapshotOf(race, "1450");
        WinPlaceSnapshot late = snapshotOf(race, "1510");
        early.horses[4].winPopularity = 2;   // 5 -> 2: +3
        late.horses[4].winPopularity = 8;    // 5 -> 8: -3
        early.horses[1].winPopularity = 4;   // 2 -> 4: 2, below the threshold
        late.horses[6].placePopularity = 3;  // place 7 -> 3: +4
        const TimeDifferenceResult r =
            timeDifferenceOf(race, WinPlaceSeries{early, late}, AnomalyThresholds{});
        QCOMPARE(dataRows(r.winRank),
                 QStringList({QStringLiteral(" 5|15:00| 10.0| 5|14:50| 10.0| 2| 3| 3| 2"),
                              QStringLiteral(" 5|15:00| 10.0| 5|15:10| 10.0| 8|-3| 3| 2")}));
        QCOMPARE(dataRows(r.placeRank), QStringList{QStringLiteral(" 7|15:00|  2.0| 7|15:10|  2.0| 3| 4||")});
        QCOMPARE(r.summary[2][4], QStringLiteral("  2"));
        QCOMPARE(r.summary[3][6], QStringLiteral("  1"));
        // Horses 2 and 5 moved for win, 7 for place: the others are unmoved.
        QCOMPARE(dataRows(r.winUnmoved).size(), 6);
        QCOMPARE(r.summary[4][1], QString());
        QCOMPARE(r.summary[4][0], QStringLiteral("●"));
        QCOMPARE(r.summary[5][6], QString());
        QCOMPARE(r.summary[5][1], QStringLiteral("●"));

        // Colours: heading silver, horse aqua, difference light pink, ranks
        // by value on the info background, the rest the grid's default.
        const QList<Cell> &row = r.winRank.rows[1];
        QCOMPARE(style(r.winRank.rows[0][0]), QStringLiteral("C0C0C0/-"));
        QCOMPARE(style(row[0]), QStringLiteral("FFFF00/-"));
        QCOMPARE(style(row[1]), QStringLiteral("-/-"));
        QCOMPARE(style(row[6]), QStringLiteral("E1FFFF/FF0000"));   // 2: blue
        QCOMPARE(style(row[7]), QStringLiteral("FFB0FF/-"));
        QCOMPARE(style(row[8]), QStringLiteral("E1FFFF/8000"));     // 3: green
        QCOMPARE(style(row[3]), QStringLiteral("E1FFFF/0"));        // 5: black
        QCOMPARE(row[0].align, CellAlign::Center);
    }

    // Who is compared: a horse without win odds at the selected time with
    // nothing; one without place odds for win only. Snapshots at the selected
    // minute are never compared.
    void unmovedHorses()
    {
        AnalysisInput race = raceOf(4);
        race.selected.winOdds[1] = -1.0;   // horse 2 cancelled
        race.selectedWinPopularity[1] = 0;
        race.selected.placeLow[2] = 0;    // horse 3 without place odds
        race.selectedPlacePopularity[2] = 0;
        setResult(race, 1, 1, 2);
        WinPlaceSnapshot atSelected = snapshotOf(race, "1500");
        WinPlaceSnapshot later = snapshotOf(race, "1520");
        for (WinPlaceSnapshot *s : {&atSelected, &later}) {
            for (WinPlaceEntry &e : s->horses) {
                e.winOdds *= 3;
                e.placeLow *= 3;
                e.winPopularity += 1;
                e.placePopularity += 1;
            }
        }
        later.horses[1] = {30.0, 1, 6.0, 9.0, 1};
        later.horses[2].placeLow = 6.0;
        const TimeDifferenceResult r = timeDifferenceOf(race, WinPlaceSeries{atSelected, later},
                                                            AnomalyThresholds{200, 17, 130, 3});
        // One row per compared horse (15:20 only): win 1, 3, 4; place 1, 4.
        QCOMPARE(dataRows(r.winRate).size(), 3);
        QCOMPARE(dataRows(r.placeRate),
                 QStringList({QStringLiteral(" 1|15:00|  2.0| 1|15:20|  6.0| 2|  3.0| 2| 1"),
                              QStringLiteral(" 4|15:00|  2.0| 4|15:20|  6.0| 5|  3.0||")}));
        // Every compared horse moved; the two left uncompared are not unmoved.
        QVERIFY(isEmptyGrid(r.winUnmoved));
        QVERIFY(isEmptyGrid(r.placeUnmoved));
        const auto line = [](const std::array<QString, 18> &l) { return QStringList(l.begin(), l.begin() + 4); };
        QCOMPARE(line(r.summary[4]).join(QString()), QString());
        QCOMPARE(line(r.summary[5]).join(QString()), QString());
        QCOMPARE(r.summary[0][1], QString());
    }

    // Nothing is searched in a race of 3 runners, without a snapshot file or
    // without a selected time (a refused default time); an existing file
    // without snapshots leaves every horse unmoved.
    void searchedRaces_data()
    {
        QTest::addColumn<int>("runners");
        QTest::addColumn<bool>("file");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<int>("unmoved");
        QTest::newRow("3 runners") << 3 << true << true << 0;
        QTest::newRow("no file") << 4 << false << true << 0;
        QTest::newRow("empty file") << 4 << true << true << 4;
        QTest::newRow("no selected time") << 4 << true << false << 0;
    }
    void searchedRaces()
    {
        QFETCH(int, runners);
        QFETCH(bool, file);
        QFETCH(bool, selected);
        QFETCH(int, unmoved);
        AnalysisInput race = raceOf(runners);
        std::optional<WinPlaceSeries> series;
        if (file)
            series = WinPlaceSeries{};
        if (runners == 3 || !selected)
            series->append(snapshotOf(race, "1400"));
        if (!selected) {
            race = AnalysisInput{};
            race.runners = runners;
        }
        const AnomalyThresholds all{10, 1, 10, 1};
        const TimeDifferenceResult t = timeDifferenceOf(race, series, all);
        const WinPlaceResult w = winPlaceOf(race, series, all);
        for (const Table *grid : {&t.winRate, &t.placeRate, &t.winRank, &t.placeRank, &w.divergence, &w.rankGap})
            QVERIFY(isEmptyGrid(*grid));
        if (unmoved == 0) {
            for (const Table *grid : {&t.winUnmoved, &t.placeUnmoved, &w.unchanged})
                QVERIFY(isEmptyGrid(*grid));
        } else {
            QCOMPARE(dataRows(t.winUnmoved).size(), unmoved);
            QCOMPARE(dataRows(w.unchanged).size(), unmoved);
        }
        const Table summary = anomalySummaryTable(race, t.summary, w.summary);
        QCOMPARE(summary.rows.size(), 10);
        QCOMPARE(texts(summary.rows[0]).mid(0, 2), QStringList({QStringLiteral("馬番⇒"), QStringLiteral(" 1番")}));
        QCOMPARE(summary.rows[0].size(), runners + 1);
        for (int line = 1; line <= 4; ++line)
            QCOMPARE(texts(summary.rows[line]).mid(1).join(QString()), QString());
        QCOMPARE(texts(summary.rows[5]).mid(1).join(QString()), unmoved ? QStringLiteral("●●●●") : QString());
        QCOMPARE(texts(summary.rows[9]).mid(1).join(QString()), unmoved ? QStringLiteral("●●●●") : QString());
    }

    // A horse without odds at the selected time was compared with nothing:
    // it is no unmoved horse, in either search, and gets no "●"; the horses
    // that did hold their ranks are listed as before.
    void horseWithoutOddsListedNowhere_data()
    {
        QTest::addColumn<double>("winOdds");
        QTest::addColumn<double>("placeOdds");
        QTest::addColumn<bool>("winUnmoved");
        QTest::newRow("scratched") << kOddsCancelled << kOddsCancelled << false;
        QTest::newRow("no win votes") << 0.0 << 2.0 << false;
        QTest::newRow("no place odds") << 10.0 << 0.0 << true;
    }
    void horseWithoutOddsListedNowhere()
    {
        QFETCH(double, winOdds);
        QFETCH(double, placeOdds);
        QFETCH(bool, winUnmoved);
        AnalysisInput race = raceOf(4);
        race.selected.winOdds[2] = winOdds;
        race.selected.placeLow[2] = placeOdds;
        WinPlaceSnapshot s = snapshotOf(race, "1510");
        const TimeDifferenceResult t = timeDifferenceOf(race, WinPlaceSeries{s}, AnomalyThresholds{});
        const WinPlaceResult w = winPlaceOf(race, WinPlaceSeries{s}, AnomalyThresholds{});
        const auto horses = [](const Table &grid) {
            QStringList out;
            for (const QString &row : dataRows(grid))
                out << row.section(QLatin1Char('|'), 0, 0);
            return out;
        };
        const QStringList others{QStringLiteral(" 1"), QStringLiteral(" 2"), QStringLiteral(" 4")};
        const QStringList all{QStringLiteral(" 1"), QStringLiteral(" 2"), QStringLiteral(" 3"), QStringLiteral(" 4")};
        QCOMPARE(horses(t.winUnmoved), winUnmoved ? all : others);
        QCOMPARE(horses(t.placeUnmoved), others);
        QCOMPARE(horses(w.unchanged), others);
        QCOMPARE(t.summary[4][2], winUnmoved ? QStringLiteral("●") : QString());
        QCOMPARE(t.summary[5][2], QString());
        QCOMPARE(w.summary[2][2], QString());
        QCOMPARE(t.summary[4][0], QStringLiteral("●"));
    }

    // Both sides of a comparison rank alike: the service's popularity at the
    // selected time (from the selected snapshot) against the service's
    // popularity of each snapshot. The model splits the tie of horses 2 and
    // 3 (ranks 2 and 3); the service shares it (2 and 2).
    void ranksOfOneKind_data()
    {
        QTest::addColumn<QByteArray>("later");   // win popularity of horses 1-4 at 15:10
        QTest::addColumn<QStringList>("rankRows");
        QTest::addColumn<QString>("unmoved");
        QTest::newRow("tie held") << QByteArray("01020204") << QStringList() << QStringLiteral("●●●●");
        QTest::newRow("tie broken") << QByteArray("01020304")
                                    << QStringList{QStringLiteral(" 3|15:00| 10.0| 2|15:10| 10.0| 3|-1||")}
                                    << QStringLiteral("●●●");
    }
    void ranksOfOneKind()
    {
        QFETCH(QByteArray, later);
        QFETCH(QStringList, rankRows);
        QFETCH(QString, unmoved);
        QTemporaryDir base;
        const FixtureDay day(base.path(), "20150605");
        const auto o1 = [&](const char *hhmm, const QByteArray &popularity) {
            RecordBuilder b = day.odds("O1", "44", 11, hhmm);
            for (int i = 0; i < 4; ++i) {
                b.at(46 + 8 * i, "0100").at(50 + 8 * i, popularity.mid(2 * i, 2));
                b.at(270 + 12 * i, "0020").at(274 + 12 * i, "0030").at(278 + 12 * i, popularity.mid(2 * i, 2));
            }
            return b.build();
        };
        RaceSlot slot;
        slot.race = day.race("44", 11, "1540", 4).build();
        slot.selectedOdds[0] = o1("1500", "01020204");
        slot.selected.selectedTime = "1500";
        for (int h = 1; h <= 4; ++h) {
            slot.selected.winOdds[size_t(h - 1)] = 10.0;
            slot.selected.placeLow[size_t(h - 1)] = 2.0;
            slot.selected.HorseRank[int(BetType::Win)][size_t(h - 1)] = h;
            slot.selected.HorseRank[int(BetType::Place)][size_t(h - 1)] = h;
        }
        const AnalysisInput race = analysisInput(slot);
        const WinPlaceSeries series{parseWinPlaceSnapshot(slot.selectedOdds[0]),
                                    parseWinPlaceSnapshot(o1("1510", later))};
        const TimeDifferenceResult r = timeDifferenceOf(race, series, AnomalyThresholds{200, 1, 130, 3});
        QCOMPARE(rankRows.isEmpty() ? QStringList() : dataRows(r.winRank), rankRows);
        if (rankRows.isEmpty())
            QVERIFY(isEmptyGrid(r.winRank));
        QCOMPARE(QStringList(r.summary[4].begin(), r.summary[4].begin() + 4).join(QString()), unmoved);
        QCOMPARE(QStringList(r.summary[5].begin(), r.summary[5].begin() + 4).join(QString()), unmoved);
        // The win/place search shows the same ranks in its unchanged grid.
        const WinPlaceResult w = winPlaceOf(race, series, AnomalyThresholds{});
        QCOMPARE(dataRows(w.unchanged).at(2), QStringLiteral(" 3|15:00| 10.0| 2|  2.0| 2||"));
    }

    // Win 8.0 gives a win share of 10.0; place 4.0 of a place sum of 40 a
    // place share of 50.0; d = 5 and the divergence column shows 20.0. The
    // snapshot at the selected time is examined too.
    void divergence()
    {
        AnalysisInput race = raceOf(4);
        setResult(race, 1, 3, 1);
        WinPlaceSnapshot s = snapshotOf(race, "1500");
        s.horses[0] = {8.0, 2, 4.0, 6.0, 1};
        s.horses[1].placeLow = 4.0;
        s.horses[2].placeLow = 0;
        s.horses[3].placeLow = -1.0;
        QCOMPARE(winShare(8.0), 10.0);
        QCOMPARE(placeShare(s, 1, 4), 50.0);
        const WinPlaceResult r = winPlaceOf(race, WinPlaceSeries{s}, AnomalyThresholds{200, 3, 500, 3});
        // Horse 2: shares 8.0 and 50.0 (d = 6.25); horses 3 and 4 have no
        // place share and are skipped.
        QCOMPARE(dataRows(r.divergence), QStringList({QStringLiteral(" 1|15:00| 10.0| 2| 50.0| 1| 20.0| 1| 3"),
                                                      QStringLiteral(" 2|15:00|  8.0| 2| 50.0| 2| 16.0||")}));
        QCOMPARE(style(r.divergence.rows[1][6]), QStringLiteral("FFB0FF/-"));
        QCOMPARE(style(r.divergence.rows[1][8]), QStringLiteral("E1FFFF/8000"));
        QCOMPARE(r.summary[0][0], QStringLiteral("  1"));
        // Exactly 500 % is a hit; above it horse 1 drops out.
        const WinPlaceResult above = winPlaceOf(race, WinPlaceSeries{s}, AnomalyThresholds{200, 3, 501, 3});
        QCOMPARE(dataRows(above.divergence), QStringList{QStringLiteral(" 2|15:00|  8.0| 2| 50.0| 2| 16.0||")});
    }

    // A threshold of 100 or less lists every examined snapshot (d is never
    // below 1); rank gaps are win minus place; a horse whose win and place
    // ranks never differ is listed as unchanged, one without place odds at
    // the selected time is not examined and not listed; a snapshot without
    // the horse's win odds is skipped for it.
    void winPlaceRanks()
    {
        AnalysisInput race = raceOf(4);
        race.selected.placeLow[3] = 0;  // horse 4: not examined
        WinPlaceSnapshot a = snapshotOf(race, "1430");
        WinPlaceSnapshot b = snapshotOf(race, "1510");
        a.horses[0].winPopularity = 4;   // win 4, place 1: +3
        b.horses[1].placePopularity = 6; // win 2, place 6: -4
        b.horses[2].winOdds = 0;         // horse 3 skipped at 15:10
        b.horses[2].placePopularity = 9;
        const WinPlaceResult r = winPlaceOf(race, WinPlaceSeries{a, b}, AnomalyThresholds{200, 3, 100, 3});
        QCOMPARE(dataRows(r.divergence).size(), 2 + 2 + 1);
        QCOMPARE(dataRows(r.rankGap),
                 QStringList({QStringLiteral(" 1|14:30| 10.0| 4|  2.0| 1| 3||"),
                              QStringLiteral(" 2|15:10| 10.0| 2|  2.0| 6|-4||")}));
        QCOMPARE(dataRows(r.unchanged), QStringList({QStringLiteral(" 3|15:00| 10.0| 3|  2.0| 3||")}));
        QCOMPARE(r.summary[1][0], QStringLiteral("  1"));
        QCOMPARE(r.summary[2][2], QStringLiteral("●"));
        QCOMPARE(r.summary[2][3], QString());
        QCOMPARE(r.summary[2][0], QString());
    }

    // The summary's data cells are white with the text coloured by the
    // finishing position of the column's horse.
    void summaryColours()
    {
        AnalysisInput race = raceOf(4);
        race.runner[0].finish = 2;
        race.runner[3].finish = 1;
        SummaryLines<6> t{};
        t[0][0] = QStringLiteral("  2");
        const Table s = anomalySummaryTable(race, t, SummaryLines<3>{});
        QCOMPARE(texts(s.rows[1]), QStringList({QStringLiteral("ｵｯｽﾞ変動/単"), QStringLiteral("  2"), QString(),
                                                QString(), QString()}));
        QCOMPARE(texts(s.rows[9])[0], QStringLiteral("単複差不動"));
        QCOMPARE(style(s.rows[0][0]), QStringLiteral("C0C0C0/-"));
        QCOMPARE(style(s.rows[1][0]), QStringLiteral("FFFF00/-"));
        QCOMPARE(style(s.rows[1][1]), QStringLiteral("FFFFFF/FF0000"));
        QCOMPARE(style(s.rows[5][4]), QStringLiteral("FFFFFF/FF"));
        QCOMPARE(style(s.rows[9][2]), QStringLiteral("FFFFFF/0"));
    }

    // The grids' integer texts are printf's, whatever the value.
    void numberTexts()
    {
        using namespace anomalygrid;
        for (int v : {0, 1, -3, 9, 10, 99, 100, 1000, -17, 2147483647, -2147483647 - 1})
            QCOMPARE(number2(v) + number3(v), QString::asprintf("%2d%3d", v, v));
        // Odds and ratios round as C's printf does, like every other odds text
        // of the program: 0.25 and 1.25 are exact halves and go to the even
        // tenth; 0.95 is stored just below its half.
        QCOMPARE(odds51(0.25), QStringLiteral("  0.2"));
        QCOMPARE(odds51(12.0 / 9.6), QStringLiteral("  1.2"));
        QCOMPARE(odds51(3.8 / 4.0), QStringLiteral("  0.9"));
        QCOMPARE(odds51(46.6), QStringLiteral(" 46.6"));
        QCOMPARE(positive2(0), QString());
        QCOMPARE(positive2(7), QStringLiteral(" 7"));
    }

    // The record fields read: odds in tenths, popularity, the time; anything
    // unreadable is 0. A missing file is told apart from an empty one.
    void readsRecords()
    {
        QTemporaryDir base;
        const FixtureDay day(base.path(), "20150605");
        const QByteArray record = day.odds("O1", "44", 11, "1502")
                                      .at(46, "0123").at(50, "04").at(54, "----").at(58, "**")
                                      .at(46 + 8 * 17, "9999").at(50 + 8 * 17, "18")
                                      .at(270, "0021").at(274, "0035").at(278, "07")
                                      .at(282, "12a4").at(290, " 3")
                                      .build();
        const WinPlaceSnapshot s = parseWinPlaceSnapshot(record);
        QCOMPARE(s.hhmm, QByteArray("1502"));
        QCOMPARE(s.time(), QStringLiteral("15:02"));
        QCOMPARE(s.horses[0].winOdds, 12.3);
        QCOMPARE(s.horses[0].winPopularity, 4);
        QCOMPARE(s.horses[0].placeLow, 2.1);
        QCOMPARE(s.horses[0].placeHigh, 3.5);
        QCOMPARE(s.horses[0].placePopularity, 7);
        QCOMPARE(s.horses[1].winOdds, 0.0);
        QCOMPARE(s.horses[1].winPopularity, 0);
        QCOMPARE(s.horses[1].placeLow, 0.0);
        QCOMPARE(s.horses[1].placePopularity, 3);
        QCOMPARE(s.horses[17].winOdds, 999.9);
        QCOMPARE(s.horses[17].winPopularity, 18);

        QCOMPARE(readWinPlaceSeries(day.oddsPath("44", 11, "O1")), std::nullopt);
        day.writeOdds("44", 11, "O1", {});
        QCOMPARE(readWinPlaceSeries(day.oddsPath("44", 11, "O1"))->size(), 0);
        day.writeOdds("44", 11, "O1", {record, day.odds("O1", "44", 11, "1510").build()});
        const auto series = readWinPlaceSeries(day.oddsPath("44", 11, "O1"));
        QCOMPARE(series->size(), 2);
        QCOMPARE(series->at(1).hhmm, QByteArray("1510"));
        QCOMPARE(series->at(0).horses[0].winOdds, 12.3);
    }
};

QTEST_GUILESS_MAIN(TestAnomaly)
#include "tst_anomaly.moc"
