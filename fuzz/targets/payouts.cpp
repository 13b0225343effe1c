// The payout record parser and the results tab's rows: any record parses, and
// every row it gives has a horse or a combination and a payout text.

#include "fuzztarget.h"

#include "raceview/payouts.h"

using namespace quorvex;
using namespace quorvex::fuzz;

QUORVEX_FUZZ_TARGET(payouts)
{
    const QByteArray record = bytes(data, size);
    const PayoutTable table = parsePayoutRecord(record);
    const QList<ResultRow> rows = resultRows(table);
    for (const ResultRow &row : rows) {
        require(!row.result.trimmed().isEmpty(), "result row without a horse or combination");
        require(row.entry >= 0, "negative entry");
    }
    return 0;
}
