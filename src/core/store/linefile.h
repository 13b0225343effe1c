#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>

namespace quorvex::lines {

// A file's identity on disk (size, modification time, inode): when it is the
// same, nobody has written the file in between.
struct FileStamp
{
    bool exists = false;
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds
    quint64 inode = 0;
    quint64 device = 0;
    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

// The stamp of the file now; exists is false when there is none.
FileStamp stampOf(const QString &path);

// Files kept open for appending from one batch of fetches to the next: an
// append needs no open of its own. Before a kept handle is used, the path is
// looked up (stat) to be sure it still names the handle's file (device and
// inode): a handle whose file lost that name (removed, replaced by a rename,
// its folder renamed, with or without another hard link keeping it alive) is
// let go and the path opened again.
class AppendHandles final
{
public:
    AppendHandles() = default;
    ~AppendHandles() { closeAll(); }
    AppendHandles(const AppendHandles &) = delete;
    AppendHandles &operator=(const AppendHandles &) = delete;

    // The stamp of the file at `path` now; exists is false when there is none.
    FileStamp stampOf(const QString &path);
    // appendUnsynced() (below), through the file's handle when one is open.
    // nullopt, writing nothing, when the path names another file than the
    // handle's by now: the handle is let go, and the caller looks at the file
    // afresh before it writes.
    std::optional<qint64> appendUnsynced(const QString &path, std::initializer_list<QByteArrayView> line);
    void forget(const QString &path);
    void closeAll();

private:
    struct Handle
    {
        int fd = -1;
        quint64 device = 0;
        quint64 inode = 0;
    };
    static bool namesKept(const QString &path, const Handle &kept);
    QHash<QString, Handle> m_handles;
};

// The files of watched folders that were written, made, removed or renamed
// since the last look (inotify): a file with no such news is as it was. A
// folder that cannot be watched, or news lost, counts as changed.
class FolderWatch final
{
public:
    FolderWatch() = default;
    ~FolderWatch() { stop(); }
    FolderWatch(const FolderWatch &) = delete;
    FolderWatch &operator=(const FolderWatch &) = delete;

    bool watching(const QString &folder) const { return m_watches.contains(folder); }
    // Watches `folder` from now on; false when it cannot be watched.
    bool watch(const QString &folder);
    // Calls changed(path) for each file with news since the last call, or
    // returns false when the news is incomplete (then any file may have
    // changed).
    bool news(const std::function<void(const QString &path)> &changed);
    void stop();

private:
    int m_fd = -1;
    bool m_failed = false; // inotify is not to be had
    bool m_lost = false;   // watches were let go since the last look
    QHash<int, QString> m_folders; // by watch
    QHash<QString, int> m_watches; // by folder
};

// A whole file as read, with the stamp it had when read.
struct Contents
{
    QByteArray bytes;
    FileStamp stamp;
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
void syncAppended(const QString &path, qint64 oldSize);
// Creates a missing file with the one line, without a sync (false when the
// file exists); syncCreated() syncs it and its folder entry later, or removes
// the file when that fails.
bool createUnsynced(const QString &path, std::initializer_list<QByteArrayView> line);
void syncCreated(const QString &path);
// Syncs the whole file system that holds `folder` (every file's data and
// size) with one flush; false when that cannot be done.
bool syncFileSystemOf(const QString &folder);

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
