#pragma once

#include "shell/settingskeys.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace quorvex {

// Thrown when the settings file cannot be written.
class SettingsError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The settings component: one INI file in CP932, read and written at the moment
// of use, so that a value written by one window is seen by the next read
// anywhere else. A read looks at the file's stamps (device, inode, size,
// modification and change times) and reuses the lines it read last only when
// the stamps are unchanged and old enough that a later change must show in
// them. The file is never pre-filled: a key exists only after
// its first write, and an absent file, section or key reads as the caller's
// default. Section and key names match without regard to ASCII letter case and
// are written in the case given.
//
// Writes replace the file atomically (QSaveFile) and keep every other line,
// key, section and comment as it was. A file that cannot be written throws
// SettingsError; a file that is there but cannot be read is never written
// over, and reads as the lines this object read last (as absent before any).
class TIniGT final
{
public:
    explicit TIniGT(QString iniPath);

    // The settings file of a base folder: "<base>/Quorvex.ini".
    static QString pathIn(const QString &baseFolder);
    const QString &path() const { return m_path; }

    // The stored integer != 0; absent or not an integer: the default.
    bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;
    // Writes "1" or "0".
    void WriteBool(const QString &section, const QString &key, bool value) const;
    // The stored decimal integer; absent or not an integer: the default.
    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
    void WriteInteger(const QString &section, const QString &key, int value) const;
    // The stored text; absent: the default. A value enclosed in double quotes or
    // in the half-width corner brackets (CP932 0xA2 ... 0xA3) comes back without
    // them; a value of just the two enclosing characters reads as empty.
    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    // Writes the text unchanged, without quotes.
    void WriteString(const QString &section, const QString &key, const QString &value) const;

    // The same through the declared keys of settingskeys.h (their own defaults).
    bool read(const BoolKey &key) const;
    int read(const IntKey &key) const;
    // An integer the fetching computes with: a stored value outside the key's
    // range reads as the default, and the first such read of each key in this
    // object is reported.
    int readInRange(const IntKey &key) const;
    QString read(const TextKey &key) const;
    void write(const BoolKey &key, bool value) const;
    void write(const IntKey &key, int value) const;
    void write(const TextKey &key, const QString &value) const;

    // Receives "Section/Key の値 999 は範囲外です（1～60）。既定値 15 を使います",
    // and "設定ファイルを読み込めません。前回読み込んだ設定を使います: <file>"
    // when the file is there but cannot be read.
    void setOutOfRangeReport(std::function<void(const QString &)> report) { m_report = std::move(report); }

private:
    // The raw stored bytes of section/key (surrounding blanks removed), or a
    // null QByteArray when absent.
    QByteArray readRaw(const QString &section, const QString &key) const;
    void writeRaw(const QString &section, const QString &key, const QByteArray &value) const;
    // Reads the file again unless its stamps say it is as read last (keeps
    // what was read last while the file cannot be read).
    void refresh() const;
    // Indexes the values of the file's bytes, so that a read is one look-up
    // however long the file's lines are.
    void index(QByteArrayView bytes) const;

    struct Stamp
    {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modified = 0; // nanoseconds
        qint64 changed = 0;  // nanoseconds
        bool operator==(const Stamp &) const = default;
    };

    QString m_path;
    mutable std::optional<Stamp> m_linesStamp; // of the values read, when they may be reused
    mutable QHash<QByteArray, QByteArray> m_values; // by section and key, folded
    mutable bool m_hasRead = false;        // the file was read at least once
    mutable bool m_unreadableSaid = false; // since it last read well
    mutable qint64 m_settleNs = -1; // by the file system; learnt at the first read
    std::function<void(const QString &)> m_report;
    mutable QSet<QString> m_reported;
};

} // namespace quorvex
