#pragma once

// Loading one side of a race's odds from its snapshot files: the latest side
// (the newest snapshot, or the one a setting puts before it) and the selected
// side (the snapshot of a chosen time).

#include "raceview/racetable.h"
#include "store/recordfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>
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

// The hhmm announcement time of each win/place record, in order, leaving out
// the damaged ones as snapshotTimesIn does.
QList<QByteArray> snapshotTimesOf(const QList<QByteArray> &winPlaceRecords);

// The number of the win/place record the latest side takes of `records` (a
// file's records in order): `offset` records before the newest (the oldest
// when there are fewer), stepping back over records whose announcement time
// is not a time; -1 when there are none.
int latestWinPlaceRecord(const QList<QByteArray> &records, int offset);

// The odds files of one race for one operation: each is opened when first
// asked for and stays open while the object lives, so that an operation that
// reads both sides of the race opens each file once.
class RaceOddsFiles final
{
public:
    RaceOddsFiles(const QString &baseFolder, QByteArrayView race);
    Q_DISABLE_COPY_MOVE(RaceOddsFiles)

    // Empty when the race key names no file.
    const QString &path(int kind) const { return m_paths[size_t(kind)]; }
    // nullptr when there is no such file. Throws StoreError when it exists
    // but cannot be opened.
    const RecordFile *file(int kind);

private:
    std::array<QString, kOddsKindCount> m_paths;
    std::array<std::optional<RecordFile>, kOddsKindCount> m_files;
    std::array<bool, kOddsKindCount> m_opened{};
};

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
// OddsLoadError, leaving the slot as it was. `winPlace`, when given, holds
// the records of the win/place file already read; the file is not read.
std::optional<LatestSnapshot> loadLatestSide(RaceOddsFiles &files, RaceSlot &slot,
                                             QByteArrayView dayKey, const TIniGT &settings,
                                             const QList<QByteArray> *winPlace = nullptr);

// Loads the selected side of `slot` at snapshot time `hhmm`: the win/place
// record of exactly that time, of the other kinds the nearest one. Nothing
// happens when the race has no race key. Throws OddsLoadError, leaving the
// slot as it was. `winPlace` as for loadLatestSide.
void loadSelectedSide(RaceOddsFiles &files, RaceSlot &slot, QByteArrayView dayKey,
                      const QByteArray &hhmm, const TIniGT &settings,
                      const QList<QByteArray> *winPlace = nullptr);

} // namespace quorvex
