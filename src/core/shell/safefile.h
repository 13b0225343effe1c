#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <optional>
#include <span>
#include <stdexcept>

namespace quorvex {

// A file that could not be written: what failed, the file and the system's
// reason, ready to show.
class FileWriteError final : public std::runtime_error
{
public:
    FileWriteError(QString failure, QString file);
    // "ファイルを書き込めません（ディスクの空き容量が不足しています）: <file>"
    QString message() const { return QString::fromUtf8(what()); }
    // The first part alone, without the file.
    const QString &failure() const { return m_failure; }
    const QString &file() const { return m_file; }

private:
    QString m_failure;
    QString m_file;
};

namespace safefile {

// The system's reason for a failed call, in the program's words where there
// are some: ENOSPC is "ディスクの空き容量が不足しています".
QString reason(int error);

// Replaces the file with `bytes` so that it holds either the old or the new
// content whatever happens: the bytes go to a new temporary file beside it
// ("<file>.XXXXXX"), every write is checked, the data is synced, the
// temporary file is renamed over the old one and the folder is synced. On any
// failure the temporary file is removed, the old file stays as it was and
// FileWriteError names the file and the reason.
void replace(const QString &path, QByteArrayView bytes);

// Bytes given in pieces (a line and its line end, say), written by one system
// call without first copying them together.
using Pieces = std::span<const QByteArrayView>;

// Adds `bytes` at the end of an existing file and syncs it. A failed append is
// cut back to the old size; FileWriteError names the file and the reason (and
// says so when the cut failed too, leaving a torn tail that readers ignore).
void append(const QString &path, Pieces bytes);

// The same append without the sync: the caller syncs with syncAppended()
// before it reports the bytes as stored. Returns the file's size before.
qint64 appendUnsynced(const QString &path, Pieces bytes);

// appendUnsynced() through a handle the caller keeps open for appending
// (O_APPEND).
qint64 appendUnsyncedTo(int fd, const QString &path, Pieces bytes);

// Syncs a file that appendUnsynced() extended from `oldSize` on. When the
// sync fails, the file is cut back to oldSize (what readers then see is what
// was stored before) and FileWriteError names the file and the reason.
void syncAppended(const QString &path, qint64 oldSize);

// Creates a file that does not exist yet with `bytes`, without a sync: the
// caller syncs it with syncCreated() (or a sync of its whole file system)
// before it reports the bytes as stored. A crash before then leaves no file,
// an empty one or a torn line, which readers of whole records ignore. A
// failed write removes the file again. Returns false, writing nothing, when
// the file exists already.
bool createUnsynced(const QString &path, Pieces bytes);

// Syncs a file made by createUnsynced() and its folder entry. When the sync
// fails the file is removed (readers see no file, as before) and
// FileWriteError names the file and the reason.
void syncCreated(const QString &path);

// Whether a file name is a temporary file of replace() for a file whose name
// ends in one of `suffixes` (compared without regard to case).
bool isLeftover(const QString &fileName, const QStringList &suffixes);

// Removes the leftover temporary files of replace() directly in `folder` for
// files ending in `suffixes`. Only the folder's one writer may call this.
// Returns the number removed.
int removeLeftovers(const QString &folder, const QStringList &suffixes);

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

// The stamp of the file at `path` now; exists is false when there is none.
FileStamp stampOf(const QString &path);
// The stamp of an open file; exists is false when it cannot be had.
FileStamp stampOfOpen(int fd);

// Syncs the whole file system that holds `folder` (every file's data and
// size) with one flush; false when that cannot be done.
bool syncFileSystemOf(const QString &folder);

// Files kept open for appending from one batch of writes to the next: an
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

    // The stamp of the file at `path` now, through its kept handle (opened
    // when there is none); exists is false when there is no file.
    FileStamp stampOf(const QString &path);
    // appendUnsynced() through the file's handle when one is open. nullopt,
    // writing nothing, when the path names another file than the handle's by
    // now: the handle is let go, and the caller looks at the file afresh
    // before it writes.
    std::optional<qint64> appendUnsynced(const QString &path, Pieces bytes);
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

// For tests: a budget of bytes that writes of this process may still put on
// disk; a write beyond it fails with ENOSPC as on a full disk. Negative: no
// limit (the default).
void setWriteBudgetForTesting(qint64 bytes);

} // namespace safefile

} // namespace quorvex
