/*
 * Turns win/place odds records into snapshots. parseWinPlaceSnapshot reads the announced time and,
 * for each runner slot, the odds and popularity fields through their oddsfields layouts.
 * readWinPlaceSeries opens the file with the record size of kind "O1" and parses every record, in
 * file order, into one series.
 */
#include "raceview/winplaceseries.h"

#include "vocabulary/oddsfields.h"
#include "store/recordfile.h"
#include "vocabulary/record.h"
#include "vocabulary/recordlayout.h"

namespace quorvex {

namespace {

double tenths(QByteArrayView record, const OddsFieldLayout &layout, int slot)
{
    // The stored field holds tenths, so a stored 123 reads as 12.3 and an unreadable field as 0.0.
    return fieldInt(record, layout.positionOf(slot), layout.width) / 10.0;
}

int integer(QByteArrayView record, const OddsFieldLayout &layout, int slot)
{
    return fieldInt(record, layout.positionOf(slot), layout.width);
}

} // namespace

QString WinPlaceSnapshot::time() const
{
    return hhmmText(hhmm);
}

WinPlaceSnapshot parseWinPlaceSnapshot(QByteArrayView record)
{
    using namespace oddsfields;
    WinPlaceSnapshot s;
    s.hhmm = field(record, odds::kAnnouncedTime).toByteArray();
    for (int i = 0; i < kRunnerSlots; ++i) {
        WinPlaceEntry &e = s.horses[size_t(i)];
        e.winOdds = tenths(record, kWin, i);
        e.winPopularity = integer(record, kWinPopularity, i);
        e.placeLow = tenths(record, kPlaceLow, i);
        e.placeHigh = tenths(record, kPlaceHigh, i);
        e.placePopularity = integer(record, kPlacePopularity, i);
    }
    return s;
}

std::optional<WinPlaceSeries> readWinPlaceSeries(const QString &path)
{
    // An empty path gives nullopt without touching the store.
    if (path.isEmpty())
        return std::nullopt;
    const auto file = RecordFile::open(path, recordSizeOf("O1"));
    if (!file)
        return std::nullopt;
    WinPlaceSeries series;
    // Reserving the record count up front lets the appends below run without regrowing the list.
    series.reserve(file->count());
    for (const QByteArray &record : file->readAll())
        series.append(parseWinPlaceSnapshot(record));
    return series;
}

} // namespace quorvex
