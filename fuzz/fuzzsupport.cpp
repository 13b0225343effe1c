/*
 * Splits one fuzz input into several file bodies and provides a single scratch folder that lives
 * for the whole process, so each target can rebuild its files from scratch on every input. Scratch
 * is a function-local singleton: its constructor creates the folder once, then clear() empties it
 * and write() fills it. Any failure to create or write aborts through require.
 */
#include "fuzztarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace quorvex::fuzz {

QList<QByteArray> splitParts(const QByteArray &input, int maxParts)
{
    static const QByteArray separator("\n----\n");
    QList<QByteArray> parts;
    qsizetype from = 0;
    // Stops after maxParts - 1 cuts, so the last part keeps any further separators. For example,
    // "a\n----\nb\n----\nc" with maxParts 2 gives "a" and "b\n----\nc". Even empty input yields
    // one part.
    while (parts.size() < maxParts - 1) {
        const qsizetype at = input.indexOf(separator, from);
        if (at < 0)
            break;
        parts << input.mid(from, at - from);
        from = at + separator.size();
    }
    parts << input.mid(from);
    return parts;
}

Scratch &Scratch::instance()
{
    static Scratch scratch;
    return scratch;
}

Scratch::Scratch()
{
    // Kept for the process; a RAM-backed folder where there is one.
    const QString root = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm")
                                                                            : QDir::tempPath();
    // Static, so the folder is created only once and lasts until the process exits.
    static QTemporaryDir dir(root + QStringLiteral("/quorvex-fuzz.XXXXXX"));
    require(dir.isValid(), "scratch folder");
    m_path = dir.path();
}

void Scratch::clear() const
{
    QDir dir(m_path);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        // A symlink to a folder is removed as a link rather than followed, so clearing stays
        // inside the scratch folder.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

void Scratch::write(const QString &relative, const QByteArray &content) const
{
    const QString path = m_path + QLatin1Char('/') + relative;
    // The relative path may contain folders; any missing parents are created first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "scratch write", path);
    require(file.write(content) == content.size(), "scratch write", path);
}

} // namespace quorvex::fuzz
