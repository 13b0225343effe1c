#include "shell/tinigt.h"

#include "shell/safefile.h"
#include "shell/stampsettle.h"
#include "vocabulary/cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <algorithm>
#include <ctime>

#include <sys/stat.h>

namespace quorvex {

namespace {

qint64 nanoseconds(const struct timespec &t)
{
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// INI names are ASCII in practice; fold ASCII letters only, so that CP932
// double-byte characters are never folded.
bool sameName(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The bytes of the file; an absent file has none. `readable` (when given) is
// false for a file that exists but cannot be read.
QByteArray readBytes(const QString &path, bool *readable = nullptr)
{
    QFile file(path);
    if (readable)
        *readable = true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (readable)
            *readable = !file.exists();
        return {};
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (readable)
            *readable = false;
        return {};
    }
    return bytes;
}

// The lines of the file, as readBytes() reads it.
QList<QByteArray> readLines(const QString &path, bool *readable = nullptr)
{
    QList<QByteArray> lines = readBytes(path, readable).split('\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

// The section name of a "[name]" line, or a null array for other lines.
QByteArray sectionOf(const QByteArray &line)
{
    const QByteArray t = line.trimmed();
    if (!t.startsWith('['))
        return {};
    const qsizetype end = t.indexOf(']');
    if (end < 0)
        return {};
    QByteArray name = t.mid(1, end - 1).trimmed();
    return name.isNull() ? QByteArray("") : name;
}

bool isKeyLine(const QByteArray &line, QByteArrayView key, QByteArray *value = nullptr)
{
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return false;
    if (!sameName(line.left(eq).trimmed(), key))
        return false;
    if (value)
        *value = line.mid(eq + 1).trimmed();
    return true;
}

QString unquoted(const QString &text)
{
    static const QChar kOpen(0xFF62);  // ｢ (CP932 0xA2)
    static const QChar kClose(0xFF63); // ｣ (CP932 0xA3)
    if (text.size() >= 2
        && ((text.front() == u'"' && text.back() == u'"')
            || (text.front() == kOpen && text.back() == kClose)))
        return text.mid(1, text.size() - 2);
    return text;
}

QString latin(const char *text)
{
    return QString::fromLatin1(text);
}

// The key of a value in the index of the file's values: section and key with
// ASCII letters folded, as they are matched.
QByteArray indexKey(QByteArrayView section, QByteArrayView key)
{
    QByteArray folded;
    folded.reserve(section.size() + key.size() + 1);
    folded.append(section).append('\0').append(key);
    for (char &c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return folded;
}

} // namespace

TIniGT::TIniGT(QString iniPath) : m_path(std::move(iniPath)) {}

QString TIniGT::pathIn(const QString &baseFolder)
{
    return QDir(baseFolder).filePath(QStringLiteral("Quorvex.ini"));
}

void TIniGT::index(QByteArrayView bytes) const
{
    // Read through views of the one buffer: a file with a very long line
    // costs its reading, not copies of that line.
    m_values.clear();
    QByteArray section;
    bool inSection = false;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QByteArrayView line = bytes.sliced(start, end - start);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArrayView t = line.trimmed();
        if (t.startsWith('[')) {
            // "[name]" names a section; a "[" line without "]" is an ordinary line.
            const qsizetype close = t.indexOf(']');
            if (close >= 0) {
                section = t.sliced(1, close - 1).trimmed().toByteArray();
                inSection = true;
                continue;
            }
        }
        const qsizetype eq = line.indexOf('=');
        if (!inSection || eq < 0)
            continue;
        // The first line of a key counts, as a reader going down the file finds it.
        const QByteArray key = indexKey(section, line.first(eq).trimmed());
        if (!m_values.contains(key)) {
            const QByteArray value = line.sliced(eq + 1).trimmed().toByteArray();
            m_values.insert(key, value.isNull() ? QByteArray("") : value); // present, if empty
        }
    }
}

void TIniGT::refresh() const
{
    struct stat st = {};
    if (::stat(QFile::encodeName(m_path).constData(), &st) != 0) {
        m_linesStamp.reset();
        index(readBytes(m_path));
        return;
    }
    const Stamp stamp{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), nanoseconds(st.st_mtim),
                      nanoseconds(st.st_ctim)};
    if (m_linesStamp && *m_linesStamp == stamp)
        return;
    bool readable = true;
    const QByteArray bytes = readBytes(m_path, &readable);
    if (!readable) {
        // A file that is there but cannot be read (a folder in its place, no
        // permission) is not the defaults: the settings read last stay in
        // force, and that is said once until the file reads again.
        m_linesStamp.reset();
        if (!m_unreadableSaid && m_report) {
            m_report(m_hasRead ? QStringLiteral("設定ファイルを読み込めません。前回読み込んだ設定を使います: %1").arg(m_path)
                               : QStringLiteral("設定ファイルを読み込めません。既定の設定を使います: %1").arg(m_path));
        }
        m_unreadableSaid = true;
        return;
    }
    m_unreadableSaid = false;
    m_hasRead = true;
    index(bytes);
    struct timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Stamps old enough to change with the next change of the file are
    // trusted; younger ones are looked at again.
    if (m_settleNs < 0)
        m_settleNs = std::chrono::nanoseconds(stampSettleTime(QFileInfo(m_path).absolutePath())).count();
    const bool settled = nanoseconds(now) - std::max(stamp.modified, stamp.changed) >= m_settleNs;
    m_linesStamp = settled ? std::optional<Stamp>(stamp) : std::nullopt;
}

QByteArray TIniGT::readRaw(const QString &section, const QString &key) const
{
    refresh();
    return m_values.value(indexKey(toCp932(section), toCp932(key)));
}

void TIniGT::writeRaw(const QString &section, const QString &key, const QByteArray &value) const
{
    const QByteArray wantSection = toCp932(section);
    const QByteArray wantKey = toCp932(key);
    const QByteArray newLine = wantKey + '=' + value;
    bool readable = true;
    QList<QByteArray> lines = readLines(m_path, &readable);
    // Writing over a file that could not be read would lose every other key.
    if (!readable)
        throw SettingsError(QStringLiteral("設定ファイルを読み込めないため書き込みません: %1").arg(m_path).toStdString());

    qsizetype sectionLine = -1;
    qsizetype insertAt = -1; // after the last non-blank line of the section
    bool done = false;
    for (qsizetype i = 0; i < lines.size() && !done; ++i) {
        const QByteArray name = sectionOf(lines[i]);
        if (!name.isNull()) {
            if (sectionLine >= 0)
                break; // the next section begins
            if (sameName(name, wantSection))
                insertAt = sectionLine = i;
            continue;
        }
        if (sectionLine < 0)
            continue;
        if (isKeyLine(lines[i], wantKey)) {
            lines[i] = newLine;
            done = true;
        } else if (!lines[i].trimmed().isEmpty()) {
            insertAt = i;
        }
    }
    if (!done) {
        if (sectionLine >= 0) {
            lines.insert(insertAt + 1, newLine);
        } else {
            lines << '[' + wantSection + ']' << newLine;
        }
    }

    QByteArray bytes;
    for (const QByteArray &line : lines)
        bytes += line + "\r\n";
    try {
        safefile::replace(m_path, bytes);
    } catch (const FileWriteError &e) {
        throw SettingsError(
            QStringLiteral("設定ファイルに書き込めません: %1 (%2)").arg(m_path, e.failure()).toStdString());
    }
}

bool TIniGT::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniGT::WriteBool(const QString &section, const QString &key, bool value) const
{
    writeRaw(section, key, value ? QByteArray("1") : QByteArray("0"));
}

int TIniGT::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    const QByteArray raw = readRaw(section, key);
    if (raw.isNull())
        return defaultValue;
    bool ok = false;
    const int value = unquoted(fromCp932(raw)).trimmed().toInt(&ok, 10);
    return ok ? value : defaultValue;
}

void TIniGT::WriteInteger(const QString &section, const QString &key, int value) const
{
    writeRaw(section, key, QByteArray::number(value));
}

QString TIniGT::ReadString(const QString &section, const QString &key,
                           const QString &defaultValue) const
{
    const QByteArray raw = readRaw(section, key);
    if (raw.isNull())
        return defaultValue;
    return unquoted(fromCp932(raw));
}

void TIniGT::WriteString(const QString &section, const QString &key, const QString &value) const
{
    writeRaw(section, key, toCp932(value));
}

bool TIniGT::read(const BoolKey &key) const
{
    return ReadBool(latin(key.section), latin(key.key), key.defaultValue);
}

int TIniGT::read(const IntKey &key) const
{
    return ReadInteger(latin(key.section), latin(key.key), key.defaultValue);
}

int TIniGT::readInRange(const IntKey &key) const
{
    const int value = read(key);
    if (value >= key.minimum && value <= key.maximum)
        return value;
    const QString name = latin(key.section) + QLatin1Char('/') + latin(key.key);
    if (m_report && !m_reported.contains(name)) {
        m_reported.insert(name);
        m_report(QStringLiteral("設定 %1 の値 %2 は範囲外です（%3～%4）。既定値 %5 を使います")
                     .arg(name)
                     .arg(value)
                     .arg(key.minimum)
                     .arg(key.maximum)
                     .arg(key.defaultValue));
    }
    return key.defaultValue;
}

QString TIniGT::read(const TextKey &key) const
{
    return ReadString(latin(key.section), latin(key.key), latin(key.defaultValue));
}

void TIniGT::write(const BoolKey &key, bool value) const
{
    WriteBool(latin(key.section), latin(key.key), value);
}

void TIniGT::write(const IntKey &key, int value) const
{
    WriteInteger(latin(key.section), latin(key.key), value);
}

void TIniGT::write(const TextKey &key, const QString &value) const
{
    WriteString(latin(key.section), latin(key.key), value);
}

} // namespace quorvex
