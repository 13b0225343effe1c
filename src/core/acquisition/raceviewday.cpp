/*
 * Adapts a RaceView to the LoadedDay interface. The queries read the view's loaded race slots and
 * state, and the reload, refresh and post-time calls pass straight through to the view. A day that
 * is not loaded reads as no race day, no races and complete results.
 */
#include "acquisition/raceviewday.h"

#include "raceview/raceview.h"
#include "vocabulary/record.h"
#include "vocabulary/recordlayout.h"

namespace quorvex {

RaceViewDay::RaceViewDay(RaceView &view, std::function<bool()> busy) : m_view(view), m_busy(std::move(busy)) {}

QByteArray RaceViewDay::raceDay() const
{
    // The race day comes from the first slot's race record, so a loaded day with no races gives an
    // empty race day.
    if (!m_view.isDayLoaded() || m_view.racesLoaded() < 1)
        return {};
    return field(m_view.slot(0).race, rec::kDate).toByteArray();
}

QList<QByteArray> RaceViewDay::races() const
{
    QList<QByteArray> records;
    if (!m_view.isDayLoaded())
        return records;
    records.reserve(m_view.racesLoaded());
    for (int i = 0; i < m_view.racesLoaded(); ++i)
        records.append(m_view.slot(i).race);
    return records;
}

int RaceViewDay::shownRace() const
{
    return m_view.currentRace();
}

bool RaceViewDay::hasProvisionalCard() const
{
    return m_view.hasProvisionalCard();
}

bool RaceViewDay::busy() const
{
    // With no busy callback, the day never reports busy.
    return m_busy && m_busy();
}

bool RaceViewDay::resultsComplete() const
{
    if (!m_view.isDayLoaded())
        return true;
    for (int i = 0; i < m_view.racesLoaded(); ++i) {
        // A single race whose payout is not present yet makes the day's results incomplete.
        if (!m_view.slot(i).payoutPresent)
            return false;
    }
    return true;
}

void RaceViewDay::reloadLatest(int raceIndex)
{
    m_view.reloadLatest(raceIndex);
}

QString RaceViewDay::refreshShownRace()
{
    return m_view.refreshShownRace().text;
}

void RaceViewDay::reloadResults()
{
    m_view.reloadResults();
}

void RaceViewDay::applyPostTime(int raceIndex, const QByteArray &hhmm)
{
    m_view.applyPostTime(raceIndex, hhmm);
}

} // namespace quorvex
