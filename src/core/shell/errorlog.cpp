/*
 * Keeps the program's error log as a CP932 text file that is rebuilt on each write. writeStart and
 * writeError first read every line through lines(), append their entry, then pass the whole list
 * to save. save encodes the list with CR LF and replaces the file atomically through
 * safefile::replace. A read or write failure becomes std::runtime_error, so a log that cannot be
 * read stops the write before anything is saved.
 */
#include "shell/errorlog.h"

#include "shell/clock.h"
#include "shell/safefile.h"
#include "vocabulary/cp932.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace quorvex {

ErrorLog::ErrorLog(QString baseFolder, const Clock &clock)
    : m_baseFolder(std::move(baseFolder)), m_clock(clock)
{
}

QString ErrorLog::path() const
{
    return QDir(m_baseFolder).filePath(QStringLiteral("ErrorLog.txt"));
}

QStringList ErrorLog::lines() const
{
    QFile file(path());
    if (!file.exists())
        return {};
    // A log that exists but cannot be read is never saved over as if empty.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("エラーログを読み込めません（%1）: %2")
                                     .arg(file.errorString(), path())
                                     .toStdString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(QStringLiteral("エラーログを読み込めません（%1）: %2")
                                     .arg(file.errorString(), path())
                                     .toStdString());
    QStringList result;
    // Splitting on LF leaves an empty last element when the file ends with a line end; dropping it
    // keeps "a\r\nb\r\n" at two lines rather than three.
    QList<QByteArray> raw = bytes.split('\n');
    if (!raw.isEmpty() && raw.constLast().isEmpty())
        raw.removeLast();
    for (QByteArray &line : raw) {
        if (line.endsWith('\r'))
            line.chop(1);
        result << fromCp932(line);
    }
    return result;
}

void ErrorLog::writeStart()
{
    QStringList list = lines();
    // With 130 lines the first 30 are erased, leaving the last 100 before the two start lines are
    // appended.
    if (list.size() > kLinesKeptAtStart)
        list.erase(list.begin(), list.end() - kLinesKeptAtStart);
    list << QStringLiteral("ソフト起動：") + m_clock.now().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))
         << QDir::toNativeSeparators(m_baseFolder);
    save(list);
}

void ErrorLog::writeError(Kind kind, const QString &statusText)
{
    QStringList list = lines();
    const QString mark = kind == Kind::StopError ? QStringLiteral("【STOPエラー】")
                                                 : QStringLiteral("【エラー】");
    list << mark + m_clock.now().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("：")
                + statusText;
    save(list);
}

void ErrorLog::save(const QStringList &list) const
{
    QByteArray bytes;
    for (const QString &line : list)
        bytes += toCp932(line) + "\r\n";
    try {
        safefile::replace(path(), bytes);
    } catch (const FileWriteError &e) {
        throw std::runtime_error(
            QStringLiteral("エラーログに書き込めません: %1 (%2)").arg(path(), e.failure()).toStdString());
    }
}

} // namespace quorvex
