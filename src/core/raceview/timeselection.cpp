// The snapshot list of the race shown, its latest item and the choice of the
// selected time; the two sides are read by oddsloading.cpp.

#include "raceview/raceview.h"

#include "raceview/oddsloading.h"
#include "raceview/raceview_p.h"
#include "shell/tinigt.h"
#include "vocabulary/texthelpers.h"

#include <QFileInfo>

#include <cstdlib>

namespace quorvex {

using namespace raceview_detail;

namespace {

// An hhmm time in minutes; parts that are not numbers read as 0.
int minutesOf(QByteArrayView hhmm)
{
    return fieldInt(hhmm, timetext::kHour) * 60 + fieldInt(hhmm, timetext::kMinute);
}

// How a snapshot time is shown: "hh:mm".
QString shownTime(QByteArrayView hhmm)
{
    return hhmmText(hhmm);
}

} // namespace

QString RaceView::oddsPath(int index, int kind) const
{
    return oddsFilePath(m_base, (*m_table)[index].race, kind);
}

void RaceView::buildSnapshotList()
{
    m_snapshots.clear();
    m_snapshotTimes.clear();
    m_selectedItem = -1;
    m_snapshotTimes = snapshotTimesIn(oddsPath(m_currentRace, 0));
    for (const QByteArray &hhmm : m_snapshotTimes)
        m_snapshots << shownTime(hhmm);
}

int RaceView::latestItem() const
{
    const int n = int(m_snapshots.size());
    return m_latestOffset < n ? n - 1 - m_latestOffset : -1;
}

QString RaceView::latestTimeOf(int index) const
{
    if (index < 0 || index >= kRaceSlots)
        return {};
    const QByteArray &record = (*m_table)[index].latestOdds[0];
    const QByteArrayView hhmm = field(record, odds::kAnnouncedTime);
    return isBlank(hhmm) ? QString() : shownTime(hhmm);
}

BgrColor RaceView::snapshotItemColor(int item) const
{
    if (item == latestItem())
        return bgr::Azure;
    if (item == m_selectedItem)
        return bgr::Red;
    return bgr::White;
}

void RaceView::reloadLatest(int index)
{
    if (index < 0 || index >= m_racesLoaded)
        return;
    if (index != m_currentRace) {
        m_latestStale[size_t(index)] = true;
        return;
    }
    loadLatest(index);
    if (index == m_currentRace) {
        // The new snapshots join the list at once, so that the list, its
        // latest item and the latest time caption agree; the chosen item
        // stays chosen.
        const QByteArray chosen = m_selectedItem >= 0 ? m_snapshotTimes.value(m_selectedItem) : QByteArray();
        buildSnapshotList();
        if (!chosen.isEmpty())
            m_selectedItem = int(m_snapshotTimes.indexOf(chosen));
        if (m_selectedItem < 0)
            clearSelectedSide((*m_table)[index]);
    }
    Q_EMIT latestReloaded(index);
}

void RaceView::refreshLatest(int index)
{
    if (isLatestStale(index) && index < m_racesLoaded)
        loadLatest(index);
}

Notice RaceView::refreshShownRace()
{
    if (m_currentRace < 0)
        return {};
    if (m_selectedItem < 0 || !m_timeChosenByUser)
        return SelectRace(m_currentRace);
    // The user's choice stands. Its values are read again: a snapshot of
    // another kind stored since may now be the nearest to the chosen time.
    RaceSlot &slot = (*m_table)[m_currentRace];
    const OddsRecords before = slot.selectedOdds;
    loadSelectedSide(m_base, slot, m_dayKey, m_snapshotTimes[m_selectedItem], settings());
    if (slot.selectedOdds != before) {
        ++m_timeSelections;
        Q_EMIT selectedTimeApplied(m_selectedItem);
    }
    return {};
}

void RaceView::loadLatest(int target)
{
    const auto latest = loadLatestSide(m_base, (*m_table)[target], m_dayKey, settings());
    if (!latest)
        return;
    m_latestStale[size_t(target)] = false;
    // The caption and the latest item are those of the race shown: a fetch
    // reloads the latest side of every race it fetched.
    if (target == m_currentRace) {
        m_latestOffset = latest->offset;
        m_latestHhmm = latest->hhmm;
        m_latestTime = latest->hhmm.isEmpty() ? QString() : shownTime(latest->hhmm);
    }
}

Notice RaceView::chooseDefaultTime()
{
    if (m_snapshots.isEmpty())
        return {};
    const TIniGT &ini = settings();
    QByteArray target;
    if (ini.read(kSelectTimeDefault) != 0) {
        target = AddMinutes(postTime(m_currentRace), -ini.read(kSelectTimeBeforeMin));
    } else {
        target = QByteArray::number(ini.read(kSelectTimeHour)).rightJustified(2, '0')
                 + QByteArray::number(ini.read(kSelectTimeMinute)).rightJustified(2, '0');
    }
    const int m = minutesOf(target);
    int best = 10000;
    int chosen = 0;
    for (int i = 0; i < m_snapshots.size(); ++i) {
        const int d = std::abs(m - minutesOf(m_snapshotTimes[i]));
        if (d < best) {
            best = d;
            chosen = i;
            if (d == 0)
                break;
        }
    }
    return applyTime(chosen);
}

Notice RaceView::ApplySelectedTime(int item)
{
    const Notice notice = applyTime(item);
    if (!notice && item == m_selectedItem)
        m_timeChosenByUser = true;
    return notice;
}

Notice RaceView::applyTime(int item)
{
    if (m_currentRace < 0 || item < 0 || item >= m_snapshots.size())
        return {};
    const QByteArray &chosen = m_snapshotTimes[item];
    if (m_latestHhmm.isEmpty() || chosen > m_latestHhmm) {
        // The chosen item stays where the selected values come from.
        Q_EMIT selectedTimeRefused(item);
        return {QStringLiteral("最新時刻より後の時刻を選択することはできません。")};
    }
    loadSelectedSide(m_base, (*m_table)[m_currentRace], m_dayKey, chosen, settings());
    m_selectedItem = item;
    ++m_timeSelections;
    Q_EMIT selectedTimeApplied(item);
    return {};
}

bool RaceView::trifectaColumnVisible() const
{
    if (m_currentRace < 0 || settings().read(kIgnoreTrifecta))
        return false;
    const QString trifectaFile = oddsPath(m_currentRace, kTrifectaKind);
    return !trifectaFile.isEmpty() && QFileInfo::exists(trifectaFile);
}

} // namespace quorvex
