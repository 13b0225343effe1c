#include "store/baselock.h"

#include "shell/safefile.h"
#include "store/datafolder.h"
#include "store/storeerror.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

namespace quorvex {

namespace {

// The files whose interrupted saves may leave "<file>.XXXXXX" behind.
const QStringList kSavedFiles = {
    QStringLiteral(".nvRA"), QStringLiteral(".nvSEr"), QStringLiteral(".nvHR"), QStringLiteral(".nvO1"),
    QStringLiteral(".nvO2"), QStringLiteral(".nvO3"), QStringLiteral(".nvO4"), QStringLiteral(".nvO5"),
    QStringLiteral(".nvO6"), QStringLiteral(".nvOA"), QStringLiteral(".TC"),   QStringLiteral("Quorvex.ini"),
    QStringLiteral("ErrorLog.txt"),
};

int removeLeftovers(const DataFolder &folder)
{
    int removed = safefile::removeLeftovers(folder.base(), kSavedFiles);
    removed += safefile::removeLeftovers(folder.dataDir(), kSavedFiles);
    removed += safefile::removeLeftovers(folder.changeDir(), kSavedFiles);
    const QDir data(folder.dataDir());
    for (const QString &day : data.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (DataFolder::isRaceDay(day.toLatin1()))
            removed += safefile::removeLeftovers(data.filePath(day), kSavedFiles);
    }
    return removed;
}

} // namespace

QString BaseFolderLock::lockPath(const QString &baseFolder)
{
    return QDir(baseFolder).filePath(QStringLiteral("Quorvex.lock"));
}

BaseFolderLock::BaseFolderLock(const QString &baseFolder)
    : m_lock(std::make_unique<QLockFile>(lockPath(baseFolder)))
{
    // Only a holder that no longer runs gives its lock up, however long the
    // day it collects.
    m_lock->setStaleLockTime(0);
    if (!QDir().mkpath(baseFolder))
        throw StoreError(QStringLiteral("フォルダを作成できません"), baseFolder);
    if (!m_lock->tryLock(0) && !takeOverUnnamed()) {
        const QString path = QDir::toNativeSeparators(lockPath(baseFolder));
        if (m_lock->error() == QLockFile::LockFailedError) {
            qint64 pid = 0;
            QString host;
            QString program;
            if (!m_lock->getLockInfo(&pid, &host, &program)) {
                throw StoreError(QStringLiteral("ロックファイルの中身を読めません。書き込み中の Quorvex "
                                                "がなければ、ロックファイル %1 を削除してください")
                                     .arg(path),
                                 QDir::toNativeSeparators(baseFolder));
            }
            if (!host.isEmpty() && host != QSysInfo::machineHostName()) {
                throw StoreError(QStringLiteral("このフォルダには別のコンピュータ（%1）のプロセス %2 %3 が書き込み中です。"
                                                "そのプロセスが終わっていれば、ロックファイル %4 を削除してください")
                                     .arg(host)
                                     .arg(pid)
                                     .arg(program.isEmpty() ? QStringLiteral("?") : program, path),
                                 QDir::toNativeSeparators(baseFolder));
            }
            throw StoreError(QStringLiteral("このフォルダには別のプロセスが書き込み中です（プロセス %1 %2）")
                                 .arg(pid)
                                 .arg(program.isEmpty() ? QStringLiteral("?") : program),
                             QDir::toNativeSeparators(baseFolder));
        }
        throw StoreError(QStringLiteral("ロックファイルを作成できません"), lockPath(baseFolder));
    }
    removeLeftovers(DataFolder(baseFolder));
}

// A lock file that names no process (empty or garbled: a writer killed
// between making the file and writing its name in it) is taken over when no
// process holds it open locked and it is older than a writer needs to fill
// it in. A holder keeps its lock file locked (flock) for as long as it runs,
// which the removal checks.
bool BaseFolderLock::takeOverUnnamed()
{
    if (m_lock->error() != QLockFile::LockFailedError || m_lock->getLockInfo(nullptr, nullptr, nullptr))
        return false;
    const QFileInfo file(m_lock->fileName());
    constexpr qint64 kFillInSeconds = 2;
    if (file.lastModified().secsTo(QDateTime::currentDateTimeUtc()) < kFillInSeconds)
        return false;
    return m_lock->removeStaleLockFile() && m_lock->tryLock(0);
}

BaseFolderLock::~BaseFolderLock() = default;

} // namespace quorvex
