/*
 * Holds the snapshot list of the race shown: hhmm times with their "hh:mm" texts, the selected
 * item, whether the user chose it, and the latest snapshot time. It loads a slot's selected side
 * through loadSelectedSide. readList resets the choice, and setLatest must record the latest time
 * before apply, because an empty latest time refuses every item. choose marks a click as the
 * user's, while keepOrDefault and applyDefault restore a user time or pick the default item.
 */
#include "raceview/timeselection.h"

#include "raceview/oddsloading.h"
#include "raceview/raceview_p.h"
#include "shell/tinigt.h"
#include "vocabulary/texthelpers.h"

#include <cstdlib>

namespace quorvex {

using namespace raceview_detail;

namespace {

// An hhmm time in minutes; parts that are not numbers read as 0.
int minutesOf(QByteArrayView hhmm)
{
    // "0945" gives 9 × 60 + 45 = 585.
    return fieldInt(hhmm, timetext::kHour) * 60 + fieldInt(hhmm, timetext::kMinute);
}

} // namespace

TimeSelection::TimeSelection(const TIniGT &settings)
    : m_settings(settings)
{
}

void TimeSelection::clear()
{
    m_items.clear();
    m_times.clear();
    m_selectedItem = -1;
    m_chosenByUser = false;
    m_latestTime.clear();
    m_latestHhmm.clear();
}

int TimeSelection::latestItem() const
{
    const int n = int(m_items.size());
    // The offset counts back from the last item: with 5 items and offset 1 this gives item 3. An
    // offset of n or more gives -1.
    return m_latestOffset < n ? n - 1 - m_latestOffset : -1;
}

QByteArray TimeSelection::userTime() const
{
    // Empty when the selection is a default or there is none, so callers treat it as "no user
    // choice".
    return m_chosenByUser && m_selectedItem >= 0 ? m_times.value(m_selectedItem) : QByteArray();
}

BgrColor TimeSelection::itemColor(int item) const
{
    // Latest is checked first, so an item that is both latest and selected is painted azure.
    if (item == latestItem())
        return bgr::Azure;
    if (item == m_selectedItem)
        return bgr::Red;
    return bgr::White;
}

void TimeSelection::load(RaceSlot &slot, QByteArrayView dayKey, const QByteArray &hhmm,
                         const SideSource &source)
{
    loadSelectedSide(source.files, slot, dayKey, hhmm, m_settings, &source.winPlace);
}

void TimeSelection::readList(const QList<QByteArray> &winPlace)
{
    m_items.clear();
    m_selectedItem = -1;
    m_chosenByUser = false;
    m_times = snapshotTimesOf(winPlace);
    for (const QByteArray &hhmm : m_times)
        m_items << shownTime(hhmm);
}

bool TimeSelection::rereadList(RaceSlot &slot, const QList<QByteArray> &winPlace)
{
    // The chosen time is saved before readList resets the item, then found again by time rather
    // than by position.
    const QByteArray chosen = m_selectedItem >= 0 ? m_times.value(m_selectedItem) : QByteArray();
    const bool byUser = m_chosenByUser;
    readList(winPlace);
    if (!chosen.isEmpty())
        m_selectedItem = int(m_times.indexOf(chosen));
    m_chosenByUser = byUser;
    // When the chosen time is still listed, the selected side keeps its values. Otherwise it is
    // blanked and true reports the change.
    if (m_selectedItem >= 0)
        return false;
    clearSelectedSide(slot);
    return true;
}

void TimeSelection::setLatest(const LatestSnapshot &latest)
{
    m_latestOffset = latest.offset;
    m_latestHhmm = latest.hhmm;
    m_latestTime = latest.hhmm.isEmpty() ? QString() : shownTime(latest.hhmm);
}

TimeSelection::Outcome TimeSelection::choose(RaceSlot &slot, QByteArrayView dayKey, int item,
                                             const SideSource &source)
{
    const Outcome outcome = apply(slot, dayKey, item, source);
    // Only an applied click marks the choice as the user's; a refusal leaves the flag as it was.
    if (outcome == Outcome::Applied)
        m_chosenByUser = true;
    return outcome;
}

TimeSelection::Outcome TimeSelection::keepOrDefault(RaceSlot &slot, QByteArrayView dayKey,
                                                    const QByteArray &userTime, const QByteArray &postTime,
                                                    const SideSource &source)
{
    const int kept = userTime.isEmpty() ? -1 : int(m_times.indexOf(userTime));
    // hhmm texts have equal width, so byte order is time order: "0930" < "1005". A user time after
    // the latest time falls back to the default.
    if (kept >= 0 && !m_latestHhmm.isEmpty() && userTime <= m_latestHhmm) {
        load(slot, dayKey, userTime, source);
        m_selectedItem = kept;
        m_chosenByUser = true;
        return Outcome::Applied;
    }
    m_chosenByUser = false;
    // No item is chosen yet, so no selected values are shown: a refused
    // default time leaves the selected side empty rather than showing the
    // values of an earlier choice.
    clearSelectedSide(slot);
    return applyDefault(slot, dayKey, postTime, source);
}

bool TimeSelection::reloadUserTime(RaceSlot &slot, QByteArrayView dayKey, const SideSource &source)
{
    const QByteArray hhmm = userTime();
    if (hhmm.isEmpty())
        return false;
    // Copied before loading so the return can say whether the reread values differ.
    const OddsRecords before = slot.selectedOdds;
    load(slot, dayKey, hhmm, source);
    return slot.selectedOdds != before;
}

// The item nearest to the default target time: the post time less the
// configured minutes, or the configured clock time; the earlier item on a tie.
TimeSelection::Outcome TimeSelection::applyDefault(RaceSlot &slot, QByteArrayView dayKey,
                                                   const QByteArray &postTime,
                                                   const SideSource &source)
{
    if (m_items.isEmpty())
        return Outcome::Nothing;
    QByteArray target;
    // A nonzero setting targets the post time less the configured minutes. Otherwise the
    // configured hour and minute are zero-padded, so 9 and 5 give "0905".
    if (m_settings.read(kSelectTimeDefault) != 0) {
        target = AddMinutes(postTime, -m_settings.read(kSelectTimeBeforeMin));
    } else {
        target = QByteArray::number(m_settings.read(kSelectTimeHour)).rightJustified(2, '0')
                 + QByteArray::number(m_settings.read(kSelectTimeMinute)).rightJustified(2, '0');
    }
    const int m = minutesOf(target);
    // Larger than any minutesOf result, so item 0 always sets the first best. With target 585 and
    // items 570 and 600, both differ by 15 and strict < keeps 570.
    int best = 10000;
    int chosen = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        const int d = std::abs(m - minutesOf(m_times[i]));
        if (d < best) {
            best = d;
            chosen = i;
            if (d == 0)
                break;
        }
    }
    // The default item still passes through apply, so a default after the latest time is refused.
    return apply(slot, dayKey, chosen, source);
}

TimeSelection::Outcome TimeSelection::apply(RaceSlot &slot, QByteArrayView dayKey, int item,
                                            const SideSource &source)
{
    // Covers -1 and an empty list.
    if (item < 0 || item >= m_items.size())
        return Outcome::Nothing;
    const QByteArray &chosen = m_times[item];
    // A refused time leaves the chosen item where the selected values come from.
    if (m_latestHhmm.isEmpty() || chosen > m_latestHhmm)
        return Outcome::Refused;
    load(slot, dayKey, chosen, source);
    m_selectedItem = item;
    return Outcome::Applied;
}

} // namespace quorvex
