#pragma once

#include "raceview/racetable.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace quorvex {

// Parses a payout ("HR") record into its payout table. A horse or bracket
// number of 0 or blanks leaves the entry's horse 0 and label empty; malformed
// numbers read as 0. A blank record gives an empty table.
PayoutTable parsePayoutRecord(QByteArrayView record);

// One filled row of the results tab ("結果"): the three label texts of entry
// `entry` (0-based) of a bet type, as the tab shows them.
struct ResultRow {
    BetType type;
    int entry;
    QString result;     // horse "%2d" or the combination label
    QString popularity; // "%2d"
    QString payout;     // "%8d" (longer numbers are not cut)
};

// The filled rows of the results tab in the canonical bet type order, entries
// in order; entries without a horse or a valid combination give no row.
QList<ResultRow> resultRows(const PayoutTable &table);

} // namespace quorvex
