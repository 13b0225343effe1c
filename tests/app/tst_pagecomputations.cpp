// How often each page of the main window computes per operation of the race
// view: once per race selection, once per time applied, once per fetch of the
// race shown, never for a fetch of another race. Each page is stood in for by
// one that counts its showRace() calls and follows what the real page follows.

#include "pages/anomalypage.h"
#include "pages/changepage.h"
#include "pages/chartpage.h"
#include "pages/gappage.h"
#include "pages/headerpanel.h"
#include "pages/racecardpage.h"
#include "pages/resultspage.h"
#include "pages/simulationpage.h"

#include "raceview/raceview.h"
#include "shell/clock.h"
#include "shell/tinigt.h"
#include "support/fixtureday.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace quorvex;
using namespace quorvex::app;
using namespace quorvex::testing;

namespace {

class CountingPage final : public RacePage
{
public:
    void showRace(const RaceView &) override { ++runs; }
    int runs = 0;
};

struct Followed {
    const char *page;
    unsigned changes;
};

// The pages in the order of the count columns.
const Followed kPages[] = {
    {"header", HeaderPanel::kFollows},
    {"race card", RaceCardPage::kFollows},
    {"results", ResultsPage::kFollows},
    {"charts", ChartPage::kFollows},
    {"simulation", SimulationPage::kFollows},
    {"gaps", GapPage::kFollows},
    {"anomalies", AnomalyPage::kFollows},
    {"changes", ChangePage::kFollows},
};

using Operation = std::function<void(RaceView &, FixtureDay &)>;

QList<QByteArray> winPlace(const FixtureDay &day, int race, const QList<const char *> &times)
{
    QList<QByteArray> out;
    for (const char *t : times)
        out << day.odds("O1", "44", race, t).build();
    return out;
}

// A fetch stores a new snapshot of race 11 or 12 and reloads it, as the
// desktop's fetch path does: each fetched race, then the race shown.
void fetch(RaceView &view, FixtureDay &day, int race)
{
    if (race == 11)
        day.writeOdds("44", 11, "O1", winPlace(day, 11, {"0900", "0910", "0920", "0930"}));
    else
        day.writeOdds("44", 12, "O1", winPlace(day, 12, {"0905", "0935"}));
    view.reloadLatest(race - 11);
    if (race - 11 == view.currentRace())
        view.refreshShownRace();
}

} // namespace

Q_DECLARE_METATYPE(Operation)

class TestPageComputations final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    FixedClock m_clock{QDateTime(QDate(2015, 6, 5), QTime(12, 0))};

private Q_SLOTS:
    void runsPerOperation_data()
    {
        QTest::addColumn<bool>("userTime"); // the user chose 09:00 before the operation
        QTest::addColumn<Operation>("operation");
        // Runs of header, race card, results, charts, simulation, gaps, anomalies, changes.
        QTest::addColumn<QList<int>>("runs");

        QTest::newRow("select a race")
            << false << Operation([](RaceView &v, FixtureDay &) { v.SelectRace(1); })
            << QList<int>{1, 1, 1, 1, 1, 1, 1, 1};
        QTest::newRow("click a time")
            << false << Operation([](RaceView &v, FixtureDay &) { v.ApplySelectedTime(1); })
            << QList<int>{0, 1, 0, 1, 1, 1, 1, 1};
        QTest::newRow("click a time after the latest")
            << false << Operation([](RaceView &v, FixtureDay &) { v.ApplySelectedTime(2); })
            << QList<int>{0, 1, 0, 0, 0, 0, 0, 0};
        QTest::newRow("fetch of the race shown, default time")
            << false << Operation([](RaceView &v, FixtureDay &d) { fetch(v, d, 11); })
            << QList<int>{1, 1, 0, 1, 1, 1, 1, 1};
        QTest::newRow("fetch of the race shown, the user's time, same values")
            << true << Operation([](RaceView &v, FixtureDay &d) { fetch(v, d, 11); })
            << QList<int>{1, 1, 0, 1, 1, 1, 0, 0};
        QTest::newRow("fetch of another race")
            << false << Operation([](RaceView &v, FixtureDay &d) { fetch(v, d, 12); })
            << QList<int>{0, 0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("results reload, nothing for the race shown")
            << false << Operation([](RaceView &v, FixtureDay &) { v.reloadResults(); })
            << QList<int>{0, 1, 1, 1, 1, 1, 0, 0};
        QTest::newRow("results reload, payouts of the race shown arrive")
            << true << Operation([](RaceView &v, FixtureDay &d) {
                   d.writePayouts({d.payout("44", 11).build()});
                   v.reloadResults();
               })
            << QList<int>{1, 1, 1, 1, 1, 1, 1, 1};
    }

    // 大井 11R with snapshots 09:00, 09:10, 09:20 and 12R with one at 09:05;
    // the latest is one snapshot before the newest (09:10), the default time
    // 09:00.
    void runsPerOperation()
    {
        QFETCH(bool, userTime);
        QFETCH(Operation, operation);
        QFETCH(QList<int>, runs);
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).removeRecursively();
        FixtureDay day(m_dir.path(), "20150605");
        QList<QByteArray> races, runners;
        day.addRace(races, runners, "44", 11, "1540", 3);
        day.addRace(races, runners, "44", 12, "1610", 3);
        day.writeRaceDay(races);
        day.writeRunners("44", runners);
        day.writeOdds("44", 11, "O1", winPlace(day, 11, {"0900", "0910", "0920"}));
        day.writeOdds("44", 12, "O1", winPlace(day, 12, {"0905"}));
        TIniGT ini(TIniGT::pathIn(m_dir.path()));
        ini.write(kSelectTimeHowB4newest, 1);
        ini.write(kSelectTimeHour, 9);
        ini.write(kSelectTimeMinute, 0);

        RaceView view(m_dir.path(), m_clock);
        QVERIFY(!view.LoadDay(day.dayName()));
        if (userTime)
            QVERIFY(!view.ApplySelectedTime(0));
        std::vector<std::unique_ptr<CountingPage>> pages;
        for (const Followed &f : kPages) {
            pages.push_back(std::make_unique<CountingPage>());
            pages.back()->follow(view, f.changes);
        }
        operation(view, day);
        QStringList counted, expected;
        for (size_t i = 0; i < pages.size(); ++i) {
            counted << QStringLiteral("%1 %2").arg(QString::fromLatin1(kPages[i].page)).arg(pages[i]->runs);
            expected << QStringLiteral("%1 %2").arg(QString::fromLatin1(kPages[i].page)).arg(runs[int(i)]);
        }
        QCOMPARE(counted, expected);
    }
};

QTEST_MAIN(TestPageComputations)
#include "tst_pagecomputations.moc"
