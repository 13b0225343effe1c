/*
 * Reads a record file as fixed-size records, using positioned reads on one open handle. open() is
 * the only way to build one: it refuses a non-positive record size, returns nullopt for a missing
 * file, and fixes the count of whole records once. The other reads check record numbers and byte
 * ranges against that count and size, and throw StoreError on a short read. The object owns the
 * handle, and the handle moves with it.
 */
#include "store/recordfile.h"

#include "shell/readat.h"
#include "store/fileopens.h"
#include "store/storeerror.h"

#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace quorvex {

RecordFile::RecordFile(QString path, int recordSize, std::unique_ptr<QFile> file, int count)
    : m_path(std::move(path)), m_recordSize(recordSize), m_file(std::move(file)), m_count(count)
{
}

RecordFile::RecordFile(RecordFile &&) noexcept = default;
RecordFile &RecordFile::operator=(RecordFile &&) noexcept = default;
RecordFile::~RecordFile() = default;

std::optional<RecordFile> RecordFile::open(const QString &path, int recordSize)
{
    // A size of zero would make the division below divide by zero.
    if (recordSize <= 0)
        throw StoreError(QStringLiteral("レコード長が不正です（%1）").arg(recordSize), path);
    if (!QFile::exists(path))
        return std::nullopt;
    auto file = std::make_unique<QFile>(path);
    // The file is opened unbuffered because every read goes through readAt on the raw handle, not
    // through QFile's buffer.
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        // Gone since it was looked for (moved away meanwhile): missing.
        if (!QFile::exists(path))
            return std::nullopt;
        throw StoreError(QStringLiteral("ファイルを読み込めません（%1）").arg(file->errorString()),
                         path);
    }
    FileOpens::note(path);
    // Integer division leaves out a torn tail: a 1000-byte file of 300-byte records counts as 3
    // records, and its last 100 bytes are never read.
    const qint64 count = file->size() / recordSize;
    if (count > std::numeric_limits<int>::max())
        throw StoreError(QStringLiteral("ファイルが大きすぎます"), path);
    return RecordFile(path, recordSize, std::move(file), int(count));
}

RecordFile::Identity RecordFile::identity() const
{
    struct stat st {};
    // fstat on the open handle names the file that was opened, even after its path was renamed or
    // replaced; on failure both fields stay 0.
    if (::fstat(m_file->handle(), &st) != 0)
        return {};
    return {quint64(st.st_dev), quint64(st.st_ino)};
}

QByteArray RecordFile::record(int n) const
{
    return recordBytes(n, 1, m_recordSize);
}

QByteArray RecordFile::recordBytes(int n, int position, int width) const
{
    if (n < 0 || n >= m_count)
        throw StoreError(QStringLiteral("レコード番号が範囲外です（%1 件中）").arg(m_count), m_path, n);
    // The width is checked against the bytes left after position, so position + width is never
    // computed: with 100-byte records, position 91 allows at most 10 bytes.
    if (position < 1 || width < 0 || width > m_recordSize - (position - 1))
        throw StoreError(QStringLiteral("レコード内の位置が不正です（%1 から %2 バイト）")
                             .arg(position)
                             .arg(width),
                         m_path, n);
    // Offsets are computed in qint64, so a large record number times the record size cannot
    // overflow int.
    const qint64 start = qint64(n) * m_recordSize + (position - 1);
    QByteArray bytes = readAt(m_file->handle(), start, width);
    if (bytes.size() != width)
        throw StoreError(QStringLiteral("ファイルを読み込めません"), m_path, n, start);
    return bytes;
}

QByteArray RecordFile::column(int position, int width) const
{
    // Records up to this size are read whole, this many bytes at a time;
    // larger ones one header at a time.
    constexpr int kBlockedRecordSize = 8 * 1024;
    constexpr qint64 kBlockBytes = 512 * 1024;
    if (position < 1 || width < 0 || width > m_recordSize - (position - 1))
        throw StoreError(QStringLiteral("レコード内の位置が不正です（%1 から %2 バイト）")
                             .arg(position)
                             .arg(width),
                         m_path);
    QByteArray out(qsizetype(m_count) * width, Qt::Uninitialized);
    // A record larger than 8 KiB is read one field at a time, straight into the result.
    if (m_recordSize > kBlockedRecordSize) {
        for (int n = 0; n < m_count; ++n) {
            const qint64 start = qint64(n) * m_recordSize + (position - 1);
            if (readAt(m_file->handle(), start, out.data() + qsizetype(n) * width, width) != width)
                throw StoreError(QStringLiteral("ファイルを読み込めません"), m_path, n, start);
        }
        return out;
    }
    // With records of at most 8 KiB, a block holds at least 64 of them; 1000-byte records give 524
    // per block.
    const int perBlock = int(std::max<qint64>(1, kBlockBytes / m_recordSize));
    QByteArray block(qsizetype(perBlock) * m_recordSize, Qt::Uninitialized);
    for (int first = 0; first < m_count; first += perBlock) {
        // The last block may hold fewer records.
        const int count = std::min(perBlock, m_count - first);
        const qint64 start = qint64(first) * m_recordSize;
        const qint64 bytes = qint64(count) * m_recordSize;
        if (readAt(m_file->handle(), start, block.data(), bytes) != bytes)
            throw StoreError(QStringLiteral("ファイルを読み込めません"), m_path, first, start);
        for (int n = 0; n < count; ++n)
            std::memcpy(out.data() + qsizetype(first + n) * width,
                        block.constData() + qsizetype(n) * m_recordSize + (position - 1), size_t(width));
    }
    return out;
}

QList<QByteArray> RecordFile::records(int first, int count) const
{
    // The test is written as first > count() - count so that first + count cannot overflow; a
    // first past the end is named in the error, otherwise count() is.
    if (first < 0 || count < 0 || first > m_count - count)
        throw StoreError(QStringLiteral("レコード番号が範囲外です（%1 件中）").arg(m_count), m_path,
                         first < 0 || first >= m_count ? first : m_count);
    const qint64 start = qint64(first) * m_recordSize;
    const qint64 total = qint64(count) * m_recordSize;
    const QByteArray bytes = readAt(m_file->handle(), start, total);
    if (bytes.size() != total)
        throw StoreError(QStringLiteral("ファイルを読み込めません"), m_path, -1, start + bytes.size());
    QList<QByteArray> result;
    result.reserve(count);
    for (int n = 0; n < count; ++n)
        result.append(bytes.sliced(qsizetype(n) * m_recordSize, m_recordSize));
    return result;
}

QList<QByteArray> RecordFile::readAll() const
{
    return records(0, m_count);
}

} // namespace quorvex
