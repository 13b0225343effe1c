/*
 * Runs one race day without window timers: start() checks that the loaded day is the clock's date
 * and has a valid end, then builds the FetchScheduler and ticks it once. run() then loops, waiting
 * through the given Wait until the scheduler's next event or the end, whichever comes first, and
 * ticks there. The end is recomputed on each pass because applied changes can move post times.
 */
#include "acquisition/collector.h"

#include "acquisition/fetcher.h"
#include "acquisition/schedule.h"
#include "shell/clock.h"

namespace quorvex {

Collector::Collector(const Clock &clock, const TIniGT &settings, LoadedDay &day, Fetcher &fetcher,
                     AcquisitionSink &sink, Wait wait)
    : m_clock(clock), m_settings(settings), m_day(day), m_fetcher(fetcher), m_sink(sink), m_wait(std::move(wait))
{
}

Collector::Start Collector::start()
{
    if (!isRaceDayToday(m_day.raceDay(), m_clock.now()))
        return Start::NotToday;
    if (!end().isValid())
        return Start::NoPostTime;
    m_scheduler.emplace(m_settings, m_day, m_fetcher, m_sink);
    m_scheduler->dayLoaded(m_clock.now());
    if (!m_scheduler->oddsTimerEnabled())
        return Start::OddsRefused;
    m_scheduler->tick(m_clock.now());
    return Start::Started;
}

QDateTime Collector::end() const
{
    return collectEnd(m_day.races());
}

bool Collector::run()
{
    if (!m_scheduler || !m_scheduler->oddsTimerEnabled())
        return false;
    for (;;) {
        const QDateTime end = this->end();
        const QDateTime now = m_clock.now();
        if (m_stop || !end.isValid() || now >= end)
            break;
        const QDateTime next = m_scheduler->nextEvent(now);
        // With no next event, the wait goes straight to the end.
        const QDateTime target = next.isValid() ? std::min(next, end) : end;
        m_wait(now, target);
        // Checked again after the wait, so a stop() during it skips the tick.
        if (m_stop)
            break;
        m_scheduler->tick(m_clock.now());
    }
    const bool completed = !m_stop;
    if (completed)
        m_fetcher.fetchResults(true);
    m_fetcher.syncStored();
    return completed;
}

} // namespace quorvex
