#pragma once

// The read model of the race shown: every text and cell that the main window
// and quorvex-cli show for the loaded day and the race shown, computed here
// once from the race view. No face reads a record position.

#include "analytics/analysisinput.h"
#include "presentation/racecard.h"
#include "presentation/table.h"
#include "raceview/payouts.h"
#include "raceview/raceview.h"

#include <QString>

namespace quorvex {

// "発走 hh:mm" of race list item `index`; empty when its post time is blank.
QString postTimeText(const RaceView &view, int index);

// The field size N of race list item `index` (its race card has N rows), 0..18.
int runnersOf(const RaceView &view, int index);

// The race card of the race shown; an empty card (no rows) when no race is shown.
RaceCard shownRaceCard(const RaceView &view);
// The race card of an analysis input: one row per runner.
RaceCard shownRaceCard(const AnalysisInput &race);

// --- the views as tables (quorvex-cli prints them as they are) --------------

// index item racekey post: the race list.
Table raceListTable(const RaceView &view);
// field text: the header of the race shown, fields named by meaning
// (dateAndConditions raceName fieldAndDistance classAndRestrictions venue
// raceNumber trackColour resultsRecorded); the track colour as 0xBBGGRR, empty
// when the track leaves the colour unchanged.
Table headerTable(const RaceView &view);
// index item latest selected: the snapshot list.
Table snapshotTable(const RaceView &view);
// bet entry result popularity payout: the results tab.
Table payoutTable(const RaceView &view);
// The race card, the odds model and the series extremes of the race shown.
Table raceCardTable(const RaceView &view);
Table oddsModelTable(const RaceView &view);
Table seriesExtremesTable(const RaceView &view);

} // namespace quorvex
