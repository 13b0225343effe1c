// The record field readers and the odds readers of all seven odds kinds: an
// odds record that the readers' check accepts must compute into the odds model
// without an error, and every share and synthetic odds it gives is a number.

#include "fuzztarget.h"

#include "raceview/oddsmodel.h"
#include "vocabulary/oddsfields.h"
#include "vocabulary/record.h"

#include <cmath>

using namespace quorvex;
using namespace quorvex::fuzz;

QUORVEX_FUZZ_TARGET(odds_records)
{
    const QByteArray input = bytes(data, size);
    // The first byte picks the field count N, the second the odds kind the
    // record is read as, the venue and the side; the rest is the record as
    // stored.
    const int runners = input.isEmpty() ? 0 : (uint8_t(input[0]) % 20);
    const int selector = input.size() > 1 ? uint8_t(input[1]) : 0;
    const int k = selector % kOddsKindCount;
    const QByteArray venue = (selector / kOddsKindCount) & 1 ? "83" : "44";
    const bool latest = !((selector / kOddsKindCount) & 2);
    const QByteArray record = input.mid(2);

    // Plain field reads never throw and stay within the record.
    for (int position : {1, 3, 12, 28, 36, 874, 960, 83283}) {
        const QByteArrayView f = field(record, position, 8);
        require(f.size() <= 8, "field width");
        (void)toInt(f);
    }

    const QByteArray kind = oddsKindName(k);
    const std::optional<OddsFieldError> refused = unreadableOddsField(record, kind);
    OddsRecords records;
    records[k] = record;
    OddsSide side;
    try {
        ComputeSide(side, records, runners, venue, "20150605", false, latest);
        for (const auto &row : side.HorseShare)
            for (double v : row)
                require(std::isfinite(v), "share not a number");
        for (const auto &row : side.HorseOdds)
            for (double v : row)
                require(std::isfinite(v), "synthetic odds not a number");
        for (const auto &row : side.HorseRank)
            for (int r : row)
                require(r >= 0 && r <= kMaxHorses, "rank outside 0..18");
    } catch (const OddsFieldError &e) {
        require(bool(refused), "odds record passed the check but did not read",
                QString::fromLatin1(kind) + QLatin1Char(' ') + e.message());
    }
    // The win/place series extremes over the record taken as an O1 record.
    if (!unreadableOddsField(record, "O1")) {
        const RaceExtremes extremes = computeSeriesExtremes({record, record}, runners);
        for (const SeriesExtremes &e : extremes)
            require(!std::isnan(e.winChangeRatio) && !std::isnan(e.placeChangeRatio), "extremes NaN");
    }
    return 0;
}
