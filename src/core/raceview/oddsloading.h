#pragma once

// Loading one side of a race's odds from its snapshot files: the latest side
// (the newest snapshot, or the one a setting puts before it) and the selected
// side (the snapshot of a chosen time).

#include "raceview/racetable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace quorvex {

class TIniGT;

// "O6" among the kinds "O1".."O6", "OA".
inline constexpr int kTrifectaKind = 5;

// An odds record that cannot be read: ends the loading; names the file, the
// record number (0-based) and the byte position. The side being loaded keeps
// its previous values.
class OddsLoadError final : public std::runtime_error
{
public:
    OddsLoadError(const QString &file, int recordNumber, int position, const QString &detail);
    QString message() const { return QString::fromUtf8(what()); }
};

// The odds file of kind slot `kind` of the race in race record `race`; empty
// when its race key names no file.
QString oddsFilePath(const QString &baseFolder, QByteArrayView race, int kind);

// The hhmm announcement time of each record of a win/place odds file, in file
// order, leaving out a record whose time is damaged (not a time, or out of the
// file's order: lines::countedTimes); empty when `path` is empty or the file
// does not exist.
QList<QByteArray> snapshotTimesIn(const QString &path);

// Blanks the selected side of a slot (records, values and series extremes).
void clearSelectedSide(RaceSlot &slot);

// Where the latest side was taken from.
struct LatestSnapshot {
    int offset = 0;   // records before the newest one, as bounded by the shortest file
    QByteArray hhmm;  // announcement time of its win/place record; empty when none
};

// Loads the latest side of `slot` from its odds files: per kind the record that
// kSelectTimeHowB4newest puts before the newest, bounded by the shortest file read
// so far, stepping back over records whose announcement time is not a time. Nothing happens (nullopt) when the race has no race key. Throws
// OddsLoadError, leaving the slot as it was.
std::optional<LatestSnapshot> loadLatestSide(const QString &baseFolder, RaceSlot &slot,
                                             QByteArrayView dayKey, const TIniGT &settings);

// Loads the selected side of `slot` at snapshot time `hhmm`: the win/place
// record of exactly that time, of the other kinds the nearest one. Nothing
// happens when the race has no race key. Throws OddsLoadError, leaving the
// slot as it was.
void loadSelectedSide(const QString &baseFolder, RaceSlot &slot, QByteArrayView dayKey,
                      const QByteArray &hhmm, const TIniGT &settings);

} // namespace quorvex
