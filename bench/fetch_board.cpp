// Two measures over a simulated six-venue day, collected headless up to
// 14:00 as `quorvex-cli collect` would, each against a baseline measured in
// the same run, repeated and alternated; prints the median ratios as
// "ratio NAME VALUE" lines. Asserts nothing.
//
//   fetch-shown      the desktop's work for a scheduled odds fetch of the race
//                    shown (the fetch with its store sync, the race view's
//                    reload, the analysis input and every grid of the grid
//                    table, which the pages fill) against the CLI's
//                    `fetch odds DAY RACE` of the same race plus one
//                    `show grid StringGrid10 DAY RACE --time HH:MM`, each as
//                    the command runs it (its own race view, day load, store
//                    and feed service). The clock moves one minute per round;
//                    both sides fetch at the same moment.
//   board-day        the board's numbers of every race of the day at its
//                    latest snapshot (BoardDay::rebuild) against opening,
//                    reading and parsing every race's win/place file once.
//   board-fetch      the board after one scheduled fetch list
//                    (BoardDay::update) against reading and parsing those
//                    races' win/place files once.
//
//   bench_fetch_board [--seed N] [--day YYYY-MM-DD] [--venues N] [--rounds N] [--only board|shown]

#include "acquisition/fetcher.h"
#include "acquisition/importer.h"
#include "acquisition/raceviewday.h"
#include "acquisition/schedule.h"
#include "acquisition/scheduler.h"
#include "analytics/boardday.h"
#include "analytics/shownanalysis.h"
#include "presentation/gridtable.h"
#include "raceview/raceview.h"
#include "raceview/winplaceseries.h"
#include "service/feedservice.h"
#include "shell/clock.h"
#include "shell/errorlog.h"
#include "shell/localzone.h"
#include "shell/tinigt.h"
#include "store/datafolder.h"
#include "store/recordfile.h"
#include "store/recordstore.h"
#include "vocabulary/oddsfields.h"
#include "vocabulary/recordlayout.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

using namespace quorvex;

namespace {

class QuietSink final : public AcquisitionSink
{
public:
    void fetched(const FetchEvent &event) override { errors += event.error.isEmpty() ? 0 : 1; }
    int errors = 0;
};

void runSim(const QString &feed, const QString &day, const QString &seed, const QString &venues)
{
    QProcess sim;
    sim.start(QStringLiteral(QUORVEX_SIM), {QStringLiteral("--out"), feed, QStringLiteral("--day"), day,
                                            QStringLiteral("--seed"), seed, QStringLiteral("--venues"), venues});
    if (!sim.waitForFinished(600000) || sim.exitCode() != 0)
        throw std::runtime_error("quorvex-sim failed: " + sim.readAllStandardError().toStdString());
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void printSpread(const char *name, const std::vector<double> &ratios)
{
    const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("%s: %zu rounds, ratio min %.2f median %.2f max %.2f\n", name, ratios.size(), *lo, median(ratios), *hi);
    std::printf("ratio %s %.2f\n", name, median(ratios));
}

// The fetch list entry of race list item `index`, as the CLI builds it.
QByteArray entryOf(const RaceView &view, int index)
{
    const QByteArray i = QByteArray::number(index).rightJustified(2, ' ');
    return view.raceKey(index) + i + i;
}

// Opens, reads and parses the win/place file of each race once.
qsizetype readWinPlaceFiles(const RaceView &view, const QList<int> &races)
{
    qsizetype snapshots = 0;
    for (const int race : races) {
        const QString path = view.winPlaceFile(race);
        if (path.isEmpty())
            continue;
        if (const auto file = RecordFile::open(path, recordSizeOf(oddsKindName(0)))) {
            WinPlaceSeries series;
            const QList<QByteArray> records = file->readAll();
            series.reserve(records.size());
            for (const QByteArray &record : records)
                series.append(parseWinPlaceSnapshot(record));
            snapshots += series.size();
        }
    }
    return snapshots;
}

struct Day {
    QString home;
    QString feed;
    QString dayName;
};

// The CLI's `fetch odds DAY RACE`: its own store, feed service, race view.
void cliFetch(const Day &d, const Clock &clock, int race)
{
    DataFolder folder(d.home);
    TIniGT settings(TIniGT::pathIn(d.home));
    RecordStore store(folder);
    ErrorLog log(d.home, clock);
    RaceView view(d.home, clock);
    RaceViewDay day(view);
    QuietSink sink;
    CancelFlag cancel;
    std::unique_ptr<NvLink> link = openFeedService(d.feed, clock);
    link->NVInit(QStringLiteral("QUORVEX1"));
    Fetcher fetcher(*link, store, settings, log, day, sink, cancel);
    view.BuildDayList();
    view.LoadDay(d.dayName);
    fetcher.fetchOdds({entryOf(view, race)});
}

// The CLI's `show grid NAME DAY RACE --time HH:MM` at the latest time.
int cliClick(const Day &d, const Clock &clock, int race)
{
    RaceView view(d.home, clock);
    view.BuildDayList();
    view.LoadDay(d.dayName);
    if (view.currentRace() != race)
        view.SelectRace(race);
    view.ApplySelectedTime(view.latestItem());
    const AnalysisInput input = analysisInput(view, race);
    const GridRequest request(input);
    return int(buildGrid(QStringLiteral("StringGrid10"), request).rows.size());
}

} // namespace

int main(int argc, char **argv)
{
    readLocalTimeZoneOnce();
    QCoreApplication app(argc, argv);
    QString seed = QStringLiteral("3");
    QString dayText = QStringLiteral("2026-12-12");
    QString venues = QStringLiteral("6");
    int rounds = 7;
    QString only; // "board" or "shown": that measure alone
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--seed"))
            seed = args[i + 1];
        else if (args[i] == QLatin1String("--day"))
            dayText = args[i + 1];
        else if (args[i] == QLatin1String("--venues"))
            venues = args[i + 1];
        else if (args[i] == QLatin1String("--only"))
            only = args[i + 1];
        else if (args[i] == QLatin1String("--rounds"))
            rounds = std::max(1, args[i + 1].toInt());
    }
    try {
        QTemporaryDir dir;
        Day d{dir.filePath(QStringLiteral("home")), dir.filePath(QStringLiteral("feed")), {}};
        const QDate date = QDate::fromString(dayText, Qt::ISODate);
        d.dayName = DataFolder::dayName(date.toString(QStringLiteral("yyyyMMdd")).toLatin1());
        runSim(d.feed, dayText, seed, venues);

        // The day imported at 08:00 and collected up to 14:00.
        FixedClock clock(QDateTime(date, QTime(8, 0)));
        DataFolder folder(d.home);
        folder.ensureFolders();
        TIniGT settings(TIniGT::pathIn(d.home));
        RecordStore store(folder);
        ErrorLog log(d.home, clock);
        RaceView view(d.home, clock);
        RaceViewDay day(view);
        QuietSink sink;
        CancelFlag cancel;
        std::unique_ptr<NvLink> link = openFeedService(d.feed, clock);
        link->NVInit(QStringLiteral("QUORVEX1"));
        {
            ImportObserver quiet;
            SetupImport import(*link, store, settings, cancel, quiet);
            for (auto state = import.start(clock.now().addDays(-7)); state == SetupImport::State::Downloading;)
                state = import.pollDownload();
        }
        clock.set(QDateTime(date, QTime(8, 30)));
        view.BuildDayList();
        view.LoadDay(d.dayName);
        Fetcher fetcher(*link, store, settings, log, day, sink, cancel);
        {
            FetchScheduler scheduler(settings, day, fetcher, sink);
            scheduler.dayLoaded(clock.now());
            const QDateTime until(date, QTime(14, 0));
            scheduler.tick(clock.now());
            while (clock.now() < until) {
                const QDateTime next = scheduler.nextEvent(clock.now());
                clock.set(next.isValid() ? std::min(next, until) : until);
                scheduler.tick(clock.now());
            }
        }
        fetcher.syncStored();
        std::printf("%d races; collected up to %s\n", view.racesLoaded(),
                    qPrintable(clock.now().toString(QStringLiteral("HH:mm"))));

        // --- board-day and board-fetch ------------------------------------
        QList<int> all;
        for (int i = 0; i < view.raceList().size(); ++i)
            all << i;
        QList<int> fetched;
        for (const QByteArray &entry : buildOddsFetchList(clock.now(), day.races()))
            fetched << entryRaceIndex(entry);
        BoardDay board(view);
        const int boardRounds = only == QLatin1String("shown") ? 0 : rounds;
        std::vector<double> dayRatios, fetchRatios;
        std::vector<double> dayMs, floorMs, fetchMs, fetchFloorMs;
        for (int r = 0; r < boardRounds; ++r) {
            QElapsedTimer t;
            t.start();
            const qsizetype read = readWinPlaceFiles(view, all);
            const double floor = t.nsecsElapsed() / 1e6;
            t.restart();
            board.rebuild();
            const double built = t.nsecsElapsed() / 1e6;
            t.restart();
            readWinPlaceFiles(view, fetched);
            const double fetchFloor = t.nsecsElapsed() / 1e6;
            t.restart();
            board.update(fetched);
            const double updated = t.nsecsElapsed() / 1e6;
            if (r == 0)
                std::printf("board: %lld snapshots in %lld races; a fetch list of %lld races\n", qlonglong(read),
                            qlonglong(all.size()), qlonglong(fetched.size()));
            dayRatios.push_back(built / floor);
            fetchRatios.push_back(updated / fetchFloor);
            dayMs.push_back(built);
            floorMs.push_back(floor);
            fetchMs.push_back(updated);
            fetchFloorMs.push_back(fetchFloor);
        }
        if (boardRounds > 0) {
            // Where the board's time goes: the inputs, then the numbers.
            QElapsedTimer t;
            t.start();
            const AnomalyThresholds thresholds = readAnomalyThresholds(settings);
            std::vector<AnalysisInput> inputs;
            inputs.reserve(size_t(all.size()));
            for (const int race : all)
                inputs.push_back(latestWinPlaceInput(view, race, thresholds, settings.read(kSelectTimeHowB4newest)));
            const double inputMs = t.nsecsElapsed() / 1e6;
            t.restart();
            int movers = 0;
            for (const AnalysisInput &in : inputs)
                movers += boardNumbers(in).mover > 0 ? 1 : 0;
            std::printf("board-day: inputs %.2f ms, numbers %.2f ms (%d races with a mover)\n", inputMs,
                        t.nsecsElapsed() / 1e6, movers);
        }
        std::printf("board-day: median %.2f ms against %.2f ms\n", median(dayMs), median(floorMs));
        std::printf("board-fetch: median %.3f ms against %.3f ms\n", median(fetchMs), median(fetchFloorMs));
        if (boardRounds > 0) {
            printSpread("board-day", dayRatios);
            printSpread("board-fetch", fetchRatios);
        }
        if (only == QLatin1String("board"))
            return 0;

        // --- fetch-shown ------------------------------------------------------
        // The race shown: the next race to start after 14:00.
        clock.set(QDateTime(date, QTime(14, 0)));
        const int shown = view.nextRaceIndex();
        if (shown < 0)
            throw std::runtime_error("no race left to show");
        view.SelectRace(shown);
        ShownAnalysis analysis;
        std::vector<double> shownRatios, desktopMs, cliMs;
        for (int r = 0; r < rounds; ++r) {
            clock.set(clock.now().addSecs(60));
            QElapsedTimer t;
            t.start();
            fetcher.fetchOdds({entryOf(view, shown)});
            const std::shared_ptr<const AnalysisInput> input = analysis.of(view);
            GridRequest request(*input);
            int rows = 0;
            for (const GridEntry &grid : gridTable())
                rows += int(grid.build(request).rows.size());
            const double desktop = t.nsecsElapsed() / 1e6;
            t.restart();
            cliFetch(d, clock, shown);
            rows += cliClick(d, clock, shown);
            const double cli = t.nsecsElapsed() / 1e6;
            if (rows == 0)
                throw std::runtime_error("no grid rows");
            shownRatios.push_back(desktop / cli);
            desktopMs.push_back(desktop);
            cliMs.push_back(cli);
        }
        std::printf("fetch-shown: %s, %lld snapshots; desktop median %.2f ms against the CLI's %.2f ms\n",
                    qPrintable(view.raceList().value(shown)), qlonglong(view.snapshotList().size()),
                    median(desktopMs), median(cliMs));
        printSpread("fetch-shown", shownRatios);
        if (sink.errors > 0)
            std::fprintf(stderr, "bench_fetch_board: %d fetches reported errors\n", sink.errors);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_fetch_board: %s\n", e.what());
        return 1;
    }
    return 0;
}
