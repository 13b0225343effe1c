#pragma once

// Loading a stored race day into the race table: the race-day file, the
// runner files and the payout file of the day.

#include "raceview/racetable.h"
#include "shell/yield.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace quorvex {

// Blanks every slot: records blank-filled, both odds sides, payouts and
// results empty.
void resetRaceTable(RaceTable &table);

struct RaceDayRead {
    int filled = 0;               // slots filled, from slot 0
    bool resultsRecorded = true;  // every race and runner record read had data kind "7"
};

// Reads the race-day file and the runner files of day `dayName` under
// `baseFolder` into the first slots of `table` (races, runners, runner
// results); the odds and payouts of the slots are left alone. `yield` is
// called after each runner record. Nothing is filled when the race-day file
// does not exist.
RaceDayRead readRaceDay(const QString &baseFolder, const QString &dayName, RaceTable &table,
                        const Yield &yield);

// Sets the race key (venue + race number) and the post time of the first
// `listed` slots from their race records.
void indexListedRaces(RaceTable &table, int listed);

// The race list items of the first `listed` slots: venue and race number
// ("大井11R").
QStringList raceListOf(const RaceTable &table, int listed);

// Reads the payout file of the day into the slots whose race it names.
// Returns true when the race with RaceKey4 `shownKey4` (empty: none) has just
// gained its payouts. Nothing changes when the payout file does not exist.
bool readPayouts(const QString &baseFolder, const QString &dayName, RaceTable &table,
                 const QByteArray &shownKey4);

// True when any of the first `listed` races carries data kind "1", or when a
// race's runner records carry "1" and none of them a final data kind (a
// provisional race card). One runner left at "1" beside final ones is a
// refused record of the final card, not a card that has not come.
bool hasProvisionalCard(const RaceTable &table, int listed);

// "直前 ﾚｰｽ": of the first `listed` races, the one with the nearest post time
// after `now`, when the day is that of `now`; -1 otherwise.
int nextRaceOf(const RaceTable &table, int listed, const QDateTime &now);

} // namespace quorvex
