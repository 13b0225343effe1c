// One scheduled odds fetch of every race of a three-venue day late in the day
// (trifecta fetched, every race with a morning's snapshots already stored),
// per race, against only reading the same records from the data service, and
// against reading them and appending each snapshot the fetch stores with one
// write and one data sync (the floor of a durable append), in the same run.
// Prints the ratios. Not a test: nothing here asserts a time.
//
// The day comes from quorvex-sim; the store is brought to the moment before
// the measured fetch by running the automatic schedule on a stepped clock.

#include "acquisition/fetcher.h"
#include "acquisition/importer.h"
#include "acquisition/raceviewday.h"
#include "acquisition/schedule.h"
#include "acquisition/scheduler.h"
#include "raceview/raceview.h"
#include "service/feedservice.h"
#include "shell/clock.h"
#include "shell/errorlog.h"
#include "shell/tinigt.h"
#include "store/datafolder.h"
#include "store/recordfile.h"
#include "store/recordstore.h"
#include "vocabulary/recordlayout.h"
#include "vocabulary/record.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "ratioreporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <map>
#include <memory>

using namespace quorvex;

namespace {

const char *const kDay = "20150605";

class DayAtTheFetch
{
public:
    DayAtTheFetch()
    {
        feed = dir.filePath(QStringLiteral("feed"));
        home = dir.filePath(QStringLiteral("home"));
        QProcess sim;
        sim.start(QStringLiteral(QUORVEX_SIM),
                  {QStringLiteral("--out"), feed, QStringLiteral("--day"), QStringLiteral("2015-06-05"),
                   QStringLiteral("--seed"), QStringLiteral("11"), QStringLiteral("--venues"),
                   QStringLiteral("44,45,30"), QStringLiteral("--races"), QStringLiteral("10")});
        if (!sim.waitForFinished(300000) || sim.exitCode() != 0)
            throw std::runtime_error("quorvex-sim failed");

        link = openFeedService(feed, clock);
        link->NVInit(QStringLiteral("QUORVEX1"));
        folder.ensureFolders();
        fetcher = std::make_unique<Fetcher>(*link, store, settings, log, day, sink, cancel);

        CancelFlag importCancel;
        ImportObserver quiet;
        clock.set(QDateTime(QDate(2015, 6, 5), QTime(8, 0)));
        SetupImport import(*link, store, settings, importCancel, quiet);
        for (auto state = import.start(clock.now().addDays(-2)); state == SetupImport::State::Downloading;)
            state = import.pollDownload();

        view.LoadDay(DataFolder::dayName(kDay));
        // The last scheduled time before the day's first post: every race is listed.
        QByteArray firstPost = "9999";
        for (const QByteArray &race : day.races())
            firstPost = std::min(firstPost, field(race, 874, 4).toByteArray());
        QTime at(9, 15);
        while (at.addSecs(600) < QTime(fieldInt(firstPost, 1, 2), fieldInt(firstPost, 3, 2)))
            at = at.addSecs(600);
        fetchAt = QDateTime(QDate(2015, 6, 5), at);

        // The morning's fetches, as the collector runs them.
        clock.set(QDateTime(QDate(2015, 6, 5), QTime(9, 0)));
        FetchScheduler scheduler(settings, day, *fetcher, sink);
        scheduler.tick(clock.now());
        scheduler.dayLoaded(clock.now());
        for (QDateTime next = scheduler.nextEvent(clock.now()); next.isValid() && next < fetchAt;
             next = scheduler.nextEvent(clock.now())) {
            clock.set(next);
            scheduler.tick(next);
        }
        clock.set(fetchAt);
        entries = buildOddsFetchList(fetchAt, day.races());

        QDirIterator it(folder.raceDayFolder(kDay), QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            sizes[path] = QFileInfo(path).size();
        }

        // What the measured fetch appends, file by file, for the floor.
        fetcher->fetchOdds(entries);
        QDirIterator grown(folder.raceDayFolder(kDay), QDir::Files);
        while (grown.hasNext()) {
            const QString path = grown.next();
            const auto known = sizes.find(path);
            const qint64 from = known == sizes.end() ? 0 : known->second;
            QFile file(path);
            if (file.open(QIODevice::ReadOnly) && file.size() > from && file.seek(from))
                appended[path] = file.readAll();
        }
        restore();
    }

    // Back to the files as they stood before the measured fetch. The fetch
    // only appends new snapshots, so cutting each file to its size undoes it.
    void restore()
    {
        QDirIterator it(folder.raceDayFolder(kDay), QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            const auto known = sizes.find(path);
            if (known == sizes.end())
                QFile::remove(path);
            else
                QFile::resize(path, known->second);
        }
        // The cut files on the disk before the timing resumes: neither the
        // fetch's sync nor the floor's pays for this scaffolding.
        ::sync();
    }

    // A running collector's store knows the times of every file it has
    // written: after a restore, let it read them again (outside the timing)
    // by offering it each file's newest snapshot, which it skips as a minute
    // already stored. The snapshot is offered as the service sends it (data
    // kind "1"): a stored line's "0" would be skipped before the file is
    // looked at, and nothing would be learnt. It is offered in a batch, as
    // the collector's fetches look at the files.
    void prime()
    {
        StoreBatch batch(store);
        SnapshotAdmission again;
        again.loadedRaceDay = kDay;
        QDirIterator it(folder.raceDayFolder(kDay), QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString suffix = QFileInfo(path).suffix();
            const int size = recordSizeOf(suffix.mid(2).toLatin1());
            if (const auto file = RecordFile::open(path, size); file && file->count() > 0) {
                QByteArray newest = file->record(file->count() - 1);
                newest[2] = '1';
                store.storeOddsSnapshot(newest, again);
            }
        }
        batch.commit();
    }

    QTemporaryDir dir;
    QString feed;
    QString home;
    FixedClock clock{QDateTime(QDate(2015, 6, 5), QTime(8, 0))};
    std::unique_ptr<NvLink> link;
    DataFolder folder{dir.filePath(QStringLiteral("home"))};
    RecordStore store{folder};
    TIniGT settings{TIniGT::pathIn(dir.filePath(QStringLiteral("home")))};
    ErrorLog log{dir.filePath(QStringLiteral("home")), clock};
    RaceView view{dir.filePath(QStringLiteral("home")), clock};
    RaceViewDay day{view};
    AcquisitionSink sink;
    CancelFlag cancel;
    std::unique_ptr<Fetcher> fetcher;
    QDateTime fetchAt;
    QByteArrayList entries;
    std::map<QString, qint64> sizes;
    std::map<QString, QByteArray> appended;
};

DayAtTheFetch &theDay()
{
    static DayAtTheFetch day;
    return day;
}

void scheduledFetch(benchmark::State &state)
{
    DayAtTheFetch &d = theDay();
    qint64 bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        d.restore();
        d.prime();
        state.ResumeTiming();
        d.fetcher->fetchOdds(d.entries);
        state.PauseTiming();
        for (const auto &[path, size] : d.sizes)
            bytes += QFileInfo(path).size() - size;
        state.ResumeTiming();
    }
    state.counters["races"] = double(d.entries.size());
    state.counters["stored_bytes"] = benchmark::Counter(double(bytes), benchmark::Counter::kAvgIterations);
}

void readOnly(benchmark::State &state)
{
    DayAtTheFetch &d = theDay();
    int records = 0;
    for (auto _ : state) {
        for (const QByteArray &entry : std::as_const(d.entries)) {
            d.link->NVRTOpen(QStringLiteral("0B30"), QString::fromLatin1(entryRaceKey(entry)));
            QByteArray buffer;
            QString name;
            for (;;) {
                int size = 100000;
                const int code = d.link->NVRead(buffer, size, name);
                if (code == 0 || code < -3)
                    break;
                records += code > 0 ? 1 : 0;
            }
            d.link->NVClose();
        }
    }
    state.counters["races"] = double(d.entries.size());
    state.counters["records"] = benchmark::Counter(double(records), benchmark::Counter::kAvgIterations);
}

// The floor: the same reads, then each stored snapshot appended to its file
// with one write and one data sync.
void readAndAppend(benchmark::State &state)
{
    DayAtTheFetch &d = theDay();
    for (auto _ : state) {
        state.PauseTiming();
        d.restore();
        state.ResumeTiming();
        for (const QByteArray &entry : std::as_const(d.entries)) {
            d.link->NVRTOpen(QStringLiteral("0B30"), QString::fromLatin1(entryRaceKey(entry)));
            QByteArray buffer;
            QString name;
            for (;;) {
                int size = 100000;
                const int code = d.link->NVRead(buffer, size, name);
                if (code == 0 || code < -3)
                    break;
            }
            d.link->NVClose();
        }
        for (const auto &[path, bytes] : d.appended) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() || ::fdatasync(fd) != 0)
                state.SkipWithError("append failed");
            if (fd >= 0)
                ::close(fd);
        }
    }
    state.counters["files"] = double(d.appended.size());
}

BENCHMARK(scheduledFetch)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(readOnly)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(readAndAppend)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    theDay();
    quorvex::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto fetch = reporter.time("scheduledFetch/iterations:20");
    const auto read = reporter.time("readOnly/iterations:20");
    const auto floor = reporter.time("readAndAppend/iterations:20");
    const double races = double(theDay().entries.size());
    if (!fetch || !read || !floor || races == 0) {
        std::printf("fetch against read: not measured in this run\n");
        return 0;
    }
    std::printf("\n%d races at %s: fetch %.2f ms per race, read only %.2f ms per race: %.2fx\n", int(races),
                qPrintable(theDay().fetchAt.toString(QStringLiteral("HH:mm"))), *fetch / races,
                *read / races, *fetch / *read);
    std::printf("read and append each stored snapshot with one write (%d files): %.2f ms per race: fetch %.2fx\n",
                int(theDay().appended.size()), *floor / races, *fetch / *floor);
    return 0;
}
