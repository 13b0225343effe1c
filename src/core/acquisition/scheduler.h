#pragma once

#include "acquisition/acquisitionhost.h"
#include "acquisition/schedule.h"

#include <QByteArrayList>
#include <QDateTime>

#include <chrono>
#include <set>

namespace quorvex {

class Fetcher;
class TIniGT;

// The timers of the automatic fetching, kept in the clock's time so that an
// accelerated clock fires them at the same simulated moments:
//
//   odds      every second, once the automatic odds check has passed; fetches
//             at the seconds of the schedule
//   results   every AutoRdataGet minutes while today's race day is loaded
//   change    every 300 s while today's race day is loaded
//   hourly    every 3600 s from the first tick: re-arms results and the check
//   countdown every tick
//
// tick(now) processes the seconds after the previous tick up to `now`, so a
// late tick (a long fetch, an accelerated clock) still runs a scheduled second
// it passed over. When several moments of one timer have passed (a suspend, a
// clock jump forward), only the latest of them runs: the others would fetch
// the same data as of times gone by. How many were passed over goes to the
// status text and the error log. A tick arriving inside a fetch (the fetch
// yields) goes on from the last second processed; the service then refuses
// the second open, which the fetch reports.
class FetchScheduler final
{
public:
    static constexpr std::chrono::seconds kChangeInterval{300};
    static constexpr std::chrono::seconds kHourlyInterval{3600};

    FetchScheduler(const TIniGT &settings, LoadedDay &day, Fetcher &fetcher, AcquisitionSink &sink);
    Q_DISABLE_COPY_MOVE(FetchScheduler)

    // "ｵｯｽﾞ取得間隔": the schedule from Time/First, Time/Second and
    // Time/AutoRdataGet2.
    void rebuildSchedule();
    const QByteArrayList &schedule() const { return m_schedule; }

    // Loading a race day stops the results and change timers; the end of the
    // load arms them again when the day is today (and runs the automatic odds
    // check once if it is off).
    void dayLoadStarted();
    void dayLoaded(const QDateTime &now);

    // The automatic odds check ("ｵｯｽﾞ取得（自動）"): switches itself on and
    // enables the odds timer, or beeps, shows why and switches off. An odds
    // timer once enabled keeps running.
    bool runOddsCheck(const QDateTime &now);

    void tick(const QDateTime &now);

    // The first moment after `after` at which a timer may act; invalid when
    // none is running. A collector that drives its own clock steps from one to
    // the next.
    QDateTime nextEvent(const QDateTime &after) const;

    bool oddsTimerEnabled() const { return m_oddsTimer; }
    bool oddsCheckOn() const { return m_oddsCheck; }
    bool resultsTimerEnabled() const { return m_resultsNext.isValid(); }
    bool changeTimerEnabled() const { return m_changeNext.isValid(); }

private:
    // Fetch moments passed over during one tick, by timer.
    struct Skipped
    {
        int odds = 0;
        int results = 0;
        int changes = 0;
    };
    void second(const QDateTime &at, const QDateTime &until, Skipped &skipped);
    QDateTime nextOddsSecond(const QDateTime &after) const;
    void oddsTick(const QDateTime &at);
    void resultsTick(const QDateTime &at);
    void changeTick(const QDateTime &at);
    void hourlyTick(const QDateTime &at);
    bool today(const QDateTime &at) const;
    QByteArray firstPostTime() const;
    QByteArray lastPostTime() const;

    const TIniGT &m_settings;
    LoadedDay &m_day;
    Fetcher &m_fetcher;
    AcquisitionSink &m_sink;

    QByteArrayList m_schedule;
    std::set<int> m_scheduleSeconds; // seconds since midnight

    bool m_oddsTimer = false;
    bool m_oddsCheck = false;
    int m_resultsMinutes = 10;
    QDateTime m_resultsNext; // invalid: timer off
    QDateTime m_changeNext;
    QDateTime m_hourlyNext;
    QDateTime m_last; // the last second processed
};

} // namespace quorvex
