#pragma once

#include "shell/folderwatch.h"
#include "shell/safefile.h"
#include "store/storelog.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>

#include <initializer_list>
#include <optional>

namespace quorvex {

// What the store knows of the snapshot files without reading them again: the
// announcement times of each file it has looked at or written, kept while the
// file keeps the size they were read at. In a batch the store also keeps the
// files open for appending and watches their day folders, so that a file with
// no news since the store last looked at it is taken as kept, unseen.
class SnapshotIndex final
{
public:
    // The leading bytes of an odds line up to its announcement time: the
    // fields that order the lines of a snapshot file.
    static const int kHeader;

    // The announcement times of a snapshot file as stored.
    struct Times
    {
        qint64 size = 0;
        QList<QByteArray> hhmm;   // of the lines that count (lines::countedTimes), in file order
        QByteArray lastHeader;    // kHeader leading bytes of the last line
    };
    // A snapshot file as it stands now.
    struct Look
    {
        safefile::FileStamp now;   // in a batch, of an unchanged watched file: exists and size only
        bool watched = false;      // news of the file will come from its watched folder
        std::optional<Times> kept; // the kept times, when the file still has their size
    };

    explicit SnapshotIndex(StoreLog &log) : m_log(log) {}
    Q_DISABLE_COPY_MOVE(SnapshotIndex)

    // Looks at the file at `path` (in a batch through its kept handle, or not
    // at all when its folder brought no news of it) and hands over its kept
    // times, which it no longer keeps: keep() them again.
    Look look(const QString &path, bool inBatch);
    void keep(const QString &path, Times times, bool watched);
    // Forgets the kept times (the file is to be looked at again).
    void forget(const QString &path) { m_times.remove(path); }
    // The file was replaced whole: its kept handle holds the old one.
    void replaced(const QString &path) { m_handles.forget(path); }

    // The times of a file of whole records of the kind, read through the
    // record headers without loading the records; nullopt when the file is
    // not a whole number of records of the kind.
    std::optional<Times> readTimes(const QString &path, QByteArrayView kind);
    // The announcement hhmm of the lines that count as stored snapshots; each
    // line whose announcement time does not is reported.
    QList<QByteArray> countedTimes(const QList<QByteArray> &lines, const QString &path);

    // Appends an odds line (without its line end), unsynced, through the
    // file's kept handle when there is one: the file's size before, or
    // nullopt when the path names another file than the handle's by now.
    std::optional<qint64> appendUnsynced(const QString &path, std::initializer_list<QByteArrayView> line);

    // Takes the news of the watched folders: a file with news is looked at
    // again before its kept times are trusted.
    void takeNews();

private:
    struct Kept
    {
        Times times;
        // Looked at (or written) by this store since the last news of the
        // file from its watched folder: then the file is as kept, unseen.
        bool checked = false;
    };

    StoreLog &m_log;
    QHash<QString, Kept> m_times;
    safefile::AppendHandles m_handles;
    FolderWatch m_watch;
    QElapsedTimer m_newsTaken;
};

} // namespace quorvex
