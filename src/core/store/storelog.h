#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>

namespace quorvex {

// The parts of a record file that its rewrite leaves out, for its quarantine
// file.
struct Damage
{
    QByteArray bytes;
    int lines = 0;
};

// What the store tells its caller besides the results of its operations: the
// warnings for the caller's log, and the bytes it handed to the file system.
class StoreLog final
{
public:
    // Adds "<text>: <file>" to the warnings, once.
    void warn(const QString &text, const QString &file);
    QStringList takeWarnings() { return std::exchange(m_warnings, {}); }

    void wrote(qint64 bytes) { m_bytesWritten += bytes; }
    qint64 bytesWritten() const { return m_bytesWritten; }

    // Adds the damaged parts of a file to its quarantine file before the file
    // is rewritten without them, and says so. StoreError when the quarantine
    // file cannot be written: the file is then not rewritten either.
    void quarantine(const QString &path, const Damage &damage);

private:
    QStringList m_warnings;
    QSet<QString> m_warned;
    qint64 m_bytesWritten = 0;
};

} // namespace quorvex
