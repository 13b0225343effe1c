/*
 * Caches the analysis input of the race shown. Each call to of() records what the view holds into
 * a Source and compares it, together with the slot's two odds sides and extremes, with the values
 * from the last build. A rebuild happens only when something differs.
 */
#include "analytics/shownanalysis.h"

#include "raceview/raceview.h"

namespace quorvex {

ShownAnalysis::Source ShownAnalysis::sourceOf(const RaceView &view)
{
    Source s;
    s.day = view.dayName();
    s.race = view.currentRace();
    if (s.race < 0)
        return s;
    const RaceSlot &slot = view.slot(s.race);
    s.raceRecord = slot.race;
    s.runners = slot.runners;
    s.selectedWinPlace = slot.selectedOdds[0];
    s.payoutRecord = slot.payoutRecord;
    s.payoutPresent = slot.payoutPresent;
    s.trifectaVisible = view.trifectaColumnVisible();
    s.snapshots = view.shownSnapshots().generation();
    return s;
}

bool ShownAnalysis::sidesMatch(const RaceSlot &slot) const
{
    return m_input->selected == slot.selected && m_input->latest == slot.latest
           && m_input->extremes == slot.extremes;
}

std::shared_ptr<const AnalysisInput> ShownAnalysis::of(const RaceView &view)
{
    Source source = sourceOf(view);
    // With no race shown there is no slot to read, so equal sources alone keep the cached input.
    if (m_input && source == m_source && (source.race < 0 || sidesMatch(view.slot(source.race))))
        return m_input;
    // A new object is made rather than the old one being changed, so anyone holding the previous
    // pointer keeps the old input intact.
    m_input = std::make_shared<const AnalysisInput>(source.race < 0 ? AnalysisInput{}
                                                                     : analysisInput(view, source.race));
    m_source = std::move(source);
    ++m_builds;
    return m_input;
}

} // namespace quorvex
