/*
 * Builds the header texts and colours of a race from its race record. Pieces are joined as CP932
 * bytes: literal Japanese goes through toCp932 and code fields are turned into names, and each
 * line is decoded once through text. goingText chooses, by venue, between turf and dirt going and
 * the moisture figure.
 */
#include "raceview/racetexts.h"

#include "raceview/raceview_p.h"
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
    // Other venues show turf going and dirt going separated by a full-width space.
    if (!isBaneiVenue(venue)) {
        return goingName(field(race, ra::kGoingTurf), GoingForm::Turf) + "\x81\x40"
               + goingName(field(race, ra::kGoingDirt), GoingForm::Dirt);
    }
    bool ok = false;
    // The field is read as hexadecimal tenths: "1F" is 31 and is shown as 3.1. A field that does
    // not parse leaves the label with no number.
    const int tenths = field(race, ra::kMoisture).toByteArray().trimmed().toInt(&ok, 16);
    QByteArray moisture = toCp932(u"含水率(%):");
    if (ok)
        moisture += QByteArray::number(tenths / 10.0, 'f', 1);
    return moisture;
}

} // namespace

RaceHeader raceHeaderOf(const QByteArray &race, bool resultsRecorded)
{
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
    // A running number of 0 gives no prefix; 5 gives "第5回 ".
    h.raceName = (running != 0 ? QStringLiteral("第%1回 ").arg(running) : QString())
               + text(field(race, ra::kRaceName));
    h.fieldAndDistance = text(rightAligned(runners, 2) + toCp932(u"頭[入線:") + NumberText(field(race, ra::kFinishers))
                    + toCp932(u"頭] ") + rightAligned(fieldInt(race, ra::kDistance), 4)
                    + toCp932(u"ﾒｰﾄﾙ ") + trackName(field(race, ra::kTrack)));
    h.classAndRestrictions = text(weightKindName(field(race, ra::kWeightRule)) + " " + gradeName(field(race, ra::kGrade)) + " "
                    + raceTypeName(field(race, ra::kRaceType)) + " " + field(race, ra::kConditionName).toByteArray() + " "
                    + regionalRestrictionName(venue, field(race, ra::kRestriction)));
    // Track codes 0, 23, 24 and 26 share one colour and code 11 gets green; any other code leaves
    // trackColour empty.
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
    h.resultsRecorded = resultsRecorded ? QStringLiteral("成績記録済") : QStringLiteral("成績未記録");
    // The label's colour follows the same flag as its text.
    h.resultsRecordedColour = resultsRecorded ? bgr::Aqua : bgr::Yellow;
    return h;
}

} // namespace quorvex
