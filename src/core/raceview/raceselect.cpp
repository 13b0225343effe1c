// Showing one race and choosing its time: the race list, the stepper,
// "直前 ﾚｰｽ" and the snapshot list's clicks.

#include "raceview/raceview.h"

#include "raceview/raceview_p.h"
#include "shell/clock.h"
#include "vocabulary/texthelpers.h"

namespace quorvex {

using namespace raceview_detail;

Notice RaceView::SelectRace(int index)
{
    if (index < 0 || index >= m_raceList.size())
        return {};
    if (!hasRunnerData(index)) {
        return {QString::number(toInt(raceNumberOf((*m_table)[index].race)))
                + QStringLiteral("レースはデータが不十分です。")};
    }
    m_selectionNotice = {};
    const Notice notice = loadRace(index, {});
    m_selectionNotice = notice;
    Q_EMIT raceShown(index);
    return notice;
}

bool RaceView::hasRunnerData(int index) const
{
    return fieldInt((*m_table)[index].runners[0], se::kHorse) > 0;
}

// Loads race list item `index` anew from its files, saying nothing: its
// header, snapshot list, latest side and selected side. With `userTime` (the
// hhmm of the item the user chose) that time stays chosen, its values read
// again; otherwise, or when the time is no longer choosable, the default time
// is applied.
Notice RaceView::loadRace(int index, const QByteArray &userTime)
{
    m_currentRace = index;
    m_shownReloaded = false;
    m_fetchFiles.reset();
    RaceSlot &slot = (*m_table)[index];
    m_header = raceHeaderOf(slot.race, m_resultsRecorded);
    // One open of each odds file serves the list, both sides and the
    // extremes.
    RaceOddsFiles files(m_base, slot.race);
    m_snapshots.clear();
    m_snapshots.update(files.file(0));
    m_times.readList(m_snapshots.records());
    loadLatest(index, files);
    return noticeOf(m_times.keepOrDefault(slot, m_dayKey, userTime, postTime(index), sideSource(files)));
}

Notice RaceView::noticeOf(TimeSelection::Outcome outcome)
{
    if (outcome == TimeSelection::Outcome::Refused)
        return {QStringLiteral("最新時刻より後の時刻を選択することはできません。")};
    return {};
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
    return m_dayName.trimmed().isEmpty() ? -1 : nextRaceOf(*m_table, int(m_raceList.size()), m_clock.now());
}

Notice RaceView::ApplySelectedTime(int item)
{
    if (m_currentRace < 0)
        return {};
    RaceSlot &slot = (*m_table)[m_currentRace];
    RaceOddsFiles files(m_base, slot.race);
    const TimeSelection::Outcome outcome = m_times.choose(slot, m_dayKey, item, sideSource(files));
    if (outcome == TimeSelection::Outcome::Applied)
        Q_EMIT selectedTimeApplied(item);
    else if (outcome == TimeSelection::Outcome::Refused)
        Q_EMIT selectedTimeRefused(item);
    return noticeOf(outcome);
}

} // namespace quorvex
