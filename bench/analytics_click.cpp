// Cost of one time click on a full-day race, in process, against the cost of
// reading the race's win/place file once.
//
// The race: 16 runners, 120 snapshots of each of the seven odds kinds (win/
// place, bracket quinella, quinella, exacta, wide, trio, trifecta) as a day
// stored by the collector holds them, trifecta on. The win/place odds wander
// so that every kind of anomaly hit occurs.
//
// The click: RaceView::ApplySelectedTime (the selected side of the model),
// then what the pages following the time redo, through the grid table as they
// call it: the analysis input, the race card, the six time-difference grids,
// the three win/place grids and their summary (the anomaly page builds them
// once without the series, then with it), the four gap tables, the change
// table, the seven grids of the simulation of horse 1 and the four charts.
// The clicks alternate between two times so that every click recomputes.
//
// Floors, measured in the same run:
//  - reading: readWinPlaceSeries of the race's file (read and parsed once);
//  - reading and printing: the same, plus every data row the click lists at
//    the default thresholds printed once with snprintf (one call per cell, on
//    numbers taken from the grids before timing).
// Prints "ratio click-highest VALUE" (the click at the highest thresholds,
// almost nothing listed, over reading) and "ratio click-default VALUE" (the
// click at the default thresholds over reading and printing). Not a test:
// nothing here asserts a time.

#include "analytics/betcharts.h"
#include "analytics/shownanalysis.h"
#include "presentation/gridtable.h"
#include "raceview/raceview.h"
#include "raceview/winplaceseries.h"
#include "shell/clock.h"
#include "shell/tinigt.h"
#include "support/fixtureday.h"
#include "vocabulary/bettypes.h"
#include "vocabulary/oddsfields.h"

#include <QDateTime>
#include <QTemporaryDir>

#include "ratioreporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace quorvex;
using quorvex::testing::FixtureDay;

namespace {

constexpr int kRunners = 16;
constexpr int kSnapshots = 120;
// The two times clicked in turn (both before the newest snapshot).
constexpr int kClicked[2] = {80, 81};
constexpr const char *kVenue = "44";
constexpr int kRace = 11;
constexpr const char *kKinds[] = {"O1", "O2", "O3", "O4", "O5", "O6", "OA"};
constexpr AnomalyThresholds kHighest{1000, 17, 1000, 17};

void put(QByteArray &record, int position, const QByteArray &text)
{
    std::copy(text.begin(), text.end(), record.begin() + position - 1);
}

QByteArray digits(int value, int width)
{
    return QByteArray::number(value).rightJustified(width, '0');
}

// Win odds in tenths that wander with the snapshot.
int winTenths(int snapshot, int horse)
{
    const int base = 20 + horse * 25;
    return std::max(11, base + ((snapshot * (horse + 3)) % 37) * horse - 15 * horse);
}

// Combination odds in tenths that drift with the snapshot.
int comboTenths(int snapshot, int a, int b, int c)
{
    const int base = 15 + a * 9 + b * 5 + c * 3;
    return std::max(10, base + ((snapshot * (a + 2 * b + 3 * c)) % 23) - 11);
}

QByteArray snapshotRecord(const FixtureDay &day, const char *kind, int snapshot)
{
    const int minutes = 9 * 60 + snapshot * 3;
    const QByteArray hhmm = digits(minutes / 60, 2) + digits(minutes % 60, 2);
    QByteArray r = day.odds(kind, kVenue, kRace, hhmm.constData()).build();
    const QByteArray k(kind);
    const auto fill = [&](BetType type) {
        const OddsFieldLayout &f = oddsFieldOf(type);
        for (int e = 0; e < f.entries; ++e) {
            const Combination m = CombinationMembers(type, e + 1);
            const int limit = isBracketType(type) ? kMaxBrackets : kRunners;
            if (m.first == 0 || m.first > limit || m.second > limit || m.third > limit)
                continue;
            put(r, f.positionOf(e), digits(comboTenths(snapshot, m.first, m.second, m.third), f.width));
        }
    };
    if (k == "O1") {
        std::array<int, kRunners> win{};
        for (int h = 1; h <= kRunners; ++h)
            win[size_t(h - 1)] = winTenths(snapshot, h);
        for (int h = 1; h <= kRunners; ++h) {
            const size_t e = size_t(h - 1);
            int rank = 1;
            for (size_t j = 0; j < size_t(kRunners); ++j)
                rank += win[j] < win[e] || (win[j] == win[e] && j < e);
            const int place = std::max(10, win[e] / (3 + (snapshot + h) % 3));
            put(r, oddsfields::kWin.positionOf(int(e)), digits(win[e], 4));
            put(r, oddsfields::kWinPopularity.positionOf(int(e)), digits(rank, 2));
            put(r, oddsfields::kPlaceLow.positionOf(int(e)), digits(place, 4));
            put(r, oddsfields::kPlaceHigh.positionOf(int(e)), digits(place * 2, 4));
            put(r, oddsfields::kPlacePopularity.positionOf(int(e)), digits(((rank + snapshot) % kRunners) + 1, 2));
        }
        fill(BetType::BracketQuinella);
    } else {
        for (BetType type : kBetTypes)
            if (type != BetType::Win && type != BetType::Place && type != BetType::BracketQuinella
                && oddsKindOf(type) == k)
                fill(type);
    }
    return r;
}

struct RaceDay {
    QTemporaryDir dir;
    std::unique_ptr<FixtureDay> day;
    std::unique_ptr<FixedClock> clock;
    std::unique_ptr<RaceView> view;
    QString winPlacePath;

    RaceDay()
    {
        day = std::make_unique<FixtureDay>(dir.path(), "20150605");
        QList<QByteArray> races, runners;
        day->addRace(races, runners, kVenue, kRace, "1500", kRunners);
        day->writeRaceDay(races);
        day->writeRunners(kVenue, runners);
        for (const char *kind : kKinds) {
            QList<QByteArray> records;
            for (int s = 0; s < kSnapshots; ++s)
                records << snapshotRecord(*day, kind, s);
            day->writeOdds(kVenue, kRace, kind, records);
        }
        winPlacePath = day->oddsPath(kVenue, kRace, "O1");
        TIniGT(TIniGT::pathIn(dir.path())).WriteBool(QStringLiteral("Ignore"), QStringLiteral("srt"), false);
        clock = std::make_unique<FixedClock>(QDateTime(QDate(2015, 6, 6), QTime(12, 0)));
        view = std::make_unique<RaceView>(dir.path(), *clock);
        view->LoadDay(day->dayName());
        view->SelectRace(0);
    }
};

RaceDay &raceDay()
{
    static RaceDay d;
    return d;
}

// Everything the pages redo after a click, as they call the grid table; the
// grids built, in order.
std::vector<Table> pagesAfterClick(const RaceView &view, ShownAnalysis &analysis,
                                   const std::optional<AnomalyThresholds> &thresholds)
{
    std::vector<Table> grids;
    grids.reserve(40);
    const std::shared_ptr<const AnalysisInput> input = analysis.of(view);
    const AnomalyThresholds t = thresholds.value_or(input->thresholds);

    grids.push_back(buildGrid(QStringLiteral("StringGrid6"), GridRequest(*input)));

    static const QStringList anomalyGrids{
        QStringLiteral("StringGrid10"), QStringLiteral("StringGrid11"), QStringLiteral("StringGrid12"),
        QStringLiteral("StringGrid13"), QStringLiteral("StringGrid14"), QStringLiteral("StringGrid15"),
        QStringLiteral("StringGrid16"), QStringLiteral("StringGrid17"), QStringLiteral("StringGrid18"),
        QStringLiteral("StringGrid19")};
    AnalysisInput unread = *input;
    unread.series = SnapshotSeries::of(std::nullopt);
    for (const AnalysisInput *pass : {static_cast<const AnalysisInput *>(&unread), input.get()}) {
        GridRequest request(*pass);
        request.setThresholds(t);
        for (const QString &name : anomalyGrids)
            grids.push_back(buildGrid(name, request));
    }

    static const QStringList gapGrids{QStringLiteral("StringGrid20"), QStringLiteral("StringGrid21"),
                                      QStringLiteral("StringGrid22"), QStringLiteral("StringGrid23")};
    for (const QString &name : gapGrids)
        grids.push_back(buildGrid(name, GridRequest(*input)));

    grids.push_back(buildGrid(QStringLiteral("StringGrid26"), GridRequest(*input)));

    static const QStringList simulationGrids{
        QStringLiteral("StringGrid1"), QStringLiteral("StringGrid24"), QStringLiteral("StringGrid2"),
        QStringLiteral("StringGrid4"), QStringLiteral("StringGrid7"),  QStringLiteral("StringGrid8"),
        QStringLiteral("StringGrid9")};
    GridRequest simulation(*input);
    simulation.setHorse(1);
    for (const QString &name : simulationGrids)
        grids.push_back(buildGrid(name, simulation));

    for (const char *chart : analytics::kChartNames) {
        const analytics::BetChart c = analytics::betChart(QString::fromLatin1(chart), *input, 50);
        benchmark::DoNotOptimize(c.series.size());
    }
    return grids;
}

struct Clicker {
    ShownAnalysis analysis;
    int turn = 0;

    std::vector<Table> click(RaceView &view, const std::optional<AnomalyThresholds> &thresholds)
    {
        view.ApplySelectedTime(kClicked[turn]);
        turn = 1 - turn;
        return pagesAfterClick(view, analysis, thresholds);
    }
};

qsizetype dataRows(const std::vector<Table> &grids)
{
    qsizetype rows = 0;
    for (const Table &t : grids)
        rows += std::max<qsizetype>(0, t.rows.size() - 1);
    return rows;
}

void clickBench(benchmark::State &state, const std::optional<AnomalyThresholds> &thresholds)
{
    RaceDay &d = raceDay();
    Clicker clicker;
    for (auto _ : state) {
        const std::vector<Table> grids = clicker.click(*d.view, thresholds);
        benchmark::DoNotOptimize(grids.size());
    }
    state.counters["rows"] = double(dataRows(clicker.click(*d.view, thresholds)));
}

void BM_ClickDefault(benchmark::State &state)
{
    clickBench(state, std::nullopt);
}
BENCHMARK(BM_ClickDefault)->Unit(benchmark::kMillisecond);

void BM_ClickHighest(benchmark::State &state)
{
    clickBench(state, kHighest);
}
BENCHMARK(BM_ClickHighest)->Unit(benchmark::kMillisecond);

void BM_ReadAndParseOnce(benchmark::State &state)
{
    RaceDay &d = raceDay();
    for (auto _ : state) {
        const std::optional<WinPlaceSeries> series = readWinPlaceSeries(d.winPlacePath);
        benchmark::DoNotOptimize(series->size());
    }
}
BENCHMARK(BM_ReadAndParseOnce)->Unit(benchmark::kMillisecond);

// The cells of the rows a default click lists, as numbers with the format
// that prints them; texts that are not numbers (times, marks) as texts.
struct PrintedCell {
    const char *format = nullptr; // null: copied as text
    double value = 0;
    bool integer = false;
    QByteArray text;
};

std::vector<std::vector<PrintedCell>> listedRows()
{
    RaceDay &d = raceDay();
    Clicker clicker;
    std::vector<std::vector<PrintedCell>> rows;
    for (const Table &t : clicker.click(*d.view, std::nullopt)) {
        for (qsizetype r = 1; r < t.rows.size(); ++r) {
            std::vector<PrintedCell> row;
            for (const Cell &c : t.rows[r]) {
                PrintedCell p;
                const QString text = c.text;
                bool ok = false;
                const double v = text.trimmed().toDouble(&ok);
                if (ok && text.contains(QLatin1Char('.'))) {
                    p.format = "%5.1f";
                    p.value = v;
                } else if (ok) {
                    p.format = "%2d";
                    p.value = v;
                    p.integer = true;
                } else {
                    p.text = text.toUtf8();
                }
                row.push_back(std::move(p));
            }
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

void BM_ReadParseAndPrintListedRows(benchmark::State &state)
{
    RaceDay &d = raceDay();
    static const std::vector<std::vector<PrintedCell>> rows = listedRows();
    for (auto _ : state) {
        const std::optional<WinPlaceSeries> series = readWinPlaceSeries(d.winPlacePath);
        benchmark::DoNotOptimize(series->size());
        size_t bytes = 0;
        char line[512];
        for (const auto &row : rows) {
            int at = 0;
            for (const PrintedCell &c : row) {
                const int room = int(sizeof line) - at;
                if (room <= 1)
                    break;
                int n = 0;
                if (!c.format)
                    n = std::snprintf(line + at, size_t(room), "%s\t", c.text.constData());
                else if (c.integer)
                    n = std::snprintf(line + at, size_t(room), "%2d\t", int(c.value));
                else
                    n = std::snprintf(line + at, size_t(room), "%5.1f\t", c.value);
                at += std::min(n, room - 1);
            }
            benchmark::DoNotOptimize(line);
            bytes += size_t(at);
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["rows"] = double(rows.size());
}
BENCHMARK(BM_ReadParseAndPrintListedRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    quorvex::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto highest = reporter.time("BM_ClickHighest");
    const auto byDefault = reporter.time("BM_ClickDefault");
    const auto reading = reporter.time("BM_ReadAndParseOnce");
    const auto printing = reporter.time("BM_ReadParseAndPrintListedRows");
    if (highest && reading && *reading > 0)
        std::printf("ratio click-highest %.2f\n", *highest / *reading);
    if (byDefault && printing && *printing > 0)
        std::printf("ratio click-default %.2f\n", *byDefault / *printing);
    return 0;
}
