#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace quorvex {

// The one writer of a base folder. The desktop program and every writing
// command hold it while they run; readers take no lock. The lock file
// "<base>/Quorvex.lock" names the holder's process; a lock left by a process
// of this computer that no longer runs (a crash, kill -9) is taken over, and so
// is a lock file that names no process and that no process holds. A lock of
// another computer is refused with how to clear it.
//
// Taking the lock also removes the temporary files that interrupted saves of
// an earlier writer left beside the files of the folder.
class BaseFolderLock final
{
public:
    // Takes the lock at once or throws StoreError:
    // "このフォルダには別のプロセスが書き込み中です（プロセス 1234 quorvex-cli）: <base>".
    explicit BaseFolderLock(const QString &baseFolder);
    ~BaseFolderLock();
    Q_DISABLE_COPY_MOVE(BaseFolderLock)

    static QString lockPath(const QString &baseFolder);

private:
    bool takeOverUnnamed();
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace quorvex
