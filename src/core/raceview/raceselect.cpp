// Showing one race: its header and fixed race card columns (racetexts.h), the
// stepper and "直前 ﾚｰｽ".

#include "raceview/raceview.h"

#include "raceview/raceview_p.h"
#include "shell/clock.h"
#include "vocabulary/codetables.h"
#include "vocabulary/texthelpers.h"

namespace quorvex {

using namespace raceview_detail;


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
    clearSelectedSide((*m_table)[index]);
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
    m_header = raceHeaderOf((*m_table)[index].race, m_resultsRecorded);
}

void RaceView::buildFixedCard(int index)
{
    m_fixedCard = fixedCardOf((*m_table)[index]);
}

} // namespace quorvex
