// The watch board's numbers of a stored race at its latest snapshot: the
// favourite, the biggest mover over the window, the anomaly and gap row
// counts as the grids show them at the latest time; and the day's board
// computing again only the races of a fetch list.

#include "analytics/boardday.h"
#include "analytics/boardnumbers.h"
#include "presentation/gridtable.h"
#include "raceview/raceview.h"
#include "shell/clock.h"
#include "shell/tinigt.h"
#include "store/fileopens.h"
#include "support/fixtureday.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvex;
using namespace quorvex::testing;

namespace {

// Data rows of a grid with something in them (an empty grid keeps one blank
// row).
int shownRows(const Table &grid)
{
    int n = 0;
    for (qsizetype r = 1; r < grid.rows.size(); ++r)
        n += grid.rows[r].first().text.trimmed().isEmpty() ? 0 : 1;
    return n;
}

} // namespace

class TestBoardNumbers final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FixtureDay> m_day;
    FixedClock m_clock{QDateTime(QDate(2015, 6, 5), QTime(16, 0))};

    // A win/place snapshot of race `race` at hhmm: horse h at win odds
    // `win[h - 1]` tenths, popularity by `popularity`; place 2.0-3.0 at the
    // same popularity.
    QByteArray o1(int race, const char *hhmm, const QList<int> &win, const QList<int> &popularity) const
    {
        RecordBuilder b = m_day->odds("O1", "44", race, hhmm);
        for (int i = 0; i < win.size(); ++i) {
            b.number(46 + 8 * i, 4, win[i]).number(50 + 8 * i, 2, popularity[i]);
            b.at(270 + 12 * i, "0020").at(274 + 12 * i, "0030").number(278 + 12 * i, 2, popularity[i]);
        }
        return b.build();
    }

    // 大井 11R and 12R, four runners each. 11R: horse 3 is backed from 8.0
    // (share 10 %) at 15:00 to 2.0 (share 40 %) at 15:10, the latest
    // snapshot; horse 1 drifts from 2.0 to 4.0 (40 % to 20 %) between 14:40
    // and 14:50. 12R: two snapshots, nothing moves.
    void writeDay()
    {
        QDir(m_dir.path()).removeRecursively();
        m_day = std::make_unique<FixtureDay>(m_dir.path(), "20150605");
        QList<QByteArray> races, runners;
        m_day->addRace(races, runners, "44", 11, "1540", 4);
        m_day->addRace(races, runners, "44", 12, "1610", 4);
        m_day->writeRaceDay(races);
        m_day->writeRunners("44", runners);
        m_day->writeOdds("44", 11, "O1",
                         {o1(11, "1440", {20, 40, 80, 160}, {1, 2, 3, 4}),
                          o1(11, "1450", {40, 20, 80, 160}, {2, 1, 3, 4}),
                          o1(11, "1500", {40, 20, 80, 160}, {2, 1, 3, 4}),
                          o1(11, "1510", {40, 30, 20, 160}, {3, 2, 1, 4})});
        m_day->writeOdds("44", 12, "O1",
                         {o1(12, "1500", {20, 40, 80, 160}, {1, 2, 3, 4}),
                          o1(12, "1510", {20, 40, 80, 160}, {1, 2, 3, 4})});
        const TIniGT ini(TIniGT::pathIn(m_dir.path()));
        ini.write(kSelectTimeHour, 14);
        ini.write(kSelectTimeMinute, 40);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        writeDay();
    }

    void moverAndFavourite_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("mover");
        QTest::addColumn<double>("change");

        QTest::newRow("10 minutes: from 15:00, horse 3 backed") << 10 << 3 << 30.0;
        QTest::newRow("25 minutes: from 14:40, horse 3 still the most") << 25 << 3 << 30.0;
        QTest::newRow("5 minutes: from 15:00 too") << 5 << 3 << 30.0;
        QTest::newRow("an hour: no snapshot that old") << 60 << 0 << 0.0;
    }

    void moverAndFavourite()
    {
        QFETCH(int, window);
        QFETCH(int, mover);
        QFETCH(double, change);
        RaceView view(m_dir.path(), m_clock);
        QVERIFY(!view.LoadDay(m_day->dayName()));
        const BoardNumbers board = boardNumbers(analysisInput(view, 0), window);
        QCOMPARE(board.time, QByteArray("1510"));
        QCOMPARE(board.favourite, 3);
        QCOMPARE(board.favouriteOdds, 2.0);
        QCOMPARE(board.mover, mover);
        QCOMPARE(board.moverChange, change);
    }

    // The counts are the rows the grids show with the latest time selected,
    // whatever time the view has selected, and the day's board computes the
    // same numbers from the file alone.
    void countsAreTheGridsRowsAtTheLatestTime()
    {
        RaceView view(m_dir.path(), m_clock);
        QVERIFY(!view.LoadDay(m_day->dayName()));
        QCOMPARE(view.snapshotTimes().value(view.selectedItem()), QByteArray("1440"));
        const BoardNumbers board = boardNumbers(analysisInput(view, 0));

        QVERIFY(!view.ApplySelectedTime(view.latestItem()));
        const AnalysisInput atLatest = analysisInput(view, 0);
        const GridRequest request(atLatest);
        const QList<int> grids{shownRows(buildGrid(QStringLiteral("StringGrid10"), request)),
                               shownRows(buildGrid(QStringLiteral("StringGrid11"), request)),
                               shownRows(buildGrid(QStringLiteral("StringGrid12"), request)),
                               shownRows(buildGrid(QStringLiteral("StringGrid13"), request)),
                               shownRows(buildGrid(QStringLiteral("StringGrid16"), request)),
                               shownRows(buildGrid(QStringLiteral("StringGrid17"), request)),
                               shownRows(buildGrid(QStringLiteral("StringGrid22"), request))};
        const QList<int> counts{board.timeDifferenceRows[0], board.timeDifferenceRows[1],
                                board.timeDifferenceRows[2], board.timeDifferenceRows[3],
                                board.winPlaceRows[0],       board.winPlaceRows[1],
                                board.gapRows};
        QCOMPARE(counts, grids);
        QVERIFY2(grids[0] > 0, qPrintable(QStringLiteral("%1").arg(grids[0]))); // the planted move is found
        QCOMPARE(grids[6], 4);

        BoardDay day(view);
        day.rebuild();
        QCOMPARE(day.rows().size(), 2);
        QCOMPARE(day.rows()[0], board);
    }

    // After a fetch list only its races are read and computed again.
    void dayComputesOnlyTheFetchedRaces()
    {
        RaceView view(m_dir.path(), m_clock);
        QVERIFY(!view.LoadDay(m_day->dayName()));
        BoardDay day(view);
        day.rebuild();
        const BoardNumbers race11 = day.rows()[0];
        QCOMPARE(day.rows()[1].time, QByteArray("1510"));
        QCOMPARE(day.rows()[1].mover, 0);

        QFile file(m_day->oddsPath("44", 12, "O1"));
        QVERIFY(file.open(QIODevice::Append));
        file.write(o1(12, "1520", {20, 40, 20, 160}, {1, 3, 1, 4}));
        file.close();
        FileOpens::Counting counting;
        day.update({1});
        QCOMPARE(FileOpens::of(m_day->oddsPath("44", 11, "O1")), 0);
        QCOMPARE(FileOpens::of(m_day->oddsPath("44", 12, "O1")), 1);
        QCOMPARE(day.rows()[0], race11);
        QCOMPARE(day.rows()[1].time, QByteArray("1520"));
        QCOMPARE(day.rows()[1].mover, 3);
        QCOMPARE(day.rows()[1].moverChange, 30.0);
    }
};

QTEST_GUILESS_MAIN(TestBoardNumbers)
#include "tst_boardnumbers.moc"
