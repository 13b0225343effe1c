// Showing one race: the header, the fixed race card columns, the stepper and
// "直前 ﾚｰｽ".

#include "raceview/raceview.h"

#include "raceview/raceview_p.h"
#include "shell/clock.h"
#include "vocabulary/codetables.h"
#include "vocabulary/texthelpers.h"

namespace quorvex {

using namespace raceview_detail;

namespace {

QByteArray rightAligned(int n, int width)
{
    return QByteArray::number(n).rightJustified(width, ' ');
}

// The going text of the header: both surfaces, or for the heavy-horse venues
// the track moisture, written as a hexadecimal number of tenths of a percent.
QByteArray goingText(QByteArrayView race)
{
    const QByteArrayView venue = venueOf(race);
    if (!isBaneiVenue(venue)) {
        return goingName(field(race, ra::kGoingTurf), GoingForm::Turf) + "\x81\x40"
               + goingName(field(race, ra::kGoingDirt), GoingForm::Dirt);
    }
    bool ok = false;
    const int tenths = field(race, ra::kMoisture).toByteArray().trimmed().toInt(&ok, 16);
    QByteArray moisture = toCp932(u"含水率(%):");
    if (ok)
        moisture += QByteArray::number(tenths / 10.0, 'f', 1);
    return moisture;
}

} // namespace

Notice RaceView::SelectRace(int index)
{
    if (index < 0 || index >= m_raceList.size())
        return {};
    const RaceSlot &slot = (*m_table)[index];
    if (fieldInt(slot.runners[0], se::kHorse) <= 0) {
        return {QString::number(toInt(raceNumberOf(slot.race)))
                + QStringLiteral("レースはデータが不十分です。")};
    }
    m_currentRace = index;
    buildHeader(index);
    buildSnapshotList();
    buildFixedCard(index);
    loadLatest(index);
    // No item is chosen yet, so no selected values are shown: a refused
    // default time leaves the selected side empty rather than showing the
    // values of an earlier choice.
    clearSelectedSide(index);
    const Notice notice = chooseDefaultTime();
    Q_EMIT raceShown(index);
    return notice;
}

Notice RaceView::StepRace(int position)
{
    return SelectRace(position);
}

Notice RaceView::NextRace(bool *selected)
{
    if (selected)
        *selected = false;
    if (m_dayName.trimmed().isEmpty() || m_raceList.isEmpty())
        return {};
    const QByteArray today = m_clock.now().date().toString(QStringLiteral("yyyyMMdd")).toLatin1();
    if (field((*m_table)[0].race, 12, 8) != today)
        return {};
    const QByteArray now = m_clock.now().time().toString(QStringLiteral("HHmm")).toLatin1();
    int best = 10000;
    int chosen = -1;
    for (int i = 0; i < m_raceList.size(); ++i) {
        const QByteArray post = field((*m_table)[i].race, 874, 4).toByteArray();
        if (post <= now)
            continue;
        const int difference = toInt(post) - toInt(now);
        if (difference < best) {
            best = difference;
            chosen = i;
        }
    }
    if (chosen < 0)
        return {};
    if (selected)
        *selected = true;
    return SelectRace(chosen);
}

void RaceView::buildHeader(int index)
{
    const QByteArray &race = (*m_table)[index].race;
    const QByteArrayView venue = venueOf(race);
    const int runners = runnersOf(race);
    const QByteArray wide = "\x81\x40"; // full-width space

    RaceHeader h;
    h.dateAndConditions = text(yearOf(race).toByteArray() + toCp932(u"年") + field(race, rec::kMonth).toByteArray()
                    + toCp932(u"月") + field(race, rec::kDay).toByteArray() + toCp932(u"日(")
                    + weekdayName(field(race, ra::kWeekday)) + ")" + venueName(venue, VenueForm::Padded)
                    + field(race, rec::kMeeting).toByteArray() + toCp932(u"回")
                    + field(race, rec::kMeetingDay).toByteArray() + toCp932(u"日")
                    + raceNumberOf(race).toByteArray() + "R   " + field(race, ra::kPostHour).toByteArray()
                    + "." + field(race, ra::kPostMinute).toByteArray() + toCp932(u"発走  ")
                    + weatherName(field(race, ra::kWeather)) + wide + goingText(race));

    const int running = fieldInt(race, ra::kRunningNumber);
    h.raceName = (running != 0 ? QStringLiteral("第%1回 ").arg(running) : QString())
               + text(field(race, ra::kRaceName));
    h.fieldAndDistance = text(rightAligned(runners, 2) + toCp932(u"頭[入線:") + NumberText(field(race, ra::kFinishers))
                    + toCp932(u"頭] ") + rightAligned(fieldInt(race, ra::kDistance), 4)
                    + toCp932(u"ﾒｰﾄﾙ ") + trackName(field(race, ra::kTrack)));
    h.classAndRestrictions = text(weightKindName(field(race, ra::kWeightRule)) + " " + gradeName(field(race, ra::kGrade)) + " "
                    + raceTypeName(field(race, ra::kRaceType)) + " " + field(race, ra::kConditionName).toByteArray() + " "
                    + regionalRestrictionName(venue, field(race, ra::kRestriction)));
    switch (fieldInt(race, ra::kTrack)) {
    case 0:
    case 23:
    case 24:
    case 26:
        h.trackColour = 0x6AA6AA;
        break;
    case 11:
        h.trackColour = bgr::Green;
        break;
    default:
        break; // the panel keeps its colour
    }
    h.venue = venueText(venue);
    h.raceNumber = text(NumberText(raceNumberOf(race)).trimmed());
    h.resultsRecorded = m_resultsRecorded ? QStringLiteral("成績記録済") : QStringLiteral("成績未記録");
    h.resultsRecordedColour = m_resultsRecorded ? bgr::Aqua : bgr::Yellow;
    m_header = h;
}

void RaceView::buildFixedCard(int index)
{
    const RaceSlot &slot = (*m_table)[index];
    const int runners = qBound(0, runnersOf(slot.race), kRunnerSlots);
    m_fixedCard.clear();
    for (int r = 0; r < runners; ++r) {
        const QByteArray &runner = slot.runners[r];
        const int horse = fieldInt(runner, se::kHorse);
        FixedCardRow row;
        row.bracket = text(field(runner, ra::kWeekday));
        row.horse = horse > 0 ? text(rightAligned(horse, 2)) : QString();
        row.name = text(field(runner, se::kHorseName));
        row.trainer = text(field(runner, se::kTrainer));
        row.blinker = field(runner, se::kBlinker) == "1" ? QStringLiteral("ﾌﾞﾘﾝ") : QStringLiteral(" ");
        row.finish = text(NumberText(field(runner, se::kFinish)));
        row.popularity = text(NumberText(field(runner, se::kFinalPopularity)));
        row.raceTime = text(RaceTimeText(field(runner, se::kRaceTime)));
        row.lastSection = text(TenthsText(field(runner, se::kLast3F)));
        m_fixedCard << row;
    }
}

} // namespace quorvex
