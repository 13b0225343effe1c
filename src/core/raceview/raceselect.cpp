// Showing one race: its header and fixed race card columns (racetexts.h), the
// stepper and "直前 ﾚｰｽ".

#include "raceview/raceview.h"

#include "raceview/raceview_p.h"
#include "shell/clock.h"
#include "shell/tinigt.h"
#include "vocabulary/codetables.h"
#include "vocabulary/texthelpers.h"

namespace quorvex {

using namespace raceview_detail;


Notice RaceView::SelectRace(int index)
{
    return showRace(index, {});
}

// Shows race list item `index` anew from its files. With `keepTime` (the hhmm
// of the item the user chose) that time stays chosen, its values read again;
// otherwise, or when the time is no longer choosable, the default time is
// applied.
Notice RaceView::showRace(int index, const QByteArray &keepTime)
{
    if (index < 0 || index >= m_raceList.size())
        return {};
    const RaceSlot &slot = (*m_table)[index];
    if (fieldInt(slot.runners[0], se::kHorse) <= 0) {
        return {QString::number(toInt(raceNumberOf(slot.race)))
                + QStringLiteral("レースはデータが不十分です。")};
    }
    m_currentRace = index;
    m_timeChosenByUser = !keepTime.isEmpty();
    buildHeader(index);
    buildSnapshotList();
    buildFixedCard(index);
    loadLatest(index);
    const int kept = keepTime.isEmpty() ? -1 : int(m_snapshotTimes.indexOf(keepTime));
    Notice notice;
    if (kept >= 0 && !m_latestHhmm.isEmpty() && keepTime <= m_latestHhmm) {
        loadSelectedSide(m_base, (*m_table)[index], m_dayKey, keepTime, settings());
        m_selectedItem = kept;
        ++m_timeSelections;
    } else {
        m_timeChosenByUser = false;
        // No item is chosen yet, so no selected values are shown: a refused
        // default time leaves the selected side empty rather than showing the
        // values of an earlier choice.
        clearSelectedSide((*m_table)[index]);
        notice = chooseDefaultTime();
    }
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
    const int chosen = nextRaceIndex();
    if (chosen < 0)
        return {};
    if (selected)
        *selected = true;
    return SelectRace(chosen);
}

int RaceView::nextRaceIndex() const
{
    if (m_dayName.trimmed().isEmpty() || m_raceList.isEmpty())
        return -1;
    const QByteArray today = m_clock.now().date().toString(QStringLiteral("yyyyMMdd")).toLatin1();
    if (field((*m_table)[0].race, 12, 8) != today)
        return -1;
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
    return chosen;
}

void RaceView::buildHeader(int index)
{
    m_header = raceHeaderOf((*m_table)[index].race, m_resultsRecorded);
}

void RaceView::buildFixedCard(int index)
{
    m_fixedCard = fixedCardOf((*m_table)[index]);
}

} // namespace quorvex
