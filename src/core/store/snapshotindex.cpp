/*
 * Keeps the announcement times of snapshot files between store operations so a file need not be
 * read again. look() hands over the kept times only when the file still has the size they were
 * read at, and erases them, so the caller must keep() them again after use. In a batch, a file is
 * looked at through its kept append handle and its day folder is watched. takeNews() clears the
 * checked mark of each file with folder news, or of every file when the news is incomplete.
 * readTimes() and countedTimes() rebuild the times from the file itself.
 */
#include "store/snapshotindex.h"

#include "store/linefile.h"
#include "store/recordchecks.h"
#include "store/recordfile.h"
#include "vocabulary/record.h"
#include "vocabulary/recordlayout.h"

#include <QFileInfo>

namespace quorvex {

namespace {

// How often a long batch takes the news of the watched folders.
constexpr qint64 kNewsInterval = 50; // ms

} // namespace

// Position plus width minus one: the header runs up to and including the last byte of the
// announcement field.
const int SnapshotIndex::kHeader = odds::kAnnounced.position + odds::kAnnounced.width - 1;

SnapshotIndex::Look SnapshotIndex::look(const QString &path, bool inBatch)
{
    Look look;
    if (inBatch) {
        if (m_newsTaken.hasExpired(kNewsInterval))
            takeNews();
        const auto known = m_times.constFind(path);
        // A checked entry has had no folder news since this store last looked at or wrote the
        // file, so its kept size stands in for the file's size without touching the disk.
        if (known != m_times.constEnd() && known->checked) {
            look.watched = true;
            look.now.exists = true;
            look.now.size = known->times.size;
        } else {
            // The watch starts before the look, so that no change falls
            // between them.
            const QString folder = path.first(path.lastIndexOf(QLatin1Char('/')));
            look.watched = m_watch.watching(folder);
            if (!look.watched) {
                look.watched = m_watch.watch(folder);
                takeNews();
            }
            look.now = m_handles.stampOf(path);
        }
    } else {
        look.now = safefile::stampOf(path);
    }
    // The times are those of the file as it stands: a store kept them since
    // it last wrote the file, unless the file's size has moved since.
    if (const auto known = m_times.find(path); known != m_times.end()) {
        // A vanished file or a moved size drops the times; the entry is erased either way, so the
        // caller holds the times until it calls keep().
        if (look.now.exists && known->times.size == look.now.size)
            look.kept = std::move(known->times);
        m_times.erase(known);
    }
    return look;
}

void SnapshotIndex::keep(const QString &path, Times times, bool watched)
{
    m_times.insert(path, Kept{std::move(times), watched});
}

std::optional<SnapshotIndex::Times> SnapshotIndex::readTimes(const QString &path, QByteArrayView kind)
{
    const int recordSize = recordSizeOf(kind);
    std::optional<RecordFile> file = RecordFile::open(path, recordSize);
    const qint64 size = QFileInfo(path).size();
    // A torn or partial record makes the size differ from count × record size, for example 3
    // records of 100 bytes in a 301-byte file, and then no times are given.
    if (!file || size != qint64(file->count()) * recordSize)
        return std::nullopt;
    Times times;
    times.size = size;
    QList<QByteArray> headers;
    headers.reserve(file->count());
    for (int n = 0; n < file->count(); ++n) {
        QByteArray header = file->recordBytes(n, 1, kHeader);
        // Every record must carry the expected kind and end in CR LF; a single one that does not
        // makes the file unusable for the index.
        if (field(header, rec::kKind) != kind || file->recordBytes(n, recordSize - 1, 2) != "\r\n")
            return std::nullopt;
        times.lastHeader = header;
        headers.append(std::move(header));
    }
    times.hhmm = countedTimes(headers, path);
    return times;
}

QList<QByteArray> SnapshotIndex::countedTimes(const QList<QByteArray> &lines, const QString &path)
{
    QList<QByteArrayView> announced;
    announced.reserve(lines.size());
    for (const QByteArray &line : lines)
        announced.append(field(line, odds::kAnnounced));
    // lines::countedTimes decides which lines count; each line that does not is warned about and
    // left out, so admission never compares against its minute.
    const QList<bool> counted = lines::countedTimes(announced);
    QList<QByteArray> hhmm;
    hhmm.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (counted[i]) {
            hhmm.append(field(lines[i], odds::kAnnouncedTime).toByteArray());
        } else {
            m_log.warn(QStringLiteral("発表時刻が壊れた行を数えません（発表時刻「%1」）")
                           .arg(recordcheck::kindText(announced[i])),
                       path);
        }
    }
    return hhmm;
}

std::optional<qint64> SnapshotIndex::appendUnsynced(const QString &path, std::initializer_list<QByteArrayView> line)
{
    return lines::appendUnsynced(m_handles, path, line);
}

void SnapshotIndex::takeNews()
{
    m_newsTaken.start();
    const bool complete = m_watch.news([this](const QString &path) {
        if (const auto known = m_times.find(path); known != m_times.end())
            known->checked = false;
    });
    // When the watch could not report every change, no kept entry can be trusted unseen, so every
    // file is looked at again.
    if (!complete) {
        for (Kept &kept : m_times)
            kept.checked = false;
    }
}

} // namespace quorvex
