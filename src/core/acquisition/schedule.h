#pragma once

#include "acquisition/acquisitionhost.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

namespace quorvex {

// The rules of the automatic fetching as pure functions of "now", the setting
// values and the loaded race records. Clock times are texts (hhmm, hhmmss)
// compared as texts, as the race records carry them.

// The last scheduled odds fetch is the first one whose following minute lies
// after this bound.
inline constexpr char kLastScheduleBound[] = "2130";
// A race stays in the odds fetch list until this many minutes after its post.
inline constexpr int kOddsCoverAfterPostMinutes = 15;
// Results fetching stops after this time of day, or after the last post of
// the day plus kAfterLastPostMinutes when that is later (night meetings).
inline constexpr char kResultsUntil[] = "1800";
inline constexpr int kAfterLastPostMinutes = 60;
// The hourly re-arm of the automatic odds check acts only within these bounds
// (the upper one moves with the last post as for the results).
inline constexpr char kHourlyCheckFrom[] = "0800";
inline constexpr char kHourlyCheckUntil[] = "1800";
// How long before the first post results and change fetching begin, beyond the
// results interval (minutes).
inline constexpr int kResultsLeadMinutes = 30;
inline constexpr int kChangeLeadMinutes = 60;

// The odds fetch times of the day, each "hhmm00": `first` (hhmm), then every
// min(interval, closeToPost) minutes, up to and including the first time whose
// following minute is later than 21:30. A step below one minute counts as one.
QByteArrayList buildOddsSchedule(QByteArrayView first, int intervalMinutes, int closeToPostMinutes);

// "hhmm" and "hhmmss" of a moment.
QByteArray hhmm(const QDateTime &at);
QByteArray hhmmss(const QDateTime &at);

// The odds fetch list at `now`, in race list order: one 20-byte entry per race
// of `races` (race records, index = race list index) whose race number is at
// least 1 and whose post time plus 15 minutes has not been reached:
// race key (16) + index "%2d" + index "%2d". A race with a blank post time is
// never listed.
QByteArrayList buildOddsFetchList(const QDateTime &now, const QList<QByteArray> &races);

// Parts of an odds fetch list entry.
QByteArray entryRaceKey(QByteArrayView entry);
int entryRaceIndex(QByteArrayView entry);

// The end of the day's results window: the later of 18:00 and the last post
// time (blank: none) plus 60 minutes.
QByteArray resultsWindowEnd(QByteArrayView lastPostTime);
// Whether a results-timer tick at `nowHhmm` fetches: later than the first
// post time less (autoRdataGet + 30) minutes, and not later than the results
// window's end or, while some race of the day still lacks its results
// (`resultsOutstanding`), at any later time of the day. `firstPostTime` is
// the earliest post of the day, whatever the order of its venues.
bool resultsFetchDue(QByteArrayView nowHhmm, QByteArrayView firstPostTime, QByteArrayView lastPostTime,
                     int autoRdataGet, bool resultsOutstanding);
// Whether a change-timer tick fetches: later than the earliest post time less
// (autoRdataGet + 60) minutes; no upper bound in the day.
bool changeFetchDue(QByteArrayView nowHhmm, QByteArrayView firstPostTime, int autoRdataGet);
// Whether an hourly tick may switch the automatic odds check on: from 08:00
// to 18:00, or to the last post plus 60 minutes when that is later.
bool hourlyOddsCheckDue(QByteArrayView nowHhmm, QByteArrayView lastPostTime);

// The countdown label for the race shown: the time left to its post as
// hh:nn:ss (hours not wrapped), "発走済み" once the post has passed, and empty
// when the record names no valid post date and time.
QString countdownText(const QDateTime &now, QByteArrayView raceRecord);

// The end of a collected day: the last valid post time of `races` (race
// records; post-time changes included) plus kOddsCoverAfterPostMinutes, on the
// race day of that race; invalid when no race has one.
QDateTime collectEnd(const QList<QByteArray> &races);

// The collector's line for one fetch: clock time, fetch kind, race key or
// day, and what was stored or the error, tab-separated:
// "hh:mm:ss<TAB>odds<TAB>2015060544070311<TAB>stored 2 O1,O2 (read 7)".
QString fetchLogLine(const QDateTime &now, const FetchEvent &event);

// The automatic odds check: whether the odds timer may run for the loaded day.
enum class OddsCheck { Passed, NoRaceDay, NotToday, ProvisionalCard };
OddsCheck checkAutoOdds(bool dayLoaded, bool today, bool provisionalCard);
// The message shown (after a beep) when the check refuses; empty for Passed.
QString oddsCheckMessage(OddsCheck result);

// True when the loaded race day (yyyymmdd) is the date of `now`.
bool isRaceDayToday(QByteArrayView raceDay, const QDateTime &now);

} // namespace quorvex
