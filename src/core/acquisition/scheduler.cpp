/*
 * Drives the automatic fetching from the times passed to tick(), keeping each timer as its next
 * due moment (invalid means off) plus the odds flag. The odds schedule is kept twice: as hhmm00
 * texts and as a set of seconds since midnight, which is used for lookups. tick() walks forward
 * from the last processed second through nextEvent(). It hands each due moment to second(), which
 * runs the odds, results, change and hourly handlers; these ask the pure rules in schedule.h and
 * call the Fetcher. dayLoadStarted() switches the results and change timers off, and dayLoaded()
 * arms them again for today's day.
 */
#include "acquisition/scheduler.h"

#include "acquisition/fetcher.h"
#include "shell/tinigt.h"
#include "vocabulary/record.h"
#include "vocabulary/recordlayout.h"
#include "vocabulary/texthelpers.h"

namespace quorvex {

namespace {

QDateTime wholeSecond(const QDateTime &at)
{
    QDateTime truncated = at;
    truncated.setTime(QTime(at.time().hour(), at.time().minute(), at.time().second()));
    return truncated;
}

// For an hhmmss text: "093000" gives 9*3600 + 30*60 + 0 = 34200.
int secondOfDay(const QByteArray &hhmmss)
{
    return fieldInt(hhmmss, timetext::kHour) * 3600 + fieldInt(hhmmss, timetext::kMinute) * 60 + fieldInt(hhmmss, timetext::kSecond);
}

} // namespace

FetchScheduler::FetchScheduler(const TIniGT &settings, LoadedDay &day, Fetcher &fetcher, AcquisitionSink &sink)
    : m_settings(settings), m_day(day), m_fetcher(fetcher), m_sink(sink)
{
    // Builds the schedule at once, so nextEvent() already knows the odds seconds when the odds
    // timer is first enabled.
    rebuildSchedule();
}

void FetchScheduler::rebuildSchedule()
{
    QByteArray first = m_settings.read(kTimeFirstSchedule).toLatin1();
    // A first time that is not a clock time, or whose hour lies outside the allowed hour range,
    // falls back to the setting's default.
    if (!isClockTime(first) || fieldInt(first, timetext::kHour) < kTimeFirstHourMin || fieldInt(first, timetext::kHour) > kTimeFirstHourMax)
        first = kTimeFirstSchedule.defaultValue;
    const int second = snapshotSpacing(m_settings.read(kTimeSecond));
    const int closeToPost = m_settings.readInRange(kAutoRdataGet2Schedule);
    m_schedule = buildOddsSchedule(first, second, closeToPost);
    m_scheduleSeconds.clear();
    // Seconds are kept in a set so that second() can test membership and nextOddsSecond() can
    // search in order.
    for (const QByteArray &at : std::as_const(m_schedule)) {
        // Times past midnight ("2410") can never equal a clock time.
        if (fieldInt(at, timetext::kHour) < 24)
            m_scheduleSeconds.insert(secondOfDay(at));
    }
}

void FetchScheduler::dayLoadStarted()
{
    // Invalid moments switch both timers off, so resultsTimerEnabled() and changeTimerEnabled()
    // report false until dayLoaded() arms them again.
    m_resultsNext = {};
    m_changeNext = {};
}

void FetchScheduler::dayLoaded(const QDateTime &now)
{
    // The interval is read before the today test, so hourlyTick() re-arms with the current value
    // even for a day loaded on another date.
    m_resultsMinutes = m_settings.readInRange(kAutoRdataGet);
    const QDateTime at = wholeSecond(now);
    if (!today(at))
        return;
    // At least one minute: a setting of 10 puts the next results tick 600 s after load, and a
    // setting of 0 becomes 60 s.
    m_resultsNext = at.addSecs(qint64(std::max(1, m_resultsMinutes)) * 60);
    if (!m_oddsCheck)
        runOddsCheck(at);
    m_changeNext = at.addSecs(kChangeInterval.count());
}

bool FetchScheduler::runOddsCheck(const QDateTime &now)
{
    // The check switches itself on before testing and switches off again when refused, after the
    // beep and the message.
    m_oddsCheck = true;
    const OddsCheck result = checkAutoOdds(!m_day.raceDay().isEmpty(), today(now), m_day.hasProvisionalCard());
    if (result != OddsCheck::Passed) {
        m_sink.beep();
        m_sink.message(oddsCheckMessage(result));
        m_oddsCheck = false;
        return false;
    }
    // Nothing in this file clears m_oddsTimer, so the odds timer stays enabled once set here.
    m_oddsTimer = true;
    return true;
}

void FetchScheduler::tick(const QDateTime &now)
{
    const QDateTime target = wholeSecond(now);
    if (!m_last.isValid()) {
        // On the first tick m_last is set one second back, so the current second itself is
        // processed; the hourly timer counts from this tick.
        m_last = target.addSecs(-1);
        m_hourlyNext = target.addSecs(kHourlyInterval.count());
    } else if (target < m_last) {
        // The clock was set back: every running timer starts its interval anew.
        m_last = target.addSecs(-1);
        m_hourlyNext = target.addSecs(kHourlyInterval.count());
        // Timers that were off stay off; only running ones restart.
        if (m_resultsNext.isValid())
            m_resultsNext = target.addSecs(qint64(std::max(1, m_resultsMinutes)) * 60);
        if (m_changeNext.isValid())
            m_changeNext = target.addSecs(kChangeInterval.count());
    }
    // Step from one due second to the next. A tick arriving from inside a
    // fetch moves m_last on, and this loop then resumes after it.
    Skipped skipped;
    // If m_last is 10:00:00, the target is 10:00:03 and an odds second is 10:00:02, the loop
    // processes 10:00:02 and then stops with m_last at 10:00:03.
    for (;;) {
        const QDateTime next = nextEvent(m_last);
        if (!next.isValid() || next > target) {
            // A tick from inside a fetch may already have moved m_last past this target; m_last is
            // never moved back.
            if (m_last < target)
                m_last = target;
            break;
        }
        m_last = next;
        second(next, target, skipped);
    }
    // The status line is written once per tick, carrying the three skipped counts.
    if (skipped.odds + skipped.results + skipped.changes > 0) {
        m_fetcher.logStatus(QStringLiteral("時刻が飛んだため定時取得を省略しました（オッズ%1回、結果%2回、変更情報%3回）")
                                .arg(skipped.odds)
                                .arg(skipped.results)
                                .arg(skipped.changes));
    }

    const int shown = m_day.shownRace();
    const QList<QByteArray> races = m_day.races();
    // A shown index outside the race list, such as -1, clears the countdown.
    m_sink.countdown(shown >= 0 && shown < races.size() ? countdownText(now, races.at(shown)) : QString());
}

QDateTime FetchScheduler::nextEvent(const QDateTime &after) const
{
    QDateTime next;
    auto consider = [&next](const QDateTime &at) {
        if (at.isValid() && (!next.isValid() || at < next))
            next = at;
    };
    // Each due moment is raised to at least one second after `after`, so an overdue timer counts
    // as due at the very next second.
    const QDateTime from = wholeSecond(after).addSecs(1);
    consider(m_resultsNext.isValid() ? std::max(m_resultsNext, from) : QDateTime());
    consider(m_changeNext.isValid() ? std::max(m_changeNext, from) : QDateTime());
    consider(m_hourlyNext.isValid() ? std::max(m_hourlyNext, from) : QDateTime());
    if (m_oddsTimer)
        consider(nextOddsSecond(after));
    return next;
}

QDateTime FetchScheduler::nextOddsSecond(const QDateTime &after) const
{
    if (m_scheduleSeconds.empty())
        return {};
    const QDateTime from = wholeSecond(after).addSecs(1);
    // lower_bound finds the first schedule second at or after `from`; if none is left today, the
    // result wraps to the earliest schedule second of the next day. For example, with seconds
    // {36000, 37800} and `after` at 10:30:00, `from` is 37801, nothing matches, and the result is
    // tomorrow at 10:00:00.
    const int fromSecond = from.time().msecsSinceStartOfDay() / 1000;
    const auto it = m_scheduleSeconds.lower_bound(fromSecond);
    const QDateTime midnight(from.date(), QTime(0, 0));
    return it != m_scheduleSeconds.end() ? midnight.addSecs(*it)
                                         : midnight.addDays(1).addSecs(*m_scheduleSeconds.begin());
}

// Runs the timers due at `at`; a timer due again before `until` (the moment
// the tick was for) is passed over this time and counted.
void FetchScheduler::second(const QDateTime &at, const QDateTime &until, Skipped &skipped)
{
    // If a suspend spans the 10:00 and 10:30 schedule seconds, the 10:00 second sees the next one
    // at or before `until` and is counted; only the 10:30 second fetches.
    if (m_oddsTimer && m_scheduleSeconds.count(at.time().msecsSinceStartOfDay() / 1000)) {
        const QDateTime again = nextOddsSecond(at);
        if (again.isValid() && again <= until)
            ++skipped.odds;
        else
            oddsTick(at);
    }
    if (m_resultsNext.isValid() && at >= m_resultsNext) {
        // The next due time is set from `at` before deciding, so a run whose successor still falls
        // inside this tick is counted as skipped, not run.
        m_resultsNext = at.addSecs(qint64(std::max(1, m_resultsMinutes)) * 60);
        if (m_resultsNext <= until)
            ++skipped.results;
        else
            resultsTick(at);
    }
    if (m_changeNext.isValid() && at >= m_changeNext) {
        m_changeNext = at.addSecs(kChangeInterval.count());
        if (m_changeNext <= until)
            ++skipped.changes;
        else
            changeTick(at);
    }
    if (m_hourlyNext.isValid() && at >= m_hourlyNext) {
        m_hourlyNext = at.addSecs(kHourlyInterval.count());
        // The re-arm fetches nothing itself: passed over, it is not counted.
        if (m_hourlyNext > until)
            hourlyTick(at);
    }
}

void FetchScheduler::oddsTick(const QDateTime &at)
{
    // No fetch is made when no day is loaded, while the day is busy, or when no race is left in
    // the fetch list.
    if (m_day.raceDay().isEmpty() || m_day.busy())
        return;
    const QByteArrayList list = buildOddsFetchList(at, m_day.races());
    if (!list.isEmpty())
        m_fetcher.fetchOdds(list);
}

void FetchScheduler::resultsTick(const QDateTime &at)
{
    // Results count as outstanding while the day's results are not complete, which lifts the upper
    // time bound.
    if (resultsFetchDue(hhmm(at), firstPostTime(), lastPostTime(), m_settings.readInRange(kAutoRdataGet),
                        !m_day.resultsComplete()))
        m_fetcher.fetchResults(true);
}

void FetchScheduler::changeTick(const QDateTime &at)
{
    if (changeFetchDue(hhmm(at), firstPostTime(), m_settings.readInRange(kAutoRdataGet)))
        m_fetcher.fetchChanges();
}

void FetchScheduler::hourlyTick(const QDateTime &at)
{
    if (!today(at))
        return;
    // Re-arms the results timer only when it is off, for example after a day that was not today
    // was loaded and the date has since turned to that day.
    if (!m_resultsNext.isValid())
        m_resultsNext = at.addSecs(qint64(std::max(1, m_resultsMinutes)) * 60);
    if (hourlyOddsCheckDue(hhmm(at), lastPostTime()) && !m_oddsCheck)
        runOddsCheck(at);
}

bool FetchScheduler::today(const QDateTime &at) const
{
    const QByteArray raceDay = m_day.raceDay();
    // Without a loaded race day nothing is today.
    return !raceDay.isEmpty() && isRaceDayToday(raceDay, at);
}

// The earliest valid post time of the loaded races, changes applied: the
// venues of a day run at different hours, and the file's first race may be a
// night venue's.
QByteArray FetchScheduler::firstPostTime() const
{
    QByteArray first;
    for (const QByteArray &race : m_day.races()) {
        const QByteArrayView post = field(race, ra::kPostTime);
        // Fixed-width hhmm texts sort like times, so text comparison finds the earliest; "0000" is
        // passed over.
        if (isClockTime(post) && post != "0000" && (first.isEmpty() || post < first))
            first = post.toByteArray();
    }
    return first;
}

// The latest valid post time of the loaded races, changes applied.
QByteArray FetchScheduler::lastPostTime() const
{
    // Starting empty, any valid clock time compares greater, so the first one found is taken.
    QByteArray last;
    for (const QByteArray &race : m_day.races()) {
        const QByteArray post = field(race, ra::kPostTime).toByteArray();
        if (isClockTime(post) && post > last)
            last = post;
    }
    return last;
}

} // namespace quorvex
