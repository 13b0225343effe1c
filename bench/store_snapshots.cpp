// Cost of storing the n-th trifecta odds snapshot (83,285-byte records) into
// one snapshot file, against rewriting the whole file (load every line, add,
// sort, save) as a baseline measured in the same run. Prints two ratios:
// the 120th store against the 1st (goal: at most 2x) and the baseline
// against the store at the 120th (goal: at least 20x). Not a test: nothing
// here asserts a time.

#include "store/datafolder.h"
#include "store/linefile.h"
#include "store/recordfile.h"
#include "store/recordstore.h"
#include "vocabulary/record.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ratioreporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

using namespace quorvex;

namespace {

constexpr int kRecordSize = 83285;
const QByteArray kRaceDay = "20150605";
const QByteArray kShortKey = "44070311";

// The n-th snapshot of the day (1-based): one minute after the previous one.
QByteArray snapshot(int n, char dataKind)
{
    const int minutes = 8 * 60 + (n - 1);
    const QByteArray hhmm = QByteArray::number(minutes / 60).rightJustified(2, '0')
                            + QByteArray::number(minutes % 60).rightJustified(2, '0');
    QByteArray line(kRecordSize - 2, ' ');
    line = OverwriteAt(line, "O6", 1);
    line[2] = dataKind;
    line = OverwriteAt(line, kRaceDay + kRaceDay + kShortKey + "0605" + hhmm, 4);
    return line;
}

struct SnapshotFile
{
    QTemporaryDir dir;
    DataFolder folder{dir.path()};
    QString path;

    // A file holding snapshots 1..n-1, as the store would have left it.
    explicit SnapshotFile(int n)
    {
        folder.ensureFolders();
        QDir().mkpath(folder.raceDayFolder(kRaceDay));
        path = folder.oddsFile(kRaceDay, kShortKey, "O6");
        restore(n);
    }

    void restore(int n)
    {
        QFile file(path);
        if (n == 1) {
            file.remove();
            return;
        }
        // Every measured store adds one line at the end: cutting it off again
        // restores the file.
        const qint64 expected = qint64(n - 1) * kRecordSize;
        if (file.size() > expected && file.resize(expected))
            return;
        QList<QByteArray> lines;
        for (int k = 1; k < n; ++k)
            lines.append(snapshot(k, '0'));
        lines::replace(path, lines::joined(lines));
    }
};

// Within the pre-post window, so every new minute is admitted.
const SnapshotAdmission kAdmission{kRaceDay, "1200", 10, 1000, false};

void storeSnapshot(benchmark::State &state)
{
    const int n = int(state.range(0));
    SnapshotFile file(n);
    RecordStore store(file.folder);
    const QByteArray record = snapshot(n, '1') + "\r\n";
    for (auto _ : state) {
        const SnapshotResult result = store.storeOddsSnapshot(record, kAdmission);
        state.PauseTiming();
        if (!result.stored())
            state.SkipWithError("snapshot not stored");
        file.restore(n);
        state.ResumeTiming();
    }
}

// The rewrite-whole-file way: load every line, add the new one, sort, save.
void loadSortSave(benchmark::State &state)
{
    const int n = int(state.range(0));
    SnapshotFile file(n);
    const QByteArray line = snapshot(n, '0');
    for (auto _ : state) {
        QList<QByteArray> lines = lines::load(file.path, line.size()).value_or(QList<QByteArray>());
        lines.append(line);
        lines::sort(lines);
        lines::replace(file.path, lines::joined(lines));
        state.PauseTiming();
        file.restore(n);
        state.ResumeTiming();
    }
}

BENCHMARK(storeSnapshot)->Arg(1)->Arg(2)->Arg(30)->Arg(60)->Arg(120)->Unit(benchmark::kMicrosecond);
BENCHMARK(loadSortSave)->Arg(1)->Arg(120)->Unit(benchmark::kMicrosecond);

void printRatio(const quorvex::bench::RatioReporter &reporter, const char *label, const std::string &numerator,
                const std::string &denominator, const char *goal)
{
    const auto a = reporter.time(numerator);
    const auto b = reporter.time(denominator);
    if (!a || !b || *b <= 0) {
        std::printf("%s: not measured in this run\n", label);
        return;
    }
    std::printf("%s: %.2fx  (%s / %s; goal %s)\n", label, *a / *b,
                numerator.c_str(), denominator.c_str(), goal);
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    quorvex::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n");
    printRatio(reporter, "120th snapshot against the 1st", "storeSnapshot/120", "storeSnapshot/1",
               "<= 2x");
    printRatio(reporter, "load-sort-save against the store, 120th", "loadSortSave/120",
               "storeSnapshot/120", ">= 20x");
    return 0;
}
