#include "store/linefile.h"

#include "shell/safefile.h"
#include "store/storeerror.h"
#include "vocabulary/texthelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>

#include <algorithm>
#include <utility>

namespace quorvex::lines {

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// The pieces of a line as written: the line's, then CR LF.
class Terminated
{
public:
    explicit Terminated(std::initializer_list<QByteArrayView> line)
    {
        for (const QByteArrayView piece : line)
            m_pieces.append(piece);
        m_pieces.append(QByteArrayView("\r\n", 2));
    }
    operator safefile::Pieces() const { return {m_pieces.constData(), size_t(m_pieces.size())}; }

private:
    QVarLengthArray<QByteArrayView, 6> m_pieces;
};

QString readError(const QFile &file)
{
    return QStringLiteral("ファイルを読み込めません（%1）").arg(file.errorString());
}

// Runs a write of safefile, its failure reported as the store's error on the
// file.
template <typename Write>
auto storeWrite(const QString &path, Write write)
{
    try {
        return write();
    } catch (const FileWriteError &e) {
        throw StoreError(e.failure(), path);
    }
}

} // namespace

std::optional<Contents> read(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    // No record can ever be stored there: a refusal of the record, so that
    // the others of the fetch or import go on.
    if (QFileInfo(path).isDir())
        throw StoreError::refused(QStringLiteral("ファイルの場所にフォルダがあります"), path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Gone since it was looked for (moved away meanwhile): missing.
        if (!file.exists())
            return std::nullopt;
        throw StoreError(readError(file), path);
    }
    Contents contents;
    contents.stamp = safefile::stampOfOpen(file.handle());
    contents.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw StoreError(readError(file), path);
    return contents;
}

QList<QByteArray> parse(QByteArrayView bytes, int lineLength, int *dropped, QByteArray *damagedBytes)
{
    QList<QByteArray> result;
    int damaged = 0;
    qsizetype start = 0;
    while (start < bytes.size()) {
        // A record of the right length that ends with CR LF is whole, as the
        // readers that seek by record number see it: it is kept as it is,
        // whatever a damaged byte inside it reads as.
        if (start + lineLength + 2 <= bytes.size() && bytes[start + lineLength] == '\r'
            && bytes[start + lineLength + 1] == '\n') {
            result.append(bytes.sliced(start, lineLength).toByteArray());
            start += lineLength + 2;
            continue;
        }
        qsizetype end = bytes.indexOf('\n', start);
        const bool last = end < 0;
        if (last)
            end = bytes.size();
        qsizetype length = end - start;
        if (length > 0 && bytes[end - 1] == '\r')
            --length;
        const QByteArrayView line = bytes.sliced(start, length);
        if (line.size() == lineLength && !line.contains('\r')) {
            result.append(line.toByteArray());
        } else if (!(last && line.isEmpty())) {
            ++damaged;
            if (damagedBytes)
                damagedBytes->append(bytes.sliced(start, std::min(end + 1, bytes.size()) - start));
        }
        start = end + 1;
    }
    if (dropped)
        *dropped = damaged;
    return result;
}

std::optional<QList<QByteArray>> load(const QString &path, int lineLength, int *dropped, QByteArray *damagedBytes)
{
    if (dropped)
        *dropped = 0;
    const std::optional<Contents> contents = read(path);
    if (!contents)
        return std::nullopt;
    return parse(contents->bytes, lineLength, dropped, damagedBytes);
}

QString quarantinePath(const QString &path)
{
    return path + QStringLiteral(".damaged");
}

QString quarantine(const QString &path, QByteArrayView damaged)
{
    const QString target = quarantinePath(path);
    // Each piece ends a line there, so that the next one starts its own.
    QVarLengthArray<QByteArrayView, 2> pieces{damaged};
    if (!damaged.endsWith('\n'))
        pieces.append(QByteArrayView("\r\n", 2));
    const safefile::Pieces bytes{pieces.constData(), size_t(pieces.size())};
    storeWrite(target, [&] {
        if (safefile::createUnsynced(target, bytes))
            safefile::syncCreated(target);
        else
            safefile::append(target, bytes);
    });
    return target;
}

QByteArray joined(const QList<QByteArray> &lines)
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
    return bytes;
}

void replace(const QString &path, QByteArrayView bytes)
{
    storeWrite(path, [&] { return safefile::replace(path, bytes); });
}

void append(const QString &path, std::initializer_list<QByteArrayView> line)
{
    const Terminated bytes(line);
    storeWrite(path, [&] { return safefile::append(path, bytes); });
}

qint64 appendUnsynced(const QString &path, std::initializer_list<QByteArrayView> line)
{
    const Terminated bytes(line);
    return storeWrite(path, [&] { return safefile::appendUnsynced(path, bytes); });
}

std::optional<qint64> appendUnsynced(safefile::AppendHandles &handles, const QString &path,
                                     std::initializer_list<QByteArrayView> line)
{
    const Terminated bytes(line);
    return storeWrite(path, [&] { return handles.appendUnsynced(path, bytes); });
}

void syncAppended(const QString &path, qint64 oldSize)
{
    storeWrite(path, [&] { return safefile::syncAppended(path, oldSize); });
}

bool createUnsynced(const QString &path, std::initializer_list<QByteArrayView> line)
{
    const Terminated bytes(line);
    return storeWrite(path, [&] { return safefile::createUnsynced(path, bytes); });
}

void syncCreated(const QString &path)
{
    storeWrite(path, [&] { return safefile::syncCreated(path); });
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

QList<bool> countedTimes(const QList<QByteArrayView> &announced)
{
    const qsizetype n = announced.size();
    QList<bool> counted(n, false);
    QList<qsizetype> valid;
    valid.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        if (isAnnouncementTime(announced[i]))
            valid.append(i);
    }
    bool rising = true;
    for (qsizetype k = 1; k < valid.size() && rising; ++k)
        rising = announced[valid[k - 1]] < announced[valid[k]];
    if (rising) {
        for (const qsizetype i : std::as_const(valid))
            counted[i] = true;
        return counted;
    }
    // The longest strictly rising run, found from the end so that of two
    // runs as long the one with the later lines wins: longest[k] is the
    // length of the longest run that starts at valid[k].
    const qsizetype m = valid.size();
    QList<qsizetype> longest(m, 1);
    QList<qsizetype> next(m, -1);
    for (qsizetype k = m - 1; k >= 0; --k) {
        for (qsizetype j = m - 1; j > k; --j) {
            if (announced[valid[k]] < announced[valid[j]] && longest[j] + 1 > longest[k]) {
                longest[k] = longest[j] + 1;
                next[k] = j;
            }
        }
    }
    qsizetype start = 0;
    for (qsizetype k = 1; k < m; ++k) {
        if (longest[k] >= longest[start])
            start = k;
    }
    for (qsizetype k = m > 0 ? start : -1; k >= 0; k = next[k])
        counted[valid[k]] = true;
    return counted;
}

} // namespace quorvex::lines
