#pragma once

// Scripted stand-ins for the data service, the loaded race day and the
// window, shared by the acquisition tests.

#include "acquisition/acquisitionhost.h"
#include "acquisition/fetcher.h"
#include "acquisition/nvlink.h"
#include "shell/clock.h"
#include "shell/errorlog.h"
#include "shell/tinigt.h"
#include "store/datafolder.h"
#include "store/recordstore.h"
#include "vocabulary/record.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <stdexcept>
#include <variant>

namespace quorvex::testing {

// One answer of NVRead: a record, or a result code (0, -1, -3, -402, ...), or
// an exception raised inside the service.
struct ReadStep
{
    QByteArray record;
    int code = 0;
    bool raise = false;

    static ReadStep rec(const QByteArray &r) { return {r, int(r.size()), false}; }
    static ReadStep result(int c) { return {{}, c, false}; }
    static ReadStep exception() { return {{}, 0, true}; }
};

// A service following a script: per real-time key (dataspec + key) the open
// code and the reads; for stored data the open answer, the downloads and the
// reads. Like the real service it refuses an open while a cycle is open
// (-202). Every call is written to `calls`.
class ScriptedNvLink final : public NvLink
{
public:
    struct Cycle
    {
        int openCode = 0;
        QList<ReadStep> reads; // 0 follows the last step
    };

    QHash<QString, Cycle> realtime; // "0B30 2015060544070301"
    // Stored data.
    int openCode = 0;
    int readCount = 0;
    int downloadCount = 0;
    QString lastStamp;
    QList<int> statusAnswers; // one per NVStatus call; the last repeats
    QList<ReadStep> storedReads;
    int setUiCode = 0;
    int closeCode = 0;

    // The script of the real-time cycle opened with dataSpec and key.
    Cycle &cycle(const char *dataSpec, const QByteArray &key)
    {
        return realtime[QString::fromLatin1(dataSpec) + QLatin1Char(' ') + QString::fromLatin1(key)];
    }

    QStringList calls;
    const Clock *clock = nullptr; // when set, real-time opens are stamped " @hh:mm:ss"
    std::function<void()> onRead; // called at every NVRead, before it answers

    int NVInit(const QString &) override { return 0; }
    int NVSetUIProperties() override
    {
        calls << QStringLiteral("NVSetUIProperties");
        return setUiCode;
    }
    int NVOpen(const QString &dataspec, const QString &fromTime, int option, int &reads, int &downloads,
               QString &stamp) override
    {
        calls << QStringLiteral("NVOpen %1 %2 %3").arg(dataspec, fromTime).arg(option);
        if (m_open)
            return -202;
        reads = readCount;
        downloads = downloadCount;
        stamp = lastStamp;
        if (openCode == 0) {
            m_open = true;
            m_reads = storedReads;
        }
        return openCode;
    }
    int NVStatus() override
    {
        calls << QStringLiteral("NVStatus");
        if (statusAnswers.isEmpty())
            return downloadCount;
        return statusAnswers.size() > 1 ? statusAnswers.takeFirst() : statusAnswers.first();
    }
    int NVRTOpen(const QString &dataspec, const QString &key) override
    {
        calls << QStringLiteral("NVRTOpen %1 %2").arg(dataspec, key)
                     + (clock ? clock->now().toString(QStringLiteral(" @HH:mm:ss")) : QString());
        if (m_open)
            return -202;
        const Cycle cycle = realtime.value(dataspec + QLatin1Char(' ') + key);
        if (cycle.openCode == 0) {
            m_open = true;
            m_reads = cycle.reads;
        }
        return cycle.openCode;
    }
    int NVRead(QByteArray &buffer, int &size, QString &fileName) override
    {
        calls << QStringLiteral("NVRead");
        if (onRead)
            onRead();
        if (!m_open)
            return -203;
        if (m_reads.isEmpty())
            return 0;
        const ReadStep step = m_reads.takeFirst();
        if (step.raise)
            throw std::runtime_error("service failure");
        if (!step.record.isEmpty()) {
            if (step.record.size() > size)
                return -403;
            buffer = step.record;
            size = int(step.record.size());
            fileName = QStringLiteral("scripted");
        }
        return step.code;
    }
    int NVCancel() override
    {
        calls << QStringLiteral("NVCancel");
        m_open = false;
        return 0;
    }
    int NVClose() override
    {
        calls << QStringLiteral("NVClose");
        m_open = false;
        return closeCode;
    }

    bool isOpen() const { return m_open; }
    int count(const QString &prefix) const
    {
        int n = 0;
        for (const QString &call : calls)
            n += call.startsWith(prefix) ? 1 : 0;
        return n;
    }

private:
    bool m_open = false;
    QList<ReadStep> m_reads;
};

// The loaded race day as plain data; records the operations triggered.
class FakeDay final : public LoadedDay
{
public:
    QByteArray day;
    QList<QByteArray> raceRecords;
    int shown = -1;
    bool provisional = false;
    bool computing = false;
    bool resultsIn = true; // every race has its payouts

    QList<int> reloaded;
    int refreshes = 0;
    QString refreshRefusal; // what refreshShownRace reports
    int resultReloads = 0;
    QList<QPair<int, QByteArray>> postTimes;

    QByteArray raceDay() const override { return day; }
    QList<QByteArray> races() const override { return raceRecords; }
    int shownRace() const override { return shown; }
    bool hasProvisionalCard() const override { return provisional; }
    bool busy() const override { return computing; }
    bool resultsComplete() const override { return resultsIn; }
    std::function<void(int)> onReload; // may throw, as a view that cannot read a record
    void reloadLatest(int raceIndex) override
    {
        reloaded << raceIndex;
        if (onReload)
            onReload(raceIndex);
    }
    QString refreshShownRace() override
    {
        ++refreshes;
        return refreshRefusal;
    }
    void reloadResults() override { ++resultReloads; }
    void applyPostTime(int raceIndex, const QByteArray &hhmm) override
    {
        postTimes << qMakePair(raceIndex, hhmm);
        raceRecords[raceIndex] = OverwriteAt(raceRecords[raceIndex], hhmm, 874);
    }
};

// The window: what it was told.
class RecordingSink final : public AcquisitionSink
{
public:
    QStringList statuses;
    int beeps = 0;
    QStringList messages;
    QStringList logged;
    QStringList countdowns;
    QList<FetchEvent> events;

    void status(const QString &text) override { statuses << text; }
    void beep() override { ++beeps; }
    void message(const QString &text) override { messages << text; }
    void countdown(const QString &text) override { countdowns << text; }
    void errorLogged(const QString &text) override { logged << text; }
    void fetched(const FetchEvent &event) override { events << event; }
};

// A fresh base folder at a fixed time and everything a fetch works with,
// over the scripted service and day.
struct FetchParts
{
    explicit FetchParts(const QDateTime &now) : clock(now) { folder.ensureFolders(); }

    QTemporaryDir dir;
    FixedClock clock;
    DataFolder folder{dir.path()};
    RecordStore store{folder};
    TIniGT settings{TIniGT::pathIn(dir.path())};
    ErrorLog log{dir.path(), clock};
    ScriptedNvLink link;
    FakeDay day;
    RecordingSink sink;
    CancelFlag cancel;
};

} // namespace quorvex::testing
