// Cost of the anomaly searches of one time selection of a full-day race (16
// runners, 120 win/place snapshots): both searches and the summary over one
// reading of the win/place file, against
//  - the same searches reading the file once per horse, each record read and
//    parsed field by field (the straightforward way), and
//  - only reading and parsing the file once.
// Measured in the same run; prints baseline / searches and searches / reading,
// at the default thresholds (thousands of rows listed) and at the highest
// ones (almost nothing listed: the scan alone).
// The per-horse baseline is checked to give the same grids before timing. Not
// a test: nothing here asserts a time.

#include "analytics/betcharts.h"
#include "analytics/changetable.h"
#include "analytics/gaptable.h"
#include "analytics/oddssimulation.h"
#include "analytics/timedifference.h"
#include "analytics/winplacedivergence.h"
#include "raceview/oddsmodel.h"
#include "vocabulary/oddsfields.h"
#include "raceview/racetable.h"
#include "store/recordfile.h"
#include "support/fixtureday.h"
#include "vocabulary/record.h"

#include <QTemporaryDir>

#include "ratioreporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace quorvex;
using namespace quorvex::anomalygrid;
using quorvex::testing::FixtureDay;

namespace {

// Every snapshot record carries this many horses; the record builder, the rank computation, the
// selected side and both searches all run over this count.
constexpr int kRunners = 16;
// The snapshots are three minutes apart from 09:00, so the last one, snapshot 119, is at 540 + 357
// = 897 minutes, 14:57.
constexpr int kSnapshots = 120;
// The selected side is read from records[80], whose time is 540 + 240 = 780 minutes, "1300"; the
// time-difference search skips every record with that time.
constexpr int kSelected = 80;   // the snapshot chosen in the time list
constexpr const char *kVenue = "44";
constexpr int kRace = 11;

void put(QByteArray &record, int position, const QByteArray &text)
{
    // Positions are 1-based, hence the -1. std::copy checks no bounds, so the record must already
    // be long enough for the text at that position; the fixture's built odds record is what these
    // writes rely on.
    std::copy(text.begin(), text.end(), record.begin() + position - 1);
}

QByteArray digits(int value, int width)
{
    // Pads with zeros on the left. rightJustified does not cut by default, so a wider value would
    // run into the next field. The values written below fit: the largest win value is 420 + 36 ×
    // 16 - 240 = 756, and every rank lies between 1 and 16.
    return QByteArray::number(value).rightJustified(width, '0');
}

// Odds that wander with the snapshot, so that every kind of hit occurs.
int winTenths(int snapshot, int horse)
{
    const int base = 20 + horse * 25;
    // Horse 1 at snapshot 0 gives 45 + 0 - 15 = 30, which odds() reads as 3.0; horse 2 at snapshot
    // 1 gives 70 + 5 × 2 - 30 = 50. The floor of 11 keeps every win value positive, so no horse is
    // ever skipped for missing odds.
    return std::max(11, base + ((snapshot * (horse + 3)) % 37) * horse - 15 * horse);
}

QByteArray snapshotRecord(const FixtureDay &day, int snapshot)
{
    const int minutes = 9 * 60 + snapshot * 3;
    const QByteArray hhmm = digits(minutes / 60, 2) + digits(minutes % 60, 2);
    // The fixture builds the record for this venue, race and time; the loop below then overwrites
    // the win, place and popularity fields of every horse.
    QByteArray r = day.odds("O1", kVenue, kRace, hhmm.constData()).build();
    std::array<int, kRunners> win{};
    for (int h = 1; h <= kRunners; ++h)
        win[size_t(h - 1)] = winTenths(snapshot, h);
    for (int h = 1; h <= kRunners; ++h) {
        const int e = h - 1;
        int rank = 1;
        for (int j = 0; j < kRunners; ++j)
            rank += win[size_t(j)] < win[size_t(e)] || (win[size_t(j)] == win[size_t(e)] && j < e);
        // The win value is divided by 3, 4 or 5 and floored at 10. For example, win 30 with
        // snapshot 0 and horse 1 divides by 4 to give 7, which is lifted to 10. Place high is
        // stored as double this value.
        const int place = std::max(10, win[size_t(e)] / (3 + (snapshot + h) % 3));
        put(r, oddsfields::kWin.positionOf(e), digits(win[size_t(e)], 4));
        put(r, oddsfields::kWinPopularity.positionOf(e), digits(rank, 2));
        put(r, oddsfields::kPlaceLow.positionOf(e), digits(place, 4));
        put(r, oddsfields::kPlaceHigh.positionOf(e), digits(place * 2, 4));
        // The place rank is the win rank shifted by the snapshot number, wrapping within 1 to 16.
        // It equals the win rank only when the snapshot mod 16 is 15 (snapshots 15, 31, …, 111),
        // so the rank-gap search finds hits in every other snapshot.
        put(r, oddsfields::kPlacePopularity.positionOf(e), digits(((rank + snapshot) % kRunners) + 1, 2));
    }
    return r;
}

struct RaceDay {
    // This member is declared first, so it exists before the constructor writes the day into it.
    // It is destroyed last, after the fixture day.
    QTemporaryDir dir;
    std::unique_ptr<FixtureDay> day;
    QString path;
    // The series is set anew by each search, which reads the file.
    mutable AnalysisInput race;

    RaceDay()
    {
        day = std::make_unique<FixtureDay>(dir.path(), "20150605");
        QList<QByteArray> records;
        for (int s = 0; s < kSnapshots; ++s)
            records << snapshotRecord(*day, s);
        // The file is written once, here, and never written again; the benchmarks only read it.
        day->writeOdds(kVenue, kRace, "O1", records);
        path = day->oddsPath(kVenue, kRace, "O1");
        // The selected side as the odds model leaves it: the selected
        // snapshot's odds, its ranks taken from the stored popularity.
        const WinPlaceSnapshot s = parseWinPlaceSnapshot(records[kSelected]);
        race.runners = kRunners;
        race.selected.selectedTime = s.hhmm;
        for (int i = 0; i < kRunners; ++i) {
            race.selected.winOdds[size_t(i)] = s.horses[size_t(i)].winOdds;
            race.selected.placeLow[size_t(i)] = s.horses[size_t(i)].placeLow;
            race.selectedWinPopularity[size_t(i)] = s.horses[size_t(i)].winPopularity;
            race.selectedPlacePopularity[size_t(i)] = s.horses[size_t(i)].placePopularity;
            // The finishing position equals the horse number. The final popularity is shifted by
            // three: horse 1 gets 4, and horse 13 gets 16 % 16 + 1 = 1.
            race.runner[size_t(i)].finish = i + 1;
            race.runner[size_t(i)].popularity = (i + 3) % kRunners + 1;
        }
    }
};

RaceDay &raceDay()
{
    // The day is built on the first call and shared by every benchmark in the run. Of its state,
    // only the mutable series is ever replaced afterwards.
    static RaceDay d;
    return d;
}

struct Grids {
    TimeDifferenceResult time;
    WinPlaceResult winPlace;
    Table summary;
};

Grids searchOnce(const RaceDay &d, const AnomalyThresholds &thresholds = {})
{
    // The series must be set first, because both searches read the file through it. The summary
    // table combines both searches' summaries, so it is built last.
    d.race.series = SnapshotSeries::file(d.path);
    Grids g{searchTimeDifference(d.race, thresholds), searchWinPlace(d.race, thresholds), {}};
    g.summary = anomalySummaryTable(d.race, g.time.summary, g.winPlace.summary);
    return g;
}

// --- the straightforward way: one pass over the file per horse -------------

double odds(QByteArrayView record, const OddsFieldLayout &f, int e)
{
    // Values are stored in tenths, so a stored 0030 reads as 3.0. The layout supplies each horse's
    // field position.
    return fieldInt(record, f.positionOf(e), f.width) / 10.0;
}
int integer(QByteArrayView record, const OddsFieldLayout &f, int e)
{
    return fieldInt(record, f.positionOf(e), f.width);
}
QString recordTime(QByteArrayView record)
{
    // This is the same field, at position 32 with width 4, that the time-difference search
    // compares with the selected hhmm.
    return hhmmText(field(record, 32, 4));
}

// The grids of both searches with the same rows, their builders filled by
// horse-by-horse passes.
Grids searchPerHorse(const RaceDay &d, const AnomalyThresholds &t = {})
{
    using namespace oddsfields;
    const AnalysisInput &race = d.race;
    const QString selected = race.selectedTimeText();
    const QByteArray selectedHhmm = race.selected.selectedTime.left(4);
    const QStringList changeHead{QStringLiteral("馬番"), QStringLiteral("選択時刻"), QStringLiteral("オッズ"),
                                 QStringLiteral("人気"), QStringLiteral("対象時刻"), QStringLiteral("オッズ"),
                                 QStringLiteral("人気"), QStringLiteral("変動率"), QStringLiteral("確人"),
                                 QStringLiteral("着順")};
    QStringList rankHead = changeHead;
    // The rank grid differs from the rate grid only in the header of column 7.
    rankHead[7] = QStringLiteral("順位差");
    const QStringList unmovedHead{QStringLiteral("馬番"), QStringLiteral("選択時刻"), QStringLiteral("オッズ"),
                                  QStringLiteral("人気"), QStringLiteral("確人"), QStringLiteral("着順")};
    const Grid rate{changeHead, {3, 6, 8, 9}, 7};
    const Grid rank{rankHead, {3, 6, 8, 9}, 7};
    const Grid unmoved{unmovedHead, {3, 4, 5}, -1};
    const Grid divergence{{QStringLiteral("馬番"), QStringLiteral("時刻"), QStringLiteral("単得票率"),
                           QStringLiteral("人気"), QStringLiteral("複得票率"), QStringLiteral("人気"),
                           QStringLiteral("乖離率"), QStringLiteral("確人"), QStringLiteral("着順")},
                          {3, 5, 7, 8},
                          6};
    const Grid gap{{QStringLiteral("馬番"), QStringLiteral("時刻"), QStringLiteral("単ｵｯｽﾞ"), QStringLiteral("人気"),
                    QStringLiteral("複ｵｯｽﾞ"), QStringLiteral("人気"), QStringLiteral("人気差"), QStringLiteral("確人"),
                    QStringLiteral("着順")},
                   {3, 5, 7, 8},
                   6};
    const Grid unchanged{{QStringLiteral("馬番"), QStringLiteral("時刻"), QStringLiteral("単ｵｯｽﾞ"),
                          QStringLiteral("人気"), QStringLiteral("複ｵｯｽﾞ"), QStringLiteral("人気"),
                          QStringLiteral("確人"), QStringLiteral("着順")},
                         {3, 5, 6, 7},
                         -1};

    Grids g;
    // Indexes 0 and 1 are the win and place change-rate tables, and 2 and 3 the win and place rank
    // tables. Each has its own hit counter in hits; the loop picks a table with side or 2 + side.
    Table *tables[] = {&g.time.winRate, &g.time.placeRate, &g.time.winRank, &g.time.placeRank};
    const Grid *grids[] = {&rate, &rate, &rank, &rank};
    int hits[4] = {};
    for (int k = 0; k < 4; ++k)
        *tables[k] = grids[k]->empty();
    g.time.winUnmoved = unmoved.empty();
    g.time.placeUnmoved = unmoved.empty();
    g.winPlace.divergence = divergence.empty();
    g.winPlace.rankGap = gap.empty();
    g.winPlace.unchanged = unchanged.empty();
    int unmovedHits[2] = {};
    int wpHits[3] = {};
    const int n = race.runners;

    // Time-difference search.
    for (int h = 1; h <= n; ++h) {
        const size_t i = size_t(h - 1);
        int count[4] = {};
        bool moved[2] = {};
        const QString fin = positive2(race.runner[i].popularity);
        const QString pos = positive2(race.runner[i].finish);
        // A horse without selected win odds gets no rows and records no move, so it lands in the
        // unmoved list. Every other horse reopens the file, giving up to 16 opens and 16 × 120
        // record reads per call.
        if (race.selected.winOdds[i] > 0) {
            const auto file = RecordFile::open(d.path, 962);
            for (int r = 0; r < file->count(); ++r) {
                const QByteArray record = file->record(r);
                // The selected snapshot is left out of the comparison, which leaves 119 of the 120
                // records for each horse.
                if (field(record, 32, 4) == selectedHhmm)
                    continue;
                for (int side = 0; side < 2; ++side) {
                    const double sel = side == 0 ? race.selected.winOdds[i] : race.selected.placeLow[i];
                    const int rankSel = side == 0 ? race.selectedWinPopularity[i] : race.selectedPlacePopularity[i];
                    const double o = odds(record, side == 0 ? kWin : kPlaceLow, h - 1);
                    const int p = integer(record, side == 0 ? kWinPopularity : kPlacePopularity, h - 1);
                    // A record without odds for this side is skipped entirely: it neither lists a
                    // row nor counts as a move. The place side also needs positive selected place
                    // odds.
                    if (!(o > 0) || (side == 1 && !(sel > 0)))
                        continue;
                    // The ratio is larger over smaller, so a rise from 3.0 to 4.5 and a fall from
                    // 4.5 to 3.0 both score 150.
                    const double ratio = std::max(o, sel) / std::min(o, sel) * 100;
                    // The win side lists a ratio equal to the threshold, while the place side
                    // lists only ratios above it. The flat comparison before timing requires the
                    // one-reading search to behave the same way.
                    if (side == 0 ? ratio >= t.changeRate : ratio > t.changeRate) {
                        rate.append(*tables[side], hits[side],
                                    {number2(h), selected, odds51(sel), number2(rankSel), recordTime(record),
                                     odds51(o), number2(p), odds51(o / sel), fin, pos});
                        ++count[side];
                    }
                    // The threshold is tested on the absolute difference, but the row shows the
                    // signed difference, selected rank minus record rank.
                    if (std::abs(rankSel - p) >= t.rankChange) {
                        rank.append(*tables[2 + side], hits[2 + side],
                                    {number2(h), selected, odds51(sel), number2(rankSel), recordTime(record),
                                     odds51(o), number2(p), number2(rankSel - p), fin, pos});
                        ++count[2 + side];
                    }
                    // One other-time record with a different rank is enough to mark the side as
                    // moved. The summary gets the mark ● only for sides where no record did this.
                    if (p != rankSel)
                        moved[side] = true;
                }
            }
        }
        for (int k = 0; k < 4; ++k)
            g.time.summary[size_t(k)][i] = count[k] > 0 ? number3(count[k]) : QString();
        for (int side = 0; side < 2; ++side) {
            if (!moved[side])
                g.time.summary[size_t(4 + side)][i] = QStringLiteral("●");
        }
    }
    // The unmoved lists are filled only after every horse has been scanned, win side first, in
    // horse order, taking each horse from its mark in the summary.
    for (int side = 0; side < 2; ++side) {
        for (int h = 1; h <= n; ++h) {
            const size_t i = size_t(h - 1);
            if (g.time.summary[size_t(4 + side)][i].isEmpty())
                continue;
            unmoved.append(side == 0 ? g.time.winUnmoved : g.time.placeUnmoved, unmovedHits[side],
                           {number2(h), selected, odds51(side == 0 ? race.selected.winOdds[i] : race.selected.placeLow[i]),
                            number2(side == 0 ? race.selectedWinPopularity[i] : race.selectedPlacePopularity[i]),
                            positive2(race.runner[i].popularity), positive2(race.runner[i].finish)});
        }
    }

    // Win/place search: the place sum parsed anew for every horse and record.
    for (int h = 1; h <= n; ++h) {
        const size_t i = size_t(h - 1);
        int count[2] = {};
        bool differed = false;
        const QString fin = positive2(race.runner[i].popularity);
        const QString pos = positive2(race.runner[i].finish);
        // If either selected odds value is missing, no record is scanned. differed then stays
        // false, so the horse is still listed as unchanged.
        if (race.selected.winOdds[i] > 0 && race.selected.placeLow[i] > 0) {
            const auto file = RecordFile::open(d.path, 962);
            // Unlike the time-difference search, this search scans every record, including the
            // selected snapshot.
            for (int r = 0; r < file->count(); ++r) {
                const QByteArray record = file->record(r);
                const double w = odds(record, kWin, h - 1);
                const int wp = integer(record, kWinPopularity, h - 1);
                // For example, win odds of 4.0 give a share of 80 / 4.0 = 20.
                const double sWin = w > 0 ? 80.0 / w : 0;
                const double p = odds(record, kPlaceLow, h - 1);
                const int pp = integer(record, kPlacePopularity, h - 1);
                double sum = 0;
                // Every horse's place odds are reparsed for each horse and each record, which is
                // 16 × 16 × 120 field reads per call.
                for (int j = 0; j < n; ++j) {
                    const double pj = odds(record, kPlaceLow, j);
                    if (pj > 0)
                        sum += 80.0 / pj;
                }
                // For example, place odds of 2.0 give 40; divided by a sum of 400 and multiplied
                // by 100, this becomes 10.
                const double sPlace = sum > 0 && p > 0 ? 80.0 / p / sum * 100 : 0;
                if (!(w > 0 && p > 0 && sWin > 0 && sPlace > 0))
                    continue;
                // The test is larger share over smaller share, as in the odds ratio. The row shows
                // win share over place share × 100: shares of 20 and 10 give 200.
                if (std::max(sWin, sPlace) / std::min(sWin, sPlace) * 100 >= t.divergence) {
                    divergence.append(g.winPlace.divergence, wpHits[0],
                                      {number2(h), recordTime(record), odds51(sWin), number2(wp), odds51(sPlace),
                                       number2(pp), odds51(sWin / sPlace * 100), fin, pos});
                    ++count[0];
                }
                if (std::abs(wp - pp) >= t.winPlaceRank) {
                    gap.append(g.winPlace.rankGap, wpHits[1],
                               {number2(h), recordTime(record), odds51(w), number2(wp), odds51(p), number2(pp),
                                number2(wp - pp), fin, pos});
                    ++count[1];
                }
                if (wp != pp)
                    differed = true;
            }
        }
        g.winPlace.summary[0][i] = count[0] > 0 ? number3(count[0]) : QString();
        g.winPlace.summary[1][i] = count[1] > 0 ? number3(count[1]) : QString();
        // The mark is set when no scanned record had differing win and place ranks, including the
        // case where no record was scanned at all.
        g.winPlace.summary[2][i] = differed ? QString() : QStringLiteral("●");
    }
    for (int h = 1; h <= n; ++h) {
        const size_t i = size_t(h - 1);
        if (g.winPlace.summary[2][i].isEmpty())
            continue;
        unchanged.append(g.winPlace.unchanged, wpHits[2],
                         {number2(h), selected, odds51(race.selected.winOdds[i]), number2(race.selectedWinPopularity[i]),
                          odds51(race.selected.placeLow[i]), number2(race.selectedPlacePopularity[i]),
                          positive2(race.runner[i].popularity), positive2(race.runner[i].finish)});
    }
    g.summary = anomalySummaryTable(race, g.time.summary, g.winPlace.summary);
    return g;
}

QString flat(const Grids &g)
{
    QString out;
    // Every table is written in a fixed order, with each cell's text and both colours; a missing
    // colour prints as 1. Two Grids compare equal only when all of these strings agree.
    for (const Table *t : {&g.time.winRate, &g.time.placeRate, &g.time.winRank, &g.time.placeRank,
                           &g.time.winUnmoved, &g.time.placeUnmoved, &g.winPlace.divergence, &g.winPlace.rankGap,
                           &g.winPlace.unchanged, &g.summary}) {
        for (const auto &row : t->rows) {
            for (const Cell &c : row)
                out += c.text + QLatin1Char('\t') + QString::number(c.background.value_or(1)) + QLatin1Char('/')
                       + QString::number(c.foreground.value_or(1)) + QLatin1Char('\t');
            out += QLatin1Char('\n');
        }
    }
    return out;
}

void BM_SearchesOneReading(benchmark::State &state)
{
    RaceDay &d = raceDay();
    for (auto _ : state) {
        const Grids g = searchOnce(d);
        // DoNotOptimize keeps the result from being dropped, so the searches cannot be optimised
        // away.
        benchmark::DoNotOptimize(g.summary.rows.size());
    }
    // One more run after the timed loop supplies the row counter, which sums four of the ten
    // tables.
    const Grids g = searchOnce(d);
    state.counters["rows"] = double(g.time.winRate.rows.size() + g.time.winRank.rows.size()
                                    + g.winPlace.divergence.rows.size() + g.winPlace.rankGap.rows.size());
}
BENCHMARK(BM_SearchesOneReading)->Unit(benchmark::kMillisecond);

// The same scan with the highest thresholds: almost nothing is listed, so
// this is the cost of the searches without building the rows.
void BM_SearchesOneReadingFewRows(benchmark::State &state)
{
    RaceDay &d = raceDay();
    // BM_SearchesReadingPerHorseFewRows uses the same values, so its check against searchOnce
    // compares runs at the same settings.
    const AnomalyThresholds highest{1000, 17, 1000, 17};
    for (auto _ : state) {
        const Grids g = searchOnce(d, highest);
        benchmark::DoNotOptimize(g.summary.rows.size());
    }
    const Grids g = searchOnce(d, highest);
    state.counters["rows"] = double(g.time.winRate.rows.size() + g.time.winRank.rows.size()
                                    + g.winPlace.divergence.rows.size() + g.winPlace.rankGap.rows.size());
}
BENCHMARK(BM_SearchesOneReadingFewRows)->Unit(benchmark::kMillisecond);

void BM_SearchesReadingPerHorse(benchmark::State &state)
{
    RaceDay &d = raceDay();
    // The baseline is compared with the one-reading result before the timed loop. If any cell
    // differs, the benchmark is skipped and never timed.
    if (flat(searchPerHorse(d)) != flat(searchOnce(d))) {
        state.SkipWithError("the per-horse baseline gives other grids");
        return;
    }
    for (auto _ : state) {
        const Grids g = searchPerHorse(d);
        benchmark::DoNotOptimize(g.summary.rows.size());
    }
}
BENCHMARK(BM_SearchesReadingPerHorse)->Unit(benchmark::kMillisecond);

void BM_SearchesReadingPerHorseFewRows(benchmark::State &state)
{
    RaceDay &d = raceDay();
    const AnomalyThresholds highest{1000, 17, 1000, 17};
    if (flat(searchPerHorse(d, highest)) != flat(searchOnce(d, highest))) {
        state.SkipWithError("the per-horse baseline gives other grids");
        return;
    }
    for (auto _ : state) {
        const Grids g = searchPerHorse(d, highest);
        benchmark::DoNotOptimize(g.summary.rows.size());
    }
}
BENCHMARK(BM_SearchesReadingPerHorseFewRows)->Unit(benchmark::kMillisecond);

void BM_ReadAndParseOnce(benchmark::State &state)
{
    RaceDay &d = raceDay();
    for (auto _ : state) {
        // Only reading and parsing are timed here. This time is the divisor of the ratios main
        // prints.
        const std::optional<WinPlaceSeries> series = readWinPlaceSeries(d.path);
        benchmark::DoNotOptimize(series->size());
    }
}
BENCHMARK(BM_ReadAndParseOnce)->Unit(benchmark::kMillisecond);

// The other analyses of a time selection work on the race's model: the gap
// tables, the change table, the simulation of one horse and the four charts.
// The slot holds the two sides computed from the selected and the newest
// snapshot and the series extremes over the whole file.
struct ModelSlot {
    std::unique_ptr<RaceSlot> slot = std::make_unique<RaceSlot>();

    ModelSlot()
    {
        const RaceDay &d = raceDay();
        slot->race = testing::RecordBuilder::race().number(882, 2, kRunners).build();
        for (int h = 1; h <= kRunners; ++h)
            slot->runners[size_t(h - 1)] = d.day->runner(kVenue, kRace, h, kRunners).build();
        const auto file = RecordFile::open(d.path, 962);
        QList<QByteArray> records;
        for (int r = 0; r < file->count(); ++r)
            records << file->record(r);
        OddsRecords selected{}, latest{};
        // Only the first element of each record set is filled: the selected side from snapshot 80,
        // and the latest side from the last record, snapshot 119.
        selected[0] = records[kSelected];
        latest[0] = records.last();
        ComputeSide(slot->selected, selected, kRunners, kVenue, "20150605", true, false);
        ComputeSide(slot->latest, latest, kRunners, kVenue, "20150605", true, true);
        // The extremes are computed over all 120 records.
        slot->extremes = computeSeriesExtremes(records, kRunners);
    }
};

void BM_ModelAnalyses(benchmark::State &state)
{
    // The slot is static, so it is built once, on this benchmark's first run and before the timed
    // loop.
    static const ModelSlot m;
    const RaceSlot &slot = *m.slot;
    using namespace quorvex::analytics;
    for (auto _ : state) {
        // The analysis input is rebuilt in every iteration, so its cost is part of the timing.
        const AnalysisInput race = analysisInput(slot, kVenue);
        qsizetype rows = 0;
        // Two moments times two sides gives four gap tables.
        for (GapMoment moment : {GapMoment::Selected, GapMoment::Latest}) {
            for (GapSide side : {GapSide::Win, GapSide::Place})
                rows += gapTable(race, side, moment).rows.size();
        }
        Table change = changeTable(race);
        ChangeTableSort sort;
        sort.click(change, 20);
        const OddsSimulation sim = simulateHorse(race, 1);
        for (const char *chart : kChartNames)
            rows += betChart(QString::fromLatin1(chart), race, 50).series[0].bars.size();
        // The row counts of every analysis are summed, so none of their results can be dropped by
        // the optimiser.
        benchmark::DoNotOptimize(rows + change.rows.size() + sim.grids[2].rows.size());
    }
}
BENCHMARK(BM_ModelAnalyses)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    quorvex::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // These benchmarks set no iteration count, so their reported names carry no iterations suffix.
    const auto once = reporter.time("BM_SearchesOneReading");
    const auto perHorse = reporter.time("BM_SearchesReadingPerHorse");
    const auto reading = reporter.time("BM_ReadAndParseOnce");
    // A ratio is printed only when both benchmarks ran in this run and the divisor is positive; a
    // filter that leaves one out drops the line.
    if (once && perHorse && *once > 0)
        std::printf("per-horse reading / one reading (goal >= 5): %.2f\n", *perHorse / *once);
    if (once && reading && *reading > 0)
        std::printf("searches / reading and parsing once (goal <= 2): %.2f\n", *once / *reading);
    const auto model = reporter.time("BM_ModelAnalyses");
    // The search time and the model analyses time are added, giving the whole cost of a time
    // selection against one reading.
    if (once && model && reading && *reading > 0)
        std::printf("all analyses of a time selection / reading and parsing once (goal <= 2): %.2f\n",
                    (*once + *model) / *reading);
    const auto fewRows = reporter.time("BM_SearchesOneReadingFewRows");
    const auto perHorseFewRows = reporter.time("BM_SearchesReadingPerHorseFewRows");
    if (fewRows && perHorseFewRows && *fewRows > 0)
        std::printf("listing almost nothing: per-horse reading / one reading: %.2f\n", *perHorseFewRows / *fewRows);
    if (fewRows && reading && *reading > 0)
        std::printf("searches listing almost nothing / reading and parsing once: %.2f\n", *fewRows / *reading);
    return 0;
}
