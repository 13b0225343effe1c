#include "store/baselock.h"

#include "shell/safefile.h"
#include "store/datafolder.h"
#include "store/storeerror.h"

#include <QDir>
#include <QLockFile>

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
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError) {
            qint64 pid = 0;
            QString host;
            QString program;
            m_lock->getLockInfo(&pid, &host, &program);
            throw StoreError(QStringLiteral("このフォルダには別のプロセスが書き込み中です（プロセス %1 %2）")
                                 .arg(pid)
                                 .arg(program.isEmpty() ? QStringLiteral("?") : program),
                             QDir::toNativeSeparators(baseFolder));
        }
        throw StoreError(QStringLiteral("ロックファイルを作成できません"), lockPath(baseFolder));
    }
    m_removed = removeLeftovers(DataFolder(baseFolder));
}

BaseFolderLock::~BaseFolderLock() = default;

} // namespace quorvex
