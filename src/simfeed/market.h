#pragma once

// The betting market of one race at one minute: votes on every combination of
// the nine bet types, the odds they give, popularity ranks, and in the end the
// payouts. Votes follow the latent strengths of the race plan through the
// Harville formulas, so the bet types stay consistent with each other.

#include "plan.h"

#include "vocabulary/bettypes.h"

#include <QtGlobal>

#include <array>
#include <vector>

namespace quorvex::sim {

enum class EntryState : quint8 {
    Absent,           // cannot exist in this race (written as blanks)
    Open,             // on sale: votes and odds (odds 0 = no votes yet)
    CancelledBefore,  // a member was scratched before sales opened ("-")
    CancelledAfter,   // scratched after sales opened, or never sold ("*")
};

struct OddsEntry {
    EntryState state = EntryState::Absent;
    qint64 votes = 0;       // 100-yen tickets
    qint64 odds = 0;        // tenths; place and wide: the lower odds
    qint64 upper = 0;       // place and wide: the upper odds, tenths
    int popularity = 0;     // 1.. by odds; 0 without odds
};

struct OddsTable {
    bool onSale = true;
    std::vector<OddsEntry> entries;   // entry i = combination index i + 1
    qint64 totalVotes = 0;
};

struct OddsBook {
    int minute = 0;
    bool final = false;
    int starters = 0;
    int placesPaid = 0;     // 0, 2 or 3
    std::array<OddsTable, kBetTypeCount> tables;

    const OddsTable &table(BetType type) const { return tables[std::size_t(type)]; }
};

struct PayoutEntry {
    int first = 0, second = 0, third = 0;   // horse or bracket numbers
    qint64 yen = 0;                         // per 100-yen ticket
    int popularity = 0;
};

struct Payouts {
    std::array<std::vector<PayoutEntry>, kBetTypeCount> byType;
    std::array<bool, kBetTypeCount> special{};   // a winning combination had no votes

    const std::vector<PayoutEntry> &of(BetType type) const { return byType[std::size_t(type)]; }
};

// The program's payout rate in tenths of a percent (800 = 80 %), by venue and
// race day.
int payoutRate(BetType type, const QByteArray &venue, const QDate &day);

// Largest odds the record field of the bet type can hold, in tenths.
qint64 oddsCap(BetType type);

// Odds in tenths when `n` combinations win and their tickets total
// `winnersVotes`: 1 + (net pool - winnersVotes) / (n * votes), rounded down to
// a tenth, never below 1.0. A single winner gets net pool / votes.
qint64 payoutTenths(qint64 totalVotes, int rate, qint64 winnersVotes, int n, qint64 votes);

OddsBook computeBook(const RacePlan &race, int minute, bool final);
Payouts computePayouts(const RacePlan &race, const OddsBook &finalBook);

} // namespace quorvex::sim
