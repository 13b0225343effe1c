#pragma once

#include "shell/safefile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <initializer_list>
#include <optional>

namespace quorvex::lines {

// A whole file as read, with the stamp it had when read.
struct Contents
{
    QByteArray bytes;
    safefile::FileStamp stamp;
};
// nullopt when the file does not exist; StoreError when it cannot be read.
std::optional<Contents> read(const QString &path);

// The lines of file bytes, kept and dropped as load() does; the bytes of the
// dropped parts, each with its line end, are added to `damagedBytes`.
QList<QByteArray> parse(QByteArrayView bytes, int lineLength, int *dropped = nullptr,
                        QByteArray *damagedBytes = nullptr);

// The lines each followed by CR LF, as a record file holds them.
QByteArray joined(const QList<QByteArray> &lines);

// Replaces the file with the bytes, so that it holds either the old or the new
// content whatever happens (shell/safefile.h). StoreError naming the file and
// the system's reason on failure.
void replace(const QString &path, QByteArrayView bytes);

// A record file seen as a list of lines without their line ends (CR LF, or a
// bare LF). A record of exactly lineLength bytes followed by CR LF is kept as
// it is, even with a damaged byte inside (a stray line end), since the readers
// that seek by record number read it whole; so is a line of that length with
// a bare LF or no line end at all. Anything else (a line of another length,
// noise, a torn tail) is dropped and counted in `dropped`, its bytes added to
// `damagedBytes`, so that it never reaches the next write and never shifts
// the records after it. nullopt when the file does not exist; StoreError when
// it cannot be read.
std::optional<QList<QByteArray>> load(const QString &path, int lineLength, int *dropped = nullptr,
                                      QByteArray *damagedBytes = nullptr);

// The quarantine file of a record file: "<file>.damaged" beside it.
QString quarantinePath(const QString &path);
// Adds the damaged bytes that a rewrite of `path` leaves out at the end of its
// quarantine file (created when missing), synced, so that nothing a rewrite
// cannot read is ever deleted. A piece that does not end a line is followed by
// CR LF there. Returns the quarantine file; StoreError on failure.
QString quarantine(const QString &path, QByteArrayView damaged);

// Adds one line at the end of an existing file whose size is a whole number of
// records, and syncs it. StoreError on failure; the partly written line is cut
// off again. The line may be given in pieces, written together without a
// copy.
void append(const QString &path, std::initializer_list<QByteArrayView> line);
// The same without the sync; returns the file's size before. syncAppended()
// syncs it later, or cuts the file back to that size when the sync fails.
qint64 appendUnsynced(const QString &path, std::initializer_list<QByteArrayView> line);
// The same through the file's kept handle (safefile::AppendHandles); nullopt,
// writing nothing, when the path names another file than the handle's.
std::optional<qint64> appendUnsynced(safefile::AppendHandles &handles, const QString &path,
                                     std::initializer_list<QByteArrayView> line);
void syncAppended(const QString &path, qint64 oldSize);
// Creates a missing file with the one line, without a sync (false when the
// file exists); syncCreated() syncs it and its folder entry later, or removes
// the file when that fails.
bool createUnsynced(const QString &path, std::initializer_list<QByteArrayView> line);
void syncCreated(const QString &path);
// The store's line order: byte-wise, ASCII letters compared without regard to
// case. Stable sorting keeps lines that compare equal in their order.
bool less(QByteArrayView a, QByteArrayView b);
void sort(QList<QByteArray> &lines);

// Which announcement times of a snapshot file (MMDDhhmm, in file order) count
// as stored snapshots. The store keeps a file in time order, so a time that
// is not a time, or one that breaks that order, is damage of its own line:
// the lines kept are the longest run of strictly rising valid times (of two
// runs as long, the one that keeps the later lines), and the others are
// marked false. A file already in order is checked in one pass.
QList<bool> countedTimes(const QList<QByteArrayView> &announced);

} // namespace quorvex::lines
