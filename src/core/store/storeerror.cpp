/*
 * Builds the ready-to-show message of a StoreError from the failure, file, record number and byte
 * position, and marks refusals.
 */
#include "store/storeerror.h"

namespace quorvex {

namespace {

QString composeMessage(const QString &what, const QString &file, qint64 recordNumber,
                       qint64 bytePosition)
{
    QString text = what;
    if (!file.isEmpty())
        text += QStringLiteral(": ") + file;
    // A negative record number or position means unknown and is left out; for example, record 3 at
    // position 1270 adds both, and record 3 alone adds only the record.
    if (recordNumber >= 0 && bytePosition >= 0)
        text += QStringLiteral("（レコード %1、位置 %2）").arg(recordNumber).arg(bytePosition);
    else if (recordNumber >= 0)
        text += QStringLiteral("（レコード %1）").arg(recordNumber);
    else if (bytePosition >= 0)
        text += QStringLiteral("（位置 %1）").arg(bytePosition);
    return text;
}

} // namespace

StoreError::StoreError(const QString &what, const QString &file, qint64 recordNumber,
                       qint64 bytePosition)
    : std::runtime_error(composeMessage(what, file, recordNumber, bytePosition).toStdString())
    , m_message(composeMessage(what, file, recordNumber, bytePosition))
    , m_file(file)
    , m_recordNumber(recordNumber)
    , m_bytePosition(bytePosition)
{
}

StoreError StoreError::refused(const QString &what, const QString &file, qint64 bytePosition)
{
    StoreError error(what, file, -1, bytePosition);
    // A refusal carries no record number; only this flag tells it apart from a read or write
    // failure.
    error.m_refusal = true;
    return error;
}

} // namespace quorvex
