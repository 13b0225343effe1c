#pragma once

// The odds model and the race card as plain tables, for the command line's
// show views (one header line, one row per line, cells as texts).

#include "presentation/racecard.h"
#include "presentation/table.h"
#include "raceview/oddsmodel.h"

namespace quorvex {

// One row per runner: 枠 馬 馬名 騎手 斤量 性齢 調教師 ﾌﾞﾘﾝｶ 人 着, then for each
// visible bet-type column its block: value and rank at the selected and the
// latest time, the odds and rank marks with their colour names, the letter.
Table raceCardTable(const RaceCard &card);

// The race card grid StringGrid6 as the window shows it: row 0 the heading,
// row r runner record r - 1; the visible columns only (the hidden trifecta
// column is left out). A cell's text is its texts for reading, the lines
// joined by " / "; its colours are its background (none: the system's info
// colour) and the colour and weight of its first text.
Table raceCardGridTable(const RaceCard &card);

// One row per side (selected first) x bet type x horse 1..runners:
// side bet horse odds upper share synth rank btrank.
Table oddsModelTable(const OddsSide &selected, const OddsSide &latest, int runners);

// One row per horse 1..runners: the sixteen series extremes.
Table seriesExtremesTable(const RaceExtremes &extremes, int runners);

} // namespace quorvex
