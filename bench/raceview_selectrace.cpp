// Cost of selecting a race of a full race day (latest snapshot of every odds
// kind, the default selected time and the odds model of both sides, with the
// trifecta on) against a baseline that reads every odds file of the race
// whole, measured in the same run. 16 runners, 120 snapshots of each of the
// seven odds kinds. Prints the ratio baseline / selection. Not a test:
// nothing here asserts a time.

#include "vocabulary/oddsfields.h"
#include "raceview/raceview.h"
#include "shell/clock.h"
#include "shell/tinigt.h"
#include "store/recordfile.h"
#include "vocabulary/recordlayout.h"
#include "support/fixtureday.h"
#include "vocabulary/bettypes.h"

#include <QDateTime>
#include <QTemporaryDir>

#include "ratioreporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace quorvex;
using quorvex::testing::FixtureDay;
using quorvex::testing::RecordBuilder;

namespace {

constexpr int kRunners = 16;
constexpr int kSnapshots = 120;
constexpr const char *kVenue = "44";
constexpr int kRace = 11;
constexpr const char *kKinds[] = {"O1", "O2", "O3", "O4", "O5", "O6", "OA"};

// Writes text into a record in place (1-based position); records are built
// once per snapshot, so no copy of the 83 KB trifecta line per field.
void put(QByteArray &record, int position, const QByteArray &text)
{
    std::copy(text.begin(), text.end(), record.begin() + position - 1);
}

QByteArray tenths(int value, int width)
{
    return QByteArray::number(value).rightJustified(width, '0');
}

// Odds in tenths that drift with the snapshot: the favourites shorten.
int oddsTenths(int snapshot, int a, int b = 0, int c = 0)
{
    const int base = 15 + a * 9 + b * 5 + c * 3;
    return std::max(10, base + ((snapshot * (a + 2 * b + 3 * c)) % 23) - 11);
}

QByteArray snapshotRecord(const FixtureDay &day, const char *kind, int snapshot)
{
    const int minutes = 9 * 60 + snapshot * 3;
    const QByteArray hhmm = tenths(minutes / 60, 2) + tenths(minutes % 60, 2);
    QByteArray r = day.odds(kind, kVenue, kRace, hhmm.constData()).build();
    const QByteArray k(kind);
    const auto fill = [&](BetType type) {
        const OddsFieldLayout &f = oddsFieldOf(type);
        for (int e = 0; e < f.entries; ++e) {
            const Combination m = CombinationMembers(type, e + 1);
            const int limit = isBracketType(type) ? kMaxBrackets : kRunners;
            if (m.first == 0 || m.first > limit || m.second > limit || m.third > limit)
                continue;
            put(r, f.positionOf(e), tenths(oddsTenths(snapshot, m.first, m.second, m.third), f.width));
        }
    };
    if (k == "O1") {
        for (int h = 1; h <= kRunners; ++h) {
            const int e = h - 1;
            const int win = oddsTenths(snapshot, h);
            put(r, oddsfields::kWin.positionOf(e), tenths(win, 4));
            put(r, oddsfields::kWinPopularity.positionOf(e), tenths(h, 2));
            put(r, oddsfields::kPlaceLow.positionOf(e), tenths(std::max(10, win / 3), 4));
            put(r, oddsfields::kPlaceHigh.positionOf(e), tenths(std::max(10, win / 2), 4));
            put(r, oddsfields::kPlacePopularity.positionOf(e), tenths(h, 2));
        }
        fill(BetType::BracketQuinella);
    } else {
        for (BetType type : kBetTypes)
            if (type != BetType::Win && type != BetType::Place
                && type != BetType::BracketQuinella && oddsKindOf(type) == k)
                fill(type);
    }
    return r;
}

struct RaceDay {
    QTemporaryDir dir;
    std::unique_ptr<FixtureDay> day;
    std::unique_ptr<FixedClock> clock;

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
        TIniGT(TIniGT::pathIn(dir.path())).WriteBool(QStringLiteral("Ignore"), QStringLiteral("srt"), false);
        clock = std::make_unique<FixedClock>(
            QDateTime(QDate(2015, 6, 6), QTime(12, 0)));
    }
};

RaceDay &raceDay()
{
    static RaceDay d;
    return d;
}

void BM_SelectRace(benchmark::State &state)
{
    RaceDay &d = raceDay();
    RaceView view(d.dir.path(), *d.clock);
    view.LoadDay(d.day->dayName());
    for (auto _ : state) {
        const Notice n = view.SelectRace(0);
        benchmark::DoNotOptimize(n);
        if (view.slot(0).latest.trifectaOdds[0] <= 0)
            state.SkipWithError("the trifecta was not computed");
    }
}
BENCHMARK(BM_SelectRace)->Unit(benchmark::kMillisecond);

void BM_ReadEveryOddsFileWhole(benchmark::State &state)
{
    RaceDay &d = raceDay();
    for (auto _ : state) {
        qint64 bytes = 0;
        for (const char *kind : kKinds) {
            const auto file = RecordFile::open(d.day->oddsPath(kVenue, kRace, kind),
                                               recordSizeOf(kind));
            for (const QByteArray &r : file->readAll())
                bytes += r.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ReadEveryOddsFileWhole)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    quorvex::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto select = reporter.time("BM_SelectRace");
    const auto baseline = reporter.time("BM_ReadEveryOddsFileWhole");
    if (select && baseline && *select > 0)
        std::printf("baseline (every odds file read whole) / SelectRace: %.2f\n", *baseline / *select);
    return 0;
}
