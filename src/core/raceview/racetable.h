#pragma once

// The loaded race day in memory: 96 race slots of 18 runners each. Slot i is
// item i of the race list. Records are kept as the CP932 bytes read from the
// record files (with their CR LF); an unused record is blank-filled.

#include "raceview/oddsmodel.h"
#include "vocabulary/bettypes.h"
#include "vocabulary/recordlayout.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <array>
#include <memory>

namespace quorvex {

inline constexpr int kRaceSlots = 96;
inline constexpr int kRunnerSlots = 18;

// One paid entry of a bet type. Win and place name a horse; the other types a
// combination label (" 1- 2", " 3- 7-12"), empty unless every number is above 0.
struct PayoutEntry {
    int horse = 0;
    QByteArray label;
    int popularity = 0;
    qint64 payout = 0; // yen per 100-yen ticket
};

// Entries per bet type in the payout record: 3 win, 5 place, 3 bracket
// quinella, 3 quinella, 7 wide, 6 exacta, 3 trio, 6 trifecta, 3 bracket exacta.
inline constexpr int kMaxPayoutEntries = 7;
inline constexpr std::array<int, kBetTypeCount> kPayoutEntries = {3, 5, 3, 3, 7, 6, 3, 6, 3};

struct PayoutTable {
    // entries[bet type][entry]; only the first kPayoutEntries[type] are used.
    std::array<std::array<PayoutEntry, kMaxPayoutEntries>, kBetTypeCount> entries{};

    const PayoutEntry &at(BetType type, int entry) const { return entries[int(type)][entry]; }
};

// Final results of a runner, from its runner record.
struct RunnerResult {
    int finish = 0;      // finishing position, 0 = none
    int popularity = 0;  // final win popularity, 0 = none
    double finalOdds = 0; // final win odds
};

struct RaceSlot {
    QByteArray race;                                  // "RA" record, 1272 bytes
    std::array<QByteArray, kRunnerSlots> runners;     // "SE" records, 555 bytes each
    QByteArray raceKey4;                              // venue code + race number; listed slots only
    QByteArray postTime;                              // hhmm; listed slots only

    // The latest and the selected record of each odds kind ("O1".."O6", "OA").
    OddsRecords latestOdds;
    OddsRecords selectedOdds;
    OddsSide latest;
    OddsSide selected;         // selected.selectedTime: hhmm of the selected snapshot
    RaceExtremes extremes;     // belongs to the selected side
    // The win/place snapshots the selected side was loaded with, parsed, and
    // the size and modification time of the file when it was read: the
    // analyses take them rather than reading the file again while it is
    // unchanged. Null when the file was not read.
    std::shared_ptr<const QList<WinPlaceSnapshot>> selectedSeries;
    qint64 selectedSeriesBytes = -1;
    QDateTime selectedSeriesModified;

    PayoutTable payouts;
    bool payoutPresent = false;
    QByteArray payoutRecord;                          // "HR" record, 719 bytes
    std::array<RunnerResult, kRunnerSlots> results;
};

using RaceTable = std::array<RaceSlot, kRaceSlots>;

} // namespace quorvex
