/*
 * Derives the real-time fetch timing from race records: the odds schedule and fetch list, the
 * windows in which results, changes and hourly odds checks are due, and the end of collection. It
 * also builds the log line, countdown and odds-check texts. Times are compared as fixed-width
 * digit strings, so string order matches clock order. A fetch-list entry holds the race key in
 * columns 1 to 16 and the race index in columns 17 and 18.
 */
#include "acquisition/schedule.h"

#include "vocabulary/texthelpers.h"
#include "vocabulary/record.h"
#include "vocabulary/recordlayout.h"

#include <algorithm>

namespace quorvex {

QByteArrayList buildOddsSchedule(QByteArrayView first, int intervalMinutes, int closeToPostMinutes)
{
    // A zero or negative step (a hand-edited settings file) would never reach
    // the bound.
    const int step = std::max(1, std::min(intervalMinutes, closeToPostMinutes));
    QByteArrayList schedule;
    if (isBlank(first))
        return schedule;
    // The first time is always listed, even past the bound. For example, a first time of "0930"
    // with step 5 gives "093000", "093500" and so on, ending with the first time whose next minute
    // passes kLastScheduleBound.
    for (int offset = 0;; offset += step) {
        schedule.append(AddMinutes(first, offset) + "00");
        if (AddMinutes(first, offset + 1) > QByteArrayView(kLastScheduleBound))
            break;
    }
    return schedule;
}

QByteArray hhmm(const QDateTime &at)
{
    return at.time().toString(QStringLiteral("HHmm")).toLatin1();
}

QByteArray hhmmss(const QDateTime &at)
{
    return at.time().toString(QStringLiteral("HHmmss")).toLatin1();
}

QByteArrayList buildOddsFetchList(const QDateTime &now, const QList<QByteArray> &races)
{
    // The now key (month-day, then HHmmss) is compared as a string with each race's limit, built
    // the same way. A race therefore stays listed until now reaches its post time plus
    // kOddsCoverAfterPostMinutes.
    const QByteArray nowKey = now.date().toString(QStringLiteral("MMdd")).toLatin1() + hhmmss(now);
    QByteArrayList list;
    for (int j = 0; j < races.size(); ++j) {
        const QByteArray &race = races.at(j);
        // A race without a valid post time is never listed.
        if (fieldInt(race, rec::kRaceNumber) < 1 || !isClockTime(field(race, ra::kPostTime)))
            continue;
        // A blank post time gives a limit of six characters, which sorts
        // before every now key: such a race is never fetched.
        const QByteArray limit = field(race, rec::kMonthDay).toByteArray()
                                 + AddMinutes(field(race, ra::kPostTime), kOddsCoverAfterPostMinutes) + "00";
        if (nowKey >= limit)
            continue;
        // The index is right-justified to two characters and written twice, so race index 3 gives
        // the race key followed by " 3 3". entryRaceIndex reads it back from columns 17 and 18.
        const QByteArray index = QByteArray::number(j).rightJustified(2, ' ');
        list.append(field(race, rec::kRaceKey).toByteArray() + index + index);
    }
    return list;
}

namespace fetchentry {
inline constexpr RecordField kRaceKey{1, 16};
inline constexpr RecordField kRaceIndex{17, 2};
} // namespace fetchentry

QByteArray entryRaceKey(QByteArrayView entry)
{
    return field(entry, fetchentry::kRaceKey).toByteArray();
}

int entryRaceIndex(QByteArrayView entry)
{
    return fieldInt(entry, fetchentry::kRaceIndex);
}

QByteArray resultsWindowEnd(QByteArrayView lastPostTime)
{
    const QByteArray afterLast = isBlank(lastPostTime) ? QByteArray()
                                                       : AddMinutes(lastPostTime, kAfterLastPostMinutes);
    // The window ends at the later of kResultsUntil and kAfterLastPostMinutes after the last post.
    // A blank last post time leaves kResultsUntil.
    return std::max(QByteArray(kResultsUntil), afterLast);
}

bool resultsFetchDue(QByteArrayView nowHhmm, QByteArrayView firstPostTime, QByteArrayView lastPostTime,
                     int autoRdataGet, bool resultsOutstanding)
{
    // Results are due from autoRdataGet plus kResultsLeadMinutes minutes before the first post, up
    // to the window end. Past the end, they remain due only while results are outstanding.
    return (resultsOutstanding || nowHhmm <= QByteArrayView(resultsWindowEnd(lastPostTime)))
           && nowHhmm > AddMinutes(firstPostTime, -(autoRdataGet + kResultsLeadMinutes));
}

bool changeFetchDue(QByteArrayView nowHhmm, QByteArrayView firstPostTime, int autoRdataGet)
{
    return nowHhmm > AddMinutes(firstPostTime, -(autoRdataGet + kChangeLeadMinutes));
}

bool hourlyOddsCheckDue(QByteArrayView nowHhmm, QByteArrayView lastPostTime)
{
    // As with the results window, the hourly check runs until the later of kHourlyCheckUntil and
    // kAfterLastPostMinutes after the last post.
    const QByteArray afterLast = isBlank(lastPostTime) ? QByteArray()
                                                       : AddMinutes(lastPostTime, kAfterLastPostMinutes);
    const QByteArray until = std::max(QByteArray(kHourlyCheckUntil), afterLast);
    return nowHhmm >= QByteArrayView(kHourlyCheckFrom) && nowHhmm <= QByteArrayView(until);
}

QDateTime collectEnd(const QList<QByteArray> &races)
{
    int last = -1;
    QDate date;
    for (const QByteArray &race : races) {
        const QByteArrayView post = field(race, ra::kPostTime);
        // Races without a clock time, or with "0000", are skipped. The date is taken from the last
        // race counted.
        if (!isClockTime(post) || post == "0000")
            continue;
        last = std::max(last, fieldInt(post, timetext::kHour) * 60 + fieldInt(post, timetext::kMinute));
        date = QDate::fromString(QString::fromLatin1(field(race, rec::kDate)), QStringLiteral("yyyyMMdd"));
    }
    if (last < 0 || !date.isValid())
        return {};
    // Example: a latest post of 16:25 gives 985 minutes, so the end is that day at 16:25 plus
    // kOddsCoverAfterPostMinutes.
    return QDateTime(date, QTime(0, 0)).addSecs(qint64(last + kOddsCoverAfterPostMinutes) * 60);
}

QString fetchLogLine(const QDateTime &now, const FetchEvent &event)
{
    // Indexed by int(event.kind), so the entries follow the values of FetchEvent::Kind.
    static const char *const kNames[] = {"odds", "results", "changes"};
    QString what;
    // An error takes precedence over the stored count. The read count is added in every case, and
    // the post-time change count only for change fetches.
    if (!event.error.isEmpty())
        what = QStringLiteral("エラー: ") + event.error;
    else if (event.stored > 0)
        what = QStringLiteral("stored %1 %2").arg(event.stored).arg(event.storedKinds.join(QLatin1Char(',')));
    else
        what = QStringLiteral("nothing new");
    what += QStringLiteral(" (read %1)").arg(event.read);
    if (event.kind == FetchEvent::Kind::Changes)
        what += QStringLiteral(" post times %1").arg(event.postTimesChanged);
    return now.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('\t') + QLatin1String(kNames[int(event.kind)])
           + QLatin1Char('\t') + QString::fromLatin1(event.key) + QLatin1Char('\t') + what;
}

QString countdownText(const QDateTime &now, QByteArrayView raceRecord)
{
    const QDate date(fieldInt(raceRecord, rec::kYear), fieldInt(raceRecord, rec::kMonth), fieldInt(raceRecord, rec::kDay));
    const QByteArrayView postTime = field(raceRecord, ra::kPostTime);
    const QTime time(fieldInt(postTime, timetext::kHour), fieldInt(postTime, timetext::kMinute));
    // An invalid date or time, or a blank post time, gives an empty countdown.
    if (!date.isValid() || !time.isValid() || isBlank(postTime))
        return {};
    const QDateTime post(date, time);
    const qint64 seconds = now.secsTo(post);
    if (seconds <= 0)
        return QStringLiteral("発走済み");
    // Example: 3725 seconds before the post shows 01:02:05. Hours are not wrapped at 24.
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

OddsCheck checkAutoOdds(bool dayLoaded, bool today, bool provisionalCard)
{
    // The checks run in order: a day that is not loaded is reported before a day that is not
    // today, and that before a provisional card.
    if (!dayLoaded)
        return OddsCheck::NoRaceDay;
    if (!today)
        return OddsCheck::NotToday;
    if (provisionalCard)
        return OddsCheck::ProvisionalCard;
    return OddsCheck::Passed;
}

QString oddsCheckMessage(OddsCheck result)
{
    switch (result) {
    case OddsCheck::Passed:
        return {};
    case OddsCheck::NoRaceDay:
        return QStringLiteral("ﾃﾞｰﾀを読み込んでください。");
    case OddsCheck::NotToday:
        return QStringLiteral("本日のﾃﾞｰﾀを読み込んでください。");
    case OddsCheck::ProvisionalCard:
        return QStringLiteral("出走表データが最新でありません。データ取得ボタンよりデータを取得してからオッズを取得してください。");
    }
    return {};
}

bool isRaceDayToday(QByteArrayView raceDay, const QDateTime &now)
{
    return raceDay == now.date().toString(QStringLiteral("yyyyMMdd")).toLatin1();
}

} // namespace quorvex
