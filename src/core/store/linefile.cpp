#include "store/linefile.h"

#include "shell/safefile.h"
#include "store/storeerror.h"

#include <QFile>

#include <algorithm>

namespace quorvex::lines {

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

QString readError(const QFile &file)
{
    return QStringLiteral("ファイルを読み込めません（%1）").arg(file.errorString());
}

} // namespace

std::optional<QList<QByteArray>> load(const QString &path, int lineLength, int *dropped)
{
    if (dropped)
        *dropped = 0;
    if (!QFile::exists(path))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(readError(file), path);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw StoreError(readError(file), path);

    QList<QByteArray> result;
    int damaged = 0;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const bool last = end < 0;
        if (last)
            end = bytes.size();
        qsizetype length = end - start;
        if (length > 0 && bytes[end - 1] == '\r')
            --length;
        const QByteArrayView line = QByteArrayView(bytes).sliced(start, length);
        if (line.size() == lineLength && !line.contains('\r'))
            result.append(line.toByteArray());
        else if (!(last && line.isEmpty()))
            ++damaged;
        start = end + 1;
    }
    if (dropped)
        *dropped = damaged;
    return result;
}

void save(const QString &path, const QList<QByteArray> &lines)
{
    QByteArray bytes;
    qsizetype total = 0;
    for (const QByteArray &line : lines)
        total += line.size() + 2;
    bytes.reserve(total);
    for (const QByteArray &line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    try {
        safefile::replace(path, bytes);
    } catch (const FileWriteError &e) {
        throw StoreError(e.failure(), path);
    }
}

void append(const QString &path, QByteArrayView line)
{
    QByteArray bytes(line.data(), line.size());
    bytes += "\r\n";
    try {
        safefile::append(path, bytes);
    } catch (const FileWriteError &e) {
        throw StoreError(e.failure(), path);
    }
}

bool less(QByteArrayView a, QByteArrayView b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) {
                                            return quint8(lowerAscii(x)) < quint8(lowerAscii(y));
                                        });
}

void sort(QList<QByteArray> &lines)
{
    std::stable_sort(lines.begin(), lines.end(),
                     [](const QByteArray &a, const QByteArray &b) { return less(a, b); });
}

std::optional<QByteArray> lastRecordLine(const QString &path, int recordSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(readError(file), path);
    const qint64 size = file.size();
    if (size < recordSize || size % recordSize != 0)
        return std::nullopt;
    // Read the separator before the record too, to be sure it starts a line.
    const qint64 from = size - recordSize - (size > recordSize ? 2 : 0);
    if (!file.seek(from))
        throw StoreError(readError(file), path, -1, from);
    const QByteArray bytes = file.read(size - from);
    if (bytes.size() != size - from)
        throw StoreError(readError(file), path, -1, from);
    if (size > recordSize && !bytes.startsWith("\r\n"))
        return std::nullopt;
    const QByteArrayView record = QByteArrayView(bytes).last(recordSize);
    const QByteArrayView line = record.first(recordSize - 2);
    if (!record.endsWith("\r\n") || line.contains('\n') || line.contains('\r'))
        return std::nullopt;
    return line.toByteArray();
}

} // namespace quorvex::lines
