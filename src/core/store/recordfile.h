#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QFile;

namespace quorvex {

// A record file read as fixed-size records addressed by number, the way every
// reader of the store sees it. The file stays open while the object lives;
// one record costs one positioned read. A torn last record (file size not a
// multiple of the record size, left by an interrupted append) is not counted.
class RecordFile final
{
public:
    // nullopt when the file does not exist; StoreError when it exists but
    // cannot be opened for reading.
    static std::optional<RecordFile> open(const QString &path, int recordSize);

    RecordFile(RecordFile &&) noexcept;
    RecordFile &operator=(RecordFile &&) noexcept;
    ~RecordFile();

    QString path() const { return m_path; }
    int recordSize() const { return m_recordSize; }
    int count() const { return m_count; }

    // The file's device and inode: an append keeps them, a save that
    // replaces the file (written beside it and renamed) does not.
    struct Identity {
        quint64 device = 0;
        quint64 inode = 0;
        friend bool operator==(const Identity &, const Identity &) = default;
    };
    Identity identity() const;

    // Record n (0-based) including its CR LF. Throws StoreError when n is not
    // below count() or the read fails.
    QByteArray record(int n) const;
    // width bytes of record n from 1-based position on, read without
    // the rest of the record: for scanning a few header fields of a file of
    // large records. Throws StoreError when n is not below count(), the bytes
    // do not lie within one record, or the read fails.
    QByteArray recordBytes(int n, int position, int width) const;
    // width bytes from 1-based position on of every record, one record's
    // after the other (count() * width bytes): a scan of a few header fields.
    // Files of small records are read in blocks of whole records, so that
    // the scan costs a few reads rather than one per record. Throws
    // StoreError as recordBytes.
    QByteArray column(int position, int width) const;
    // `count` records from record `first` on, by one read. Throws StoreError
    // when they do not all lie below count() or the read fails.
    QList<QByteArray> records(int first, int count) const;
    // Every whole record, in file order.
    QList<QByteArray> readAll() const;

private:
    RecordFile(QString path, int recordSize, std::unique_ptr<QFile> file, int count);

    QString m_path;
    int m_recordSize = 0;
    std::unique_ptr<QFile> m_file;
    int m_count = 0;
};

} // namespace quorvex
