/*
 * Looks up record sizes by kind and builds race keys from the header fields.
 */
#include "vocabulary/recordlayout.h"

#include <array>

namespace quorvex {

int recordSizeOf(QByteArrayView kind)
{
    struct Size {
        const char *kind;
        int size;
    };
    static constexpr std::array<Size, 11> sizes = {{
        {"RA", kRaceRecordSize}, {"SE", kRunnerRecordSize}, {"HR", kPayoutRecordSize},
        {"O1", 962}, {"O2", 2042}, {"O3", 2654}, {"O4", 4031}, {"O5", 12293}, {"O6", 83285},
        {"OA", 693}, {"TC", kChangeRecordSize},
    }};
    for (const Size &s : sizes) {
        // A linear scan of eleven kinds with an exact comparison, so a kind with any extra bytes
        // gives 0.
        if (kind == QByteArrayView(s.kind))
            return s.size;
    }
    return 0;
}

bool isOddsKind(QByteArrayView kind)
{
    return kind.size() == 2 && kind[0] == 'O' && ((kind[1] >= '1' && kind[1] <= '6') || kind[1] == 'A');
}

QByteArray raceKeyOf(QByteArrayView record)
{
    return field(record, rec::kRaceKey).toByteArray();
}

QByteArray raceKey4Of(QByteArrayView record)
{
    return field(record, rec::kVenue).toByteArray() + field(record, rec::kRaceNumber).toByteArray();
}

QByteArray raceKey4OfKey(QByteArrayView raceKey)
{
    // Positions inside a race key are record positions less 11: venue 9 and race number 15 here
    // correspond to 20 and 26 in a record.
    return field(raceKey, racekey::kVenue).toByteArray() + field(raceKey, racekey::kRaceNumber).toByteArray();
}

} // namespace quorvex
