#pragma once

#include <QString>

#include <stdexcept>

namespace quorvex {

// The failure of a record-file operation: a file that cannot be read or
// written, a record of the wrong kind or length, or a field that would build a
// path outside the data folders. The message is ready to show; it names the
// file and, where known, the record number (0-based) and the byte position
// (0-based offset in the file).
class StoreError final : public std::runtime_error
{
public:
    explicit StoreError(const QString &what, const QString &file = {}, qint64 recordNumber = -1,
                        qint64 bytePosition = -1);

    // A record the store refuses to write (wrong kind or length, a field its
    // readers cannot read): nothing was touched, and the next record may be
    // stored. Any other StoreError is a file that cannot be read or written.
    static StoreError refused(const QString &what, const QString &file = {}, qint64 bytePosition = -1);
    bool isRefusal() const { return m_refusal; }

    // e.g. "レコード長が不正です（1270 バイトのはずが 1269 バイト）: /home/x/Data/2015年06月05日.nvRA"
    QString message() const { return m_message; }
    QString file() const { return m_file; }
    qint64 recordNumber() const { return m_recordNumber; }
    qint64 bytePosition() const { return m_bytePosition; }

private:
    QString m_message;
    QString m_file;
    qint64 m_recordNumber;
    qint64 m_bytePosition;
    bool m_refusal = false;
};

} // namespace quorvex
