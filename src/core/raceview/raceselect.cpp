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
        return goingName(field(race, 889, 1), GoingForm::Turf) + "\x81\x40"
               + goingName(field(race, 890, 1), GoingForm::Dirt);
    }
    bool ok = false;
    const int tenths = field(race, 889, 2).toByteArray().trimmed().toInt(&ok, 16);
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
    if (fieldInt(slot.runners[0], 29, 2) <= 0) {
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
    Q_EMIT changed();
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
    h.label1 = text(yearOf(race).toByteArray() + toCp932(u"年") + field(race, 16, 2).toByteArray()
                    + toCp932(u"月") + field(race, 18, 2).toByteArray() + toCp932(u"日(")
                    + weekdayName(field(race, 28, 1)) + ")" + venueName(venue, VenueForm::Padded)
                    + field(race, 22, 2).toByteArray() + toCp932(u"回")
                    + field(race, 24, 2).toByteArray() + toCp932(u"日")
                    + raceNumberOf(race).toByteArray() + "R   " + field(race, 874, 2).toByteArray()
                    + "." + field(race, 876, 2).toByteArray() + toCp932(u"発走  ")
                    + weatherName(field(race, 888, 1)) + wide + goingText(race));

    const int running = fieldInt(race, 612, 3);
    h.label2 = (running != 0 ? QStringLiteral("第%1回 ").arg(running) : QString())
               + text(field(race, 33, 60));
    h.label3 = text(rightAligned(runners, 2) + toCp932(u"頭[入線:") + NumberText(field(race, 886, 2))
                    + toCp932(u"頭] ") + rightAligned(fieldInt(race, 698, 4), 4)
                    + toCp932(u"ﾒｰﾄﾙ ") + trackName(field(race, 706, 2)));
    h.label4 = text(weightKindName(field(race, 622, 1)) + " " + gradeName(field(race, 615, 1)) + " "
                    + raceTypeName(field(race, 617, 2)) + " " + field(race, 638, 60).toByteArray() + " "
                    + regionalRestrictionName(venue, field(race, 619, 3)));
    switch (fieldInt(race, 706, 2)) {
    case 0:
    case 23:
    case 24:
    case 26:
        h.panel3 = 0x6AA6AA;
        break;
    case 11:
        h.panel3 = bgr::Green;
        break;
    default:
        break; // the panel keeps its colour
    }
    h.basho = venueText(venue);
    h.race = text(NumberText(raceNumberOf(race)).trimmed());
    h.seiRec = m_resultsRecorded ? QStringLiteral("成績記録済") : QStringLiteral("成績未記録");
    h.seiRecColor = m_resultsRecorded ? bgr::Aqua : bgr::Yellow;
    m_header = h;
}

void RaceView::buildFixedCard(int index)
{
    const RaceSlot &slot = (*m_table)[index];
    const int runners = qBound(0, runnersOf(slot.race), kRunnerSlots);
    m_fixedCard.clear();
    for (int r = 0; r < runners; ++r) {
        const QByteArray &runner = slot.runners[r];
        const int horse = fieldInt(runner, 29, 2);
        FixedCardRow row;
        row.bracket = text(field(runner, 28, 1));
        row.horse = horse > 0 ? text(rightAligned(horse, 2)) : QString();
        row.name = text(field(runner, 41, 36));
        row.trainer = text(field(runner, 91, 8));
        row.blinker = field(runner, 295, 1) == "1" ? QStringLiteral("ﾌﾞﾘﾝ") : QStringLiteral(" ");
        row.finish = text(NumberText(field(runner, 335, 2)));
        row.popularity = text(NumberText(field(runner, 364, 2)));
        row.raceTime = text(RaceTimeText(field(runner, 339, 4)));
        row.lastSection = text(TenthsText(field(runner, 391, 3)));
        m_fixedCard << row;
    }
}

} // namespace quorvex
