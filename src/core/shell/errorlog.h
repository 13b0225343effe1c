#pragma once

#include <QString>
#include <QStringList>

namespace quorvex {

class Clock;

// The error log "<base>/ErrorLog.txt": CP932 text, one entry per line, CR LF.
// The file is the only lasting state: every entry reloads it, appends and
// rewrites it whole (atomically). Errors are stamped with the time of day only;
// the date of a run follows from the nearest start entry above them.
// A file that cannot be read or written throws std::runtime_error; a log that
// cannot be read is never replaced.
class ErrorLog final
{
public:
    enum class Kind { Error, StopError };

    ErrorLog(QString baseFolder, const Clock &clock);

    static constexpr int kLinesKeptAtStart = 100;

    // Program start: keep the last 100 lines, then append
    // "ソフト起動：yyyy/mm/dd hh:nn:ss" and the program folder line.
    void writeStart();
    // "【エラー】hh:nn:ss：<status>" or "【STOPエラー】hh:nn:ss：<status>".
    void writeError(Kind kind, const QString &statusText);

    QString path() const;
    // The current lines of the file (empty when it does not exist).
    QStringList lines() const;

private:
    void save(const QStringList &lines) const;

    QString m_baseFolder;
    const Clock &m_clock;
};

} // namespace quorvex
