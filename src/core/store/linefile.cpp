#include "store/linefile.h"

#include "store/storeerror.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace quorvex::lines {

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

QString readError(const QFile &file)
{
    return QStringLiteral("ファイルを読み込めません（%1）").arg(file.errorString());
}

} // namespace

std::optional<QList<QByteArray>> load(const QString &path, int lineLength)
{
    if (!QFile::exists(path))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(readError(file), path);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw StoreError(readError(file), path);

    QList<QByteArray> result;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) {
            QByteArray tail = bytes.sliced(start);
            if (tail.endsWith('\r'))
                tail.chop(1);
            if (tail.size() == lineLength)
                result.append(tail);
            break;
        }
        qsizetype length = end - start;
        if (length > 0 && bytes[end - 1] == '\r')
            --length;
        result.append(bytes.sliced(start, length));
        start = end + 1;
    }
    return result;
}

void save(const QString &path, const QList<QByteArray> &lines)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw StoreError(QStringLiteral("ファイルを書き込めません（%1）").arg(file.errorString()),
                         path);
    QByteArray bytes;
    qsizetype total = 0;
    for (const QByteArray &line : lines)
        total += line.size() + 2;
    bytes.reserve(total);
    for (const QByteArray &line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw StoreError(QStringLiteral("ファイルを書き込めません（%1）").arg(file.errorString()),
                         path);
}

void append(const QString &path, QByteArrayView line)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        throw StoreError(QStringLiteral("ファイルを書き込めません（%1）").arg(file.errorString()),
                         path);
    const qint64 size = file.size();
    QByteArray bytes(line.data(), line.size());
    bytes += "\r\n";
    const bool written = file.seek(size) && file.write(bytes) == bytes.size() && file.flush();
    if (!written) {
        const QString reason = file.errorString();
        file.resize(size);
        throw StoreError(QStringLiteral("ファイルを書き込めません（%1）").arg(reason), path, -1,
                         size);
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
