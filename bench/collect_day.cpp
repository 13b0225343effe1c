// A whole simulated race day collected headless, as `quorvex-cli import` and
// `quorvex-cli collect --speed max` run it (the core driven directly, on a
// stepped clock), against the floor of reading the day's real-time feed bytes
// once and writing the stored bytes once. Prints ratios measured in this run;
// asserts nothing.
//
//   bench_collect_day [--seed N] [--day YYYY-MM-DD] [--venues N (that day only)]
//
// Bytes written are counted twice: by the store (whole files saved and lines
// appended, RecordStore::bytesWritten) and by the kernel (write_bytes of
// /proc/self/io: what this process sent towards the disk, settings and error
// log included).

#include "acquisition/fetcher.h"
#include "acquisition/importer.h"
#include "acquisition/raceviewday.h"
#include "acquisition/schedule.h"
#include "acquisition/scheduler.h"
#include "raceview/raceview.h"
#include "service/feedservice.h"
#include "shell/clock.h"
#include "shell/errorlog.h"
#include "shell/localzone.h"
#include "shell/tinigt.h"
#include "store/datafolder.h"
#include "store/recordstore.h"
#include "vocabulary/record.h"
#include "vocabulary/recordlayout.h"
#include "vocabulary/texthelpers.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>

using namespace quorvex;

namespace {

struct ProcIo
{
    qint64 readBytes = 0;  // from the disk
    qint64 writeBytes = 0; // towards the disk (pages dirtied)
    qint64 readCalls = 0;  // rchar: every byte read() returned, the page cache included
};

ProcIo procIo()
{
    ProcIo io;
    QFile file(QStringLiteral("/proc/self/io"));
    if (!file.open(QIODevice::ReadOnly))
        return io;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("read_bytes:"))
            io.readBytes = line.mid(11).trimmed().toLongLong();
        else if (line.startsWith("write_bytes:"))
            io.writeBytes = line.mid(12).trimmed().toLongLong();
        else if (line.startsWith("rchar:"))
            io.readCalls = line.mid(6).trimmed().toLongLong();
    }
    return io;
}

// User and system time of this process so far, in seconds.
double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Pages this process has faulted in so far.
qint64 pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

qint64 peakMemoryKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The record files of a base folder (Data and CHG) and their total size.
QStringList recordFiles(const QString &home)
{
    QStringList files;
    for (const char *folder : {"Data", "CHG"}) {
        QDirIterator it(home + QLatin1Char('/') + QLatin1String(folder), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    return files;
}

qint64 totalSize(const QStringList &files)
{
    qint64 total = 0;
    for (const QString &file : files)
        total += QFileInfo(file).size();
    return total;
}

struct DayFigures
{
    int races = 0;
    int fetches = 0;
    double importSeconds = 0;
    qint64 importStoreBytes = 0;
    qint64 importKernelBytes = 0;
    qint64 importStored = 0;
    double collectSeconds = 0;
    double collectCpuSeconds = 0; // of which on the processor (the rest waits for the disk)
    qint64 collectFaults = 0;
    qint64 collectStoreBytes = 0;
    qint64 collectKernelBytes = 0;
    qint64 collectKernelRead = 0;
    qint64 collectBytesRead = 0;
    qint64 stored = 0;        // the day's record files after the collect
    double floorSeconds = 0;  // read the real-time feed once + write the stored bytes once
    double floorReadSeconds = 0;
    qint64 feedBytes = 0;
    qint64 peakKb = 0;
};

class CountingSink final : public AcquisitionSink
{
public:
    void fetched(const FetchEvent &event) override
    {
        ++fetches;
        if (!event.error.isEmpty())
            ++errors;
    }
    int fetches = 0;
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

// Reads every real-time feed file once, whole.
qint64 readFeedOnce(const QString &feed)
{
    qint64 bytes = 0;
    QDirIterator it(feed + QStringLiteral("/realtime"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll().size();
    }
    return bytes;
}

// Writes each stored file's bytes once into a scratch folder, one write and
// one data sync per file (each file as durable as the store keeps it).
void writeStoredOnce(const QStringList &files, const QString &scratch)
{
    int n = 0;
    for (const QString &path : files) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = in.readAll();
        const QByteArray out = QFile::encodeName(scratch + QStringLiteral("/f%1").arg(n++));
        const int fd = ::open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() || ::fdatasync(fd) != 0)
            throw std::runtime_error("floor write failed");
        ::close(fd);
    }
}

DayFigures collectDay(const QString &dayText, const QString &seed, const QString &venues)
{
    QTemporaryDir dir;
    const QString feed = dir.filePath(QStringLiteral("feed"));
    const QString home = dir.filePath(QStringLiteral("home"));
    const QDate date = QDate::fromString(dayText, Qt::ISODate);
    runSim(feed, dayText, seed, venues);
    // The feed as the data service leaves it over the night: on the disk, not
    // waiting in the page cache for the collector's first sync to flush it.
    ::sync();

    DayFigures f;
    FixedClock clock(QDateTime(date, QTime(8, 0)));
    DataFolder folder(home);
    folder.ensureFolders();
    TIniGT settings(TIniGT::pathIn(home));
    RecordStore store(folder);
    ErrorLog log(home, clock);
    RaceView view(home, clock);
    RaceViewDay day(view);
    CountingSink sink;
    CancelFlag cancel;
    std::unique_ptr<NvLink> link = openFeedService(feed, clock);
    if (!link)
        throw std::runtime_error("no feed service");
    link->NVInit(QStringLiteral("QUORVEX1"));

    // The import at 08:00, from a week before (the import window's default).
    {
        ImportObserver quiet;
        SetupImport import(*link, store, settings, cancel, quiet);
        const ProcIo before = procIo();
        QElapsedTimer timer;
        timer.start();
        for (auto state = import.start(clock.now().addDays(-7)); state == SetupImport::State::Downloading;)
            state = import.pollDownload();
        f.importSeconds = timer.nsecsElapsed() / 1e9;
        f.importKernelBytes = procIo().writeBytes - before.writeBytes;
        f.importStoreBytes = store.bytesWritten();
        f.importStored = totalSize(recordFiles(home));
    }

    // The collector from 08:30 to the last post + 15 minutes, then the last
    // results once more.
    clock.set(QDateTime(date, QTime(8, 30)));
    const qint64 storeBefore = store.bytesWritten();
    const ProcIo before = procIo();
    const double cpuBefore = processorSeconds();
    const qint64 faultsBefore = pageFaults();
    QElapsedTimer timer;
    timer.start();
    view.BuildDayList();
    view.LoadDay(DataFolder::dayName(date.toString(QStringLiteral("yyyyMMdd")).toLatin1()));
    f.races = view.racesLoaded();
    store.setSyncWindow(kCollectSyncWindow); // as the CLI's collect
    Fetcher fetcher(*link, store, settings, log, day, sink, cancel);
    FetchScheduler scheduler(settings, day, fetcher, sink);
    scheduler.dayLoaded(clock.now());
    scheduler.tick(clock.now());
    const QDateTime end = collectEnd(day.races());
    while (end.isValid() && clock.now() < end) {
        const QDateTime next = scheduler.nextEvent(clock.now());
        clock.set(next.isValid() ? std::min(next, end) : end);
        scheduler.tick(clock.now());
    }
    fetcher.fetchResults(true);
    if (!fetcher.syncStored())
        ++sink.errors;
    f.collectSeconds = timer.nsecsElapsed() / 1e9;
    f.collectCpuSeconds = processorSeconds() - cpuBefore;
    f.collectFaults = pageFaults() - faultsBefore;
    const ProcIo after = procIo();
    f.collectKernelBytes = after.writeBytes - before.writeBytes;
    f.collectKernelRead = after.readBytes - before.readBytes;
    f.collectBytesRead = after.readCalls - before.readCalls;
    f.collectStoreBytes = store.bytesWritten() - storeBefore;
    f.fetches = sink.fetches;
    const QStringList files = recordFiles(home);
    f.stored = totalSize(files);
    f.peakKb = peakMemoryKb();
    if (sink.errors > 0)
        std::fprintf(stderr, "collect: %d fetches reported errors\n", sink.errors);

    // The floor, in the same run.
    const QString scratch = dir.filePath(QStringLiteral("floor"));
    QDir().mkpath(scratch);
    timer.restart();
    f.feedBytes = readFeedOnce(feed);
    f.floorReadSeconds = timer.nsecsElapsed() / 1e9;
    writeStoredOnce(files, scratch);
    f.floorSeconds = timer.nsecsElapsed() / 1e9;
    return f;
}

void print(const char *name, const DayFigures &f)
{
    std::printf("%s: %d races, %d fetches\n", name, f.races, f.fetches);
    std::printf("  import:  %.2f s, stored %lld B, store wrote %lld B (%.2fx), kernel write_bytes %lld B (%.2fx)\n",
                f.importSeconds, qlonglong(f.importStored), qlonglong(f.importStoreBytes),
                double(f.importStoreBytes) / double(f.importStored), qlonglong(f.importKernelBytes),
                double(f.importKernelBytes) / double(f.importStored));
    std::printf("  collect: %.2f s (%.2f s on the processor); floor %.3f s (read %lld B of feed in %.3f s + write "
                "%lld B once): %.2fx\n",
                f.collectSeconds, f.collectCpuSeconds, f.floorSeconds, qlonglong(f.feedBytes), f.floorReadSeconds,
                qlonglong(f.stored), f.collectSeconds / f.floorSeconds);
    std::printf("  collect: store wrote %lld B for %lld B stored: %.2fx; kernel write_bytes %lld B: %.2fx; "
                "read %lld B (rchar; from the disk %lld B); peak memory %lld KB; %lld page faults\n",
                qlonglong(f.collectStoreBytes), qlonglong(f.stored), double(f.collectStoreBytes) / double(f.stored),
                qlonglong(f.collectKernelBytes), double(f.collectKernelBytes) / double(f.stored),
                qlonglong(f.collectBytesRead), qlonglong(f.collectKernelRead), qlonglong(f.peakKb),
                qlonglong(f.collectFaults));
}

} // namespace

int main(int argc, char **argv)
{
    readLocalTimeZoneOnce(); // as quorvex-cli does
    QCoreApplication app(argc, argv);
    QString seed = QStringLiteral("3");
    QString day = QStringLiteral("2026-12-12");
    QString only;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--seed"))
            seed = args[i + 1];
        else if (args[i] == QLatin1String("--day"))
            day = args[i + 1];
        else if (args[i] == QLatin1String("--venues"))
            only = args[i + 1];
    }
    try {
        if (!only.isEmpty()) {
            print(qPrintable(only + QStringLiteral(" venues")), collectDay(day, seed, only));
            return 0;
        }
        const DayFigures three = collectDay(day, seed, QStringLiteral("3"));
        print("three venues", three);
        const DayFigures one = collectDay(day, seed, QStringLiteral("1"));
        print("one venue", one);
        const DayFigures six = collectDay(day, seed, QStringLiteral("6"));
        print("six venues", six);
        const double timeRatio = six.collectSeconds / one.collectSeconds;
        const double bytesRatio = double(six.stored) / double(one.stored);
        std::printf("\none -> six venues: time %.2fx, stored bytes %.2fx: %.2f\n", timeRatio, bytesRatio,
                    timeRatio / bytesRatio);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_collect_day: %s\n", e.what());
        return 1;
    }
    return 0;
}
