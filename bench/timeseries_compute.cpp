// Cost of the time-series computation of a full-day race (16 runners, 120
// snapshots of each of the seven odds kinds, all nine bet types, trifecta on)
// against two baselines measured in the same run:
//  - the straightforward way: for every unit, every combination's label is
//    read to find the combinations naming it (the seven pooled bet types
//    only, whose odds, share and rank cells are checked identical to the
//    computation's before timing);
//  - only reading every record and parsing every odds field once.
// Prints both ratios. Not a test: nothing here asserts a time.

#include "raceview/oddsmodel.h"
#include "vocabulary/oddsfields.h"
#include "shell/clock.h"
#include "store/recordfile.h"
#include "support/fixtureday.h"
#include "timeseries/timeseries.h"
#include "vocabulary/bettypes.h"
#include "vocabulary/record.h"
#include "vocabulary/recordlayout.h"

#include <QTemporaryDir>

#include "ratioreporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace quorvex;
using quorvex::testing::FixtureDay;

namespace {

// Each runner is a unit with cells in the rows: it bounds the horse combinations given odds, the
// rows of latestWinRank that are filled and the units that get cells in straightforward().
constexpr int kRunners = 16;
// One row per snapshot: BM_TimeSeriesCompute reports an error unless the trifecta share table
// holds exactly this many rows.
constexpr int kSnapshots = 120;
constexpr const char *kVenue = "44";
constexpr int kRace = 11;
// The index into this array is used as the odds kind slot: input.files[k] holds kKinds[k], and
// straightforward() and BM_ReadAndParseOddsOnce look files up by oddsKindSlot(type), so the order
// must match that slot numbering.
constexpr const char *kKinds[] = {"O1", "O2", "O3", "O4", "O5", "O6", "OA"};

// Position is 1-based and the whole text must fit inside the record from there; the record is
// changed in place.
void put(QByteArray &record, int position, const QByteArray &text)
{
    std::copy(text.begin(), text.end(), record.begin() + position - 1);
}

// Zero-pads on the left, so digits(7, 2) gives "07"; a value with more digits than width comes
// back whole and uncut.
QByteArray digits(int value, int width)
{
    return QByteArray::number(value).rightJustified(width, '0');
}

// Odds in tenths that drift with the snapshot.
int oddsTenths(int snapshot, int a, int b = 0, int c = 0)
{
    // Worked numbers: snapshot 0 and a = 1 give 24 + 0 - 11 = 13, so 1.3; snapshot 5 with a = 1
    // and b = 2 give base 34, 5 * 5 % 23 = 2, so 34 + 2 - 11 = 25. The floor of 10 keeps every
    // odds at 1.0 or more.
    const int base = 15 + a * 9 + b * 5 + c * 3;
    return std::max(10, base + ((snapshot * (a + 2 * b + 3 * c)) % 23) - 11);
}

QByteArray snapshotRecord(const FixtureDay &day, const char *kind, int snapshot)
{
    // Snapshots are three minutes apart from 09:00, so snapshot 119 is 540 + 357 = 897 minutes,
    // written "1457".
    const int minutes = 9 * 60 + snapshot * 3;
    const QByteArray hhmm = digits(minutes / 60, 2) + digits(minutes % 60, 2);
    QByteArray r = day.odds(kind, kVenue, kRace, hhmm.constData()).build();
    const QByteArray k(kind);
    // Writes odds for each entry of one bet type; entries whose first member is 0 or that name a
    // unit above the limit keep the text the fixture built.
    const auto fill = [&](BetType type) {
        const OddsFieldLayout &f = oddsFieldOf(type);
        for (int e = 0; e < f.entries; ++e) {
            const Combination m = CombinationMembers(type, e + 1);
            const int limit = isBracketType(type) ? kMaxBrackets : kRunners;
            if (m.first == 0 || m.first > limit || m.second > limit || m.third > limit)
                continue;
            put(r, f.positionOf(e), digits(oddsTenths(snapshot, m.first, m.second, m.third), f.width));
        }
    };
    // O1 records carry win, place and bracket quinella; place low and high are win / 3 and win /
    // 2, both floored at 10, so win 13 gives 10 and 10.
    if (k == "O1") {
        for (int h = 1; h <= kRunners; ++h) {
            const int e = h - 1;
            const int win = oddsTenths(snapshot, h);
            put(r, oddsfields::kWin.positionOf(e), digits(win, 4));
            put(r, oddsfields::kWinPopularity.positionOf(e), digits(h, 2));
            put(r, oddsfields::kPlaceLow.positionOf(e), digits(std::max(10, win / 3), 4));
            put(r, oddsfields::kPlaceHigh.positionOf(e), digits(std::max(10, win / 2), 4));
            put(r, oddsfields::kPlacePopularity.positionOf(e), digits(h, 2));
        }
        fill(BetType::BracketQuinella);
    } else {
        // Each other kind gets every bet type stored under it, leaving out the three that O1
        // already fills.
        for (BetType type : kBetTypes)
            if (type != BetType::Win && type != BetType::Place && type != BetType::BracketQuinella
                && oddsKindOf(type) == k)
                fill(type);
    }
    return r;
}

// Built once through raceDay() and shared by the identity check and all benchmarks; the temporary
// folder lasts until the process exits.
struct RaceDay {
    QTemporaryDir dir;
    std::unique_ptr<FixtureDay> day;
    TimeSeriesInput input;

    RaceDay()
    {
        day = std::make_unique<FixtureDay>(dir.path(), "20150605");
        for (const char *kind : kKinds) {
            QList<QByteArray> records;
            for (int s = 0; s < kSnapshots; ++s)
                records << snapshotRecord(*day, kind, s);
            day->writeOdds(kVenue, kRace, kind, records);
        }
        input.race = day->race(kVenue, kRace, "1500", kRunners).build();
        input.dayKey = day->day();
        for (int k = 0; k < 7; ++k)
            input.files[size_t(k)] = day->oddsPath(kVenue, kRace, kKinds[k]);
        // Runner h + 1 is ranked h + 1; straightforward() uses this rank to break ties between
        // equal odds of runners.
        for (int h = 0; h < kRunners; ++h)
            input.latestWinRank[size_t(h)] = h + 1;
        input.ignoreTrifecta = false;
    }
};

RaceDay &raceDay()
{
    static RaceDay d;
    return d;
}

// Formats one double with a printf format into a Latin-1 string, using the length snprintf
// reports.
QString format(const char *fmt, double v)
{
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, fmt, v);
    return QString::fromLatin1(buf, n);
}

// The straightforward way for the seven pooled bet types: every unit scans
// every combination's label. Returns the odds, share, votes and rank texts of
// every row but the votes.
using Rows = std::vector<std::array<QStringList, 3>>;

// For each record, each unit from 1 to all scans every entry label of the type and, for each
// combination naming it whose odds q is at least 1, adds rate / divisor / q to its score. The
// share is score / total * 100 and the odds text is rate / share, so a unit holding 30 percent of
// the total gets share 30.0 and odds rate / 30.
Rows straightforward(const TimeSeriesInput &in, BetType type)
{
    const int kind = oddsKindSlot(type);
    const auto file = RecordFile::open(in.files[size_t(kind)], recordSizeOf(oddsKindName(kind)));
    const OddsFieldLayout &f = oddsFieldOf(type);
    const bool brackets = isBracketType(type);
    const int units = brackets ? std::min(kMaxBrackets, kRunners) : kRunners;
    const int all = brackets ? kMaxBrackets : kMaxHorses;
    // A combination's credit is split between its members: three ways for three-member types, two
    // ways for pairs.
    const int divisor = membersOf(type) == 3 ? 3 : 2;
    const double rate = payoutRate(type, field(in.race, 20, 2), in.dayKey);
    Rows rows;
    for (int r = 0; r < file->count(); ++r) {
        const QByteArray record = file->record(r);
        // Indexed by unit, 1-based; slot 0 is never used. Units above the runners are scanned too,
        // but only entries with odds of 1 or more add to a score.
        std::array<double, kMaxHorses + 1> score{};
        for (int u = 1; u <= all; ++u) {
            for (int c = 1; c <= f.entries; ++c) {
                const QByteArray &label = CombinationLabel(type, c);
                // Labels hold the members at characters 1-2, 4-5 and 7-8; the third is read only
                // for three-member types.
                const bool names = toInt(field(label, 1, 2)) == u || toInt(field(label, 4, 2)) == u
                                   || (membersOf(type) == 3 && toInt(field(label, 7, 2)) == u);
                if (!names)
                    continue;
                const int q = fieldInt(record, f.positionOf(c - 1), f.width);
                if (q >= 1)
                    score[size_t(u)] += rate / divisor / q;
            }
        }
        double total = 0;
        for (int u = 1; u <= all; ++u)
            if (score[size_t(u)] > 0)
                total += score[size_t(u)];
        std::array<QStringList, 3> row;
        std::vector<std::pair<std::string, int>> keys;
        // Only units up to the runner count get cells; a unit with no score gets empty odds and
        // share texts and no rank.
        for (int u = 1; u <= units; ++u) {
            QString o, s;
            if (total > 0 && score[size_t(u)] > 0) {
                const double share = score[size_t(u)] / total * 100.0;
                o = format("%6.1f", rate / share);
                s = format("%6.1f", share);
                // The odds go first in a fixed width of ten with two decimals, then the win rank
                // and unit in two characters each, so sorting the strings orders by odds (as long
                // as they fit the width), then rank, then unit.
                char key[48];
                if (brackets)
                    std::snprintf(key, sizeof key, "%10.2f%2d", rate / share, u);
                else
                    std::snprintf(key, sizeof key, "%10.2f%2d%2d", rate / share,
                                  in.latestWinRank[size_t(u - 1)], u);
                keys.emplace_back(key, u);
            }
            row[0] << o;
            row[1] << s;
            row[2] << QString();
        }
        // Ranks follow the key order: the lowest odds get rank 1, and units without a key keep an
        // empty rank text.
        std::sort(keys.begin(), keys.end());
        for (size_t p = 0; p < keys.size(); ++p)
            row[2][keys[p].second - 1] = format("%2.0f", double(p + 1));
        rows.push_back(row);
    }
    return rows;
}

constexpr BetType kPooled[] = {BetType::BracketQuinella, BetType::Quinella, BetType::Wide,
                               BetType::Exacta, BetType::Trio, BetType::Trifecta,
                               BetType::BracketExacta};

// The computation's odds, share and rank texts equal the straightforward
// way's.
bool identical(const TimeSeriesResult &result, const TimeSeriesInput &in)
{
    for (BetType type : kPooled) {
        const Rows expected = straightforward(in, type);
        const BetTypeSeries &s = result.of(type);
        // An empty expected result also fails, so files without records cannot pass the check as
        // identical.
        if (size_t(s.odds.rows.size()) != expected.size() || expected.empty())
            return false;
        for (size_t r = 0; r < expected.size(); ++r) {
            const Table *tables[] = {&s.odds, &s.share, &s.rank};
            for (int t : {0, 1, 2}) {
                QStringList got;
                // Cells from column 1 on are compared; column 0 of each row is not.
                for (qsizetype c = 1; c < tables[t]->rows[qsizetype(r)].size(); ++c)
                    got << tables[t]->rows[qsizetype(r)][c].text;
                if (got != expected[r][size_t(t)])
                    return false;
            }
        }
    }
    return true;
}

void BM_TimeSeriesCompute(benchmark::State &state)
{
    RaceDay &d = raceDay();
    TimeSeries series;
    for (auto _ : state) {
        const TimeSeriesResult result = series.compute(d.input);
        benchmark::DoNotOptimize(result.types[7].share.rows.size());
        // The trifecta share table gets one row per record of its file, so fewer rows means the
        // trifecta was not computed.
        if (result.of(BetType::Trifecta).share.rows.size() != kSnapshots)
            state.SkipWithError("the trifecta was not computed");
    }
}
BENCHMARK(BM_TimeSeriesCompute)->Unit(benchmark::kMillisecond);

// Only the seven pooled bet types, without their votes: the baseline leaves
// out work the computation does (win, place, votes, combination grids).
void BM_Straightforward(benchmark::State &state)
{
    RaceDay &d = raceDay();
    for (auto _ : state) {
        for (BetType type : kPooled) {
            const Rows rows = straightforward(d.input, type);
            benchmark::DoNotOptimize(rows.size());
        }
    }
}
// A fixed count of two iterations keeps the slow path short; it adds "/iterations:2" to the run
// name, which is the name main() looks up.
BENCHMARK(BM_Straightforward)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ReadAndParseOddsOnce(benchmark::State &state)
{
    RaceDay &d = raceDay();
    for (auto _ : state) {
        qint64 sum = 0;
        for (int k = 0; k < 7; ++k) {
            const auto file = RecordFile::open(d.input.files[size_t(k)], recordSizeOf(kKinds[k]));
            for (int r = 0; r < file->count(); ++r) {
                const QByteArray record = file->record(r);
                // Each bet type stored in kind k is parsed once per record, so every odds field of
                // the day is read exactly once per iteration.
                for (BetType type : kBetTypes) {
                    if (oddsKindSlot(type) != k)
                        continue;
                    const OddsFieldLayout &f = oddsFieldOf(type);
                    for (int e = 0; e < f.entries; ++e)
                        sum += fieldInt(record, f.positionOf(e), f.width);
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadAndParseOddsOnce)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    {
        TimeSeries series;
        const bool same = identical(series.compute(raceDay().input), raceDay().input);
        std::printf("computation and straightforward way give identical cells: %s\n", same ? "yes" : "NO");
        if (!same)
            return 1;
    }
    quorvex::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto compute = reporter.time("BM_TimeSeriesCompute");
    const auto straight = reporter.time("BM_Straightforward/iterations:2");
    const auto parse = reporter.time("BM_ReadAndParseOddsOnce");
    if (compute && straight && *compute > 0)
        std::printf("straightforward / computation: %.2f (goal: 5 or more)\n", *straight / *compute);
    if (compute && parse && *parse > 0) {
        std::printf("computation / reading and parsing the odds once: %.2f (goal: 2 or less)\n",
                    *compute / *parse);
        // The same ratio printed a second time under a fixed prefix.
        std::printf("ratio timeseries %.2f\n", *compute / *parse);
    }
    return 0;
}
