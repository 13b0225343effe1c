#pragma once

// The win/place snapshots of a race as the analyses read them: per stored
// record, in file order, its announcement time and each horse's win odds,
// place odds and popularity. Read once per run and shared by every analysis
// of the run (and the time-series view), instead of one pass over the file
// per horse.

#include "raceview/racetable.h"
#include "vocabulary/texthelpers.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace quorvex {

// One horse slot of a win/place record. Odds are the stored tenths / 10;
// popularity the stored integer; anything unreadable ("----", "****", blanks,
// letters) reads as 0, so only positive values count as odds.
struct WinPlaceEntry {
    double winOdds = 0;
    int winPopularity = 0;
    double placeLow = 0;
    double placeHigh = 0;
    int placePopularity = 0;
};

struct WinPlaceSnapshot {
    QByteArray hhmm;  // announcement hour and minute, 4 characters as stored
    std::array<WinPlaceEntry, kRunnerSlots> horses{};  // [horse - 1]

    // "hh:mm"
    QString time() const;
};

using WinPlaceSeries = QList<WinPlaceSnapshot>;

// One win/place record (with or without its CR LF). Never throws: the
// readings above are total.
WinPlaceSnapshot parseWinPlaceSnapshot(QByteArrayView record);

// Every record of a win/place odds file, in file order; nullopt when the file
// does not exist (a missing file and an empty one are different to the
// analyses). Throws StoreError when the file cannot be opened or read.
std::optional<WinPlaceSeries> readWinPlaceSeries(const QString &path);

} // namespace quorvex
