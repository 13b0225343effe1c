#pragma once

// The records of the data service, composed byte for byte from a race plan and
// its market: CP932, fixed positions, each record ending in CR LF.

#include "market.h"
#include "plan.h"

#include <QByteArray>
#include <QDate>

#include <array>

namespace quorvex::sim {

// Record sizes including CR LF.
inline constexpr int kRaceSize = 1272;
inline constexpr int kRunnerSize = 555;
inline constexpr int kPayoutSize = 719;
inline constexpr int kChangeSize = 45;
inline constexpr std::array<int, 7> kOddsSizes = {962, 2042, 2654, 4031, 12293, 83285, 693};

// Data kinds: race and runner records '1' entries, '2' final card, '7'
// results; odds '1' live, '3' final.
QByteArray raceRecord(const RacePlan &race, char dataKind, const QDate &created);
QByteArray runnerRecord(const RacePlan &race, const Runner &runner, char dataKind,
                        const QDate &created, const OddsBook *finalBook = nullptr);
QByteArray payoutRecord(const RacePlan &race, const Payouts &payouts, const QDate &created);
// O1, O2, O3, O4, O5, O6, OA of one snapshot.
std::array<QByteArray, 7> oddsRecords(const RacePlan &race, const OddsBook &book, char dataKind);
QByteArray changeRecord(const RacePlan &race);

} // namespace quorvex::sim
