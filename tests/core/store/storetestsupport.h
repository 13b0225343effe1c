#pragma once

// A throw-away base folder with Data and CHG, and small file helpers for the
// store tests.

#include "store/datafolder.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QTest>

namespace quorvex::testing {

class TempBase final
{
public:
    TempBase() : m_folder(m_dir.path()) { m_folder.ensureFolders(); }

    bool isValid() const { return m_dir.isValid(); }
    const DataFolder &folder() const { return m_folder; }

private:
    QTemporaryDir m_dir;
    DataFolder m_folder;
};

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Lines joined as the store writes them: each followed by CR LF.
inline QByteArray joined(const QList<QByteArray> &lines)
{
    QByteArray bytes;
    for (const QByteArray &line : lines)
        bytes += line + "\r\n";
    return bytes;
}

} // namespace quorvex::testing
