#pragma once

#include "acquisition/acquisitionhost.h"
#include "acquisition/scheduler.h"

#include <QDateTime>

#include <atomic>
#include <functional>
#include <optional>

namespace quorvex {

class Clock;
class Fetcher;
class TIniGT;

// The headless collection of one race day: the automatic fetching of the
// desktop program without its window timers. It arms the scheduler for the
// loaded day, then waits for the scheduler's next moment and ticks it there,
// until the last post of the day (changes applied) plus
// kOddsCoverAfterPostMinutes; then it fetches the results once more, since
// the last race's come in after its post, and syncs the stored snapshots.
//
// The clock and the way of waiting are given: the command line sleeps while a
// clock runs at some speed, or sets a clock of its own from one moment to the
// next; a test does the latter with a fixed clock, so a day runs at once.
class Collector final
{
public:
    // Passes the time from `now` to `target`, a later moment of the clock.
    using Wait = std::function<void(const QDateTime &now, const QDateTime &target)>;

    enum class Start {
        Started,
        NotToday,    // the loaded race day is not the clock's date
        NoPostTime,  // no race of the day has a valid post time
        OddsRefused, // the automatic odds check refused (the sink was told why)
    };

    // The snapshots that the store lets wait are synced by the store when
    // its window ends, and once more at the end of run().
    Collector(const Clock &clock, const TIniGT &settings, LoadedDay &day, Fetcher &fetcher, AcquisitionSink &sink,
              Wait wait);
    Q_DISABLE_COPY_MOVE(Collector)

    // Arms the fetching for the loaded day and runs the first tick, so that a
    // start exactly on a scheduled second fetches at that second.
    Start start();
    // The end of the collection as the loaded races stand now.
    QDateTime end() const;
    // Runs the day from a successful start to its end, or until stop(). Returns false
    // when it was stopped; a stopped collection skips the last results fetch
    // but still syncs what was stored.
    bool run();
    // Ends run() before its next tick. Safe to call from a signal handler.
    void stop() { m_stop = true; }

private:
    const Clock &m_clock;
    const TIniGT &m_settings;
    LoadedDay &m_day;
    Fetcher &m_fetcher;
    AcquisitionSink &m_sink;
    std::optional<FetchScheduler> m_scheduler; // made by a start that gets that far
    Wait m_wait;
    std::atomic<bool> m_stop = false;
};

} // namespace quorvex
