/*
 * Writes files so that a failing step leaves no half-written state behind. replace writes a
 * temporary next to the target, syncs it and renames it over; the append and create calls write
 * through writeAll and cut back or remove their bytes when a step fails. Each failure becomes a
 * FileWriteError whose message comes from reason. AppendHandles keeps append descriptors open
 * between calls, reusing one only while the path still names the same device and inode.
 */
#include "shell/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace quorvex {

FileWriteError::FileWriteError(QString failure, QString file)
    : std::runtime_error((failure + QStringLiteral(": ") + file).toStdString()),
      m_failure(std::move(failure)), m_file(std::move(file))
{
}

namespace safefile {

namespace {

// A negative budget means no limit; zero or more is the number of bytes writes may still put out,
// shared by all threads.
std::atomic<qint64> g_budget{-1};

QString failure(int error)
{
    return QStringLiteral("ファイルを書き込めません（%1）").arg(reason(error));
}

// Makes a write(2)-like call until it is not interrupted: the bytes it
// wrote, or -1 with errno set (EIO for a call that wrote nothing).
template <typename Write>
ssize_t writeSome(Write write)
{
    for (;;) {
        const ssize_t n = write();
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns zero without an error would make writeAll loop forever; reporting
        // it as EIO turns it into a failure.
        if (n == 0)
            errno = EIO;
        return n > 0 ? n : -1;
    }
}

// write(2) until every byte is out; false with errno set on failure.
bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        qint64 chunk = size;
        const qint64 budget = g_budget.load();
        if (budget >= 0) {
            if (budget == 0) {
                errno = ENOSPC;
                return false;
            }
            // With a budget of 10 and 25 bytes to write, the first chunk is 10 and the budget
            // falls to 0, so the next pass fails with ENOSPC, as a full disk would after a partial
            // write.
            chunk = std::min(chunk, budget);
        }
        const ssize_t n = writeSome([&] { return ::write(fd, data, size_t(chunk)); });
        if (n < 0)
            return false;
        if (budget >= 0)
            g_budget -= n;
        data += n;
        size -= n;
    }
    return true;
}

// The same for bytes in pieces, by writev(2) while every byte is allowed out.
bool writeAll(int fd, Pieces pieces)
{
    constexpr size_t kMaxPieces = 8;
    // Under a budget, each piece goes through the byte-counting writeAll. More than eight pieces
    // would not fit the fixed iovec array, so they are also written one by one.
    if (g_budget.load() >= 0 || pieces.size() > kMaxPieces) {
        for (const QByteArrayView piece : pieces) {
            if (!writeAll(fd, piece.data(), piece.size()))
                return false;
        }
        return true;
    }
    std::array<iovec, kMaxPieces> io{};
    size_t count = 0;
    for (const QByteArrayView piece : pieces) {
        if (!piece.isEmpty())
            io[count++] = iovec{const_cast<char *>(piece.data()), size_t(piece.size())};
    }
    size_t first = 0;
    while (first < count) {
        ssize_t n = writeSome([&] { return ::writev(fd, io.data() + first, int(count - first)); });
        if (n < 0)
            return false;
        // writev may stop partway. Whole entries it covered are skipped, then the first partial
        // entry is advanced by the rest; with entries of 4 and 6 bytes and n = 7, the first is
        // dropped and the second starts 3 bytes in with 3 left.
        while (first < count && size_t(n) >= io[first].iov_len) {
            n -= ssize_t(io[first].iov_len);
            ++first;
        }
        if (first < count) {
            io[first].iov_base = static_cast<char *>(io[first].iov_base) + n;
            io[first].iov_len -= size_t(n);
        }
    }
    return true;
}

bool syncFolderOf(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // EINVAL, returned where a folder cannot be fsynced, counts as success; errno is kept across
    // close so the caller still sees the fsync error.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

} // namespace

QString reason(int error)
{
    switch (error) {
    case ENOSPC: return QStringLiteral("ディスクの空き容量が不足しています");
    case EDQUOT: return QStringLiteral("ディスクの使用量が上限に達しています");
    case EFBIG: return QStringLiteral("ファイルが大きすぎます");
    case EACCES:
    case EPERM: return QStringLiteral("アクセスが拒否されました");
    case EROFS: return QStringLiteral("読み取り専用のファイルシステムです");
    case EIO: return QStringLiteral("入出力エラーが発生しました");
    case ENOENT: return QStringLiteral("フォルダが見つかりません");
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

void replace(const QString &path, QByteArrayView bytes)
{
    // mkostemp fills the six X with a unique suffix. The temporary sits in the target's own
    // folder, so the rename below stays within one file system.
    QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath()) + ".XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        throw FileWriteError(failure(errno), path);

    bool ok = writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    int error = errno;
    // close() reports errors of delayed writes on some file systems.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // The new file takes the old one's permissions, as an editor would keep them.
    struct stat old {};
    // A target that does not exist yet gets 0644 instead of the 0600 that mkostemp creates with.
    if (ok && ::stat(QFile::encodeName(path).constData(), &old) == 0)
        ::chmod(name.constData(), old.st_mode & 07777);
    else if (ok)
        ::chmod(name.constData(), 0644);
    if (ok && ::rename(name.constData(), QFile::encodeName(path).constData()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(name.constData());
        throw FileWriteError(failure(error), path);
    }
    // The folder is synced after the rename so that the new name lasts; a failure here throws even
    // though the file was already replaced.
    if (!syncFolderOf(path))
        throw FileWriteError(failure(errno), path);
}

namespace {

// Adds the bytes at the end of an open file; on failure cuts it back and
// throws.
qint64 appendTo(int fd, const QString &path, Pieces bytes, bool sync)
{
    // The file is open for appending: the bytes go after its end.
    struct stat st {};
    // The size before writing is where the file is cut back to if the write or sync fails, so no
    // partial line remains; the callers also return it.
    if (::fstat(fd, &st) != 0)
        throw FileWriteError(failure(errno), path);
    const bool ok = writeAll(fd, bytes) && (!sync || ::fdatasync(fd) == 0);
    const int error = errno;
    if (!ok) {
        const bool cut = ::ftruncate(fd, st.st_size) == 0 && ::fdatasync(fd) == 0;
        QString message = failure(error);
        if (!cut)
            message += QStringLiteral("（書きかけの行を削除できません: %1）").arg(reason(errno));
        throw FileWriteError(message, path);
    }
    return st.st_size;
}

int openForAppend(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        throw FileWriteError(failure(errno), path);
    return fd;
}

} // namespace

void append(const QString &path, Pieces bytes)
{
    const int fd = openForAppend(path);
    try {
        appendTo(fd, path, bytes, true);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0)
        throw FileWriteError(failure(errno), path);
}

// Returns the old size, which syncAppended needs to cut the file back if the later sync fails.
qint64 appendUnsynced(const QString &path, Pieces bytes)
{
    const int fd = openForAppend(path);
    qint64 oldSize = 0;
    try {
        oldSize = appendTo(fd, path, bytes, false);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0)
        throw FileWriteError(failure(errno), path);
    return oldSize;
}

qint64 appendUnsyncedTo(int fd, const QString &path, Pieces bytes)
{
    return appendTo(fd, path, bytes, false);
}

void syncAppended(const QString &path, qint64 oldSize)
{
    const int fd = openForAppend(path);
    // On failure, the file is cut back to oldSize so that the unsynced bytes are dropped, and the
    // error is thrown.
    if (::fdatasync(fd) == 0) {
        if (::close(fd) != 0)
            throw FileWriteError(failure(errno), path);
        return;
    }
    const int error = errno;
    const bool cut = ::ftruncate(fd, oldSize) == 0 && ::fdatasync(fd) == 0;
    ::close(fd);
    QString message = failure(error);
    if (!cut)
        message += QStringLiteral("（書きかけの行を削除できません: %1）").arg(reason(errno));
    throw FileWriteError(message, path);
}

bool createUnsynced(const QString &path, Pieces bytes)
{
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL makes an existing file fail with EEXIST, which returns false instead of throwing;
    // syncing is left to syncCreated.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        throw FileWriteError(failure(errno), path);
    }
    bool ok = writeAll(fd, bytes);
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(name.constData());
        throw FileWriteError(failure(error), path);
    }
    return true;
}

void syncCreated(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        throw FileWriteError(failure(errno), path);
    bool ok = ::fdatasync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // If syncing the data or the folder entry fails, the file is removed and the folder synced
    // again, so the failed file does not remain.
    if (ok && !syncFolderOf(path)) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(name.constData());
        syncFolderOf(path);
        throw FileWriteError(failure(error), path);
    }
}

bool isLeftover(const QString &fileName, const QStringList &suffixes)
{
    // Matches a name ending in a dot and six letters or digits, the shape of replace's
    // temporaries. "log.txt.Ab12Cd" has the target "log.txt", which counts when a suffix such as
    // ".txt" ends it, with case ignored.
    static const QRegularExpression temporary(QStringLiteral("^(.+)\\.[A-Za-z0-9]{6}$"));
    const QRegularExpressionMatch match = temporary.match(fileName);
    if (!match.hasMatch())
        return false;
    const QString target = match.captured(1);
    for (const QString &suffix : suffixes) {
        if (target.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

int removeLeftovers(const QString &folder, const QStringList &suffixes)
{
    int removed = 0;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (isLeftover(name, suffixes) && QFile::remove(dir.filePath(name)))
            ++removed;
    }
    return removed;
}

namespace {

FileStamp stampFrom(const struct stat &st)
{
    return {true, qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            quint64(st.st_ino), quint64(st.st_dev)};
}

} // namespace

FileStamp stampOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return stampFrom(st);
}

FileStamp stampOfOpen(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {};
    return stampFrom(st);
}

bool syncFileSystemOf(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
}

// Whether `path` still names the file of the kept handle: a file replaced
// by a rename, or a folder renamed, leaves the handle on a file that is no
// longer there under that name (a second hard link keeps it alive).
bool AppendHandles::namesKept(const QString &path, const Handle &kept)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && quint64(st.st_dev) == kept.device
           && quint64(st.st_ino) == kept.inode;
}

FileStamp AppendHandles::stampOf(const QString &path)
{
    struct stat st {};
    if (const auto open = m_handles.constFind(path); open != m_handles.constEnd()) {
        // A kept handle is reused only while the file still has a link and the path names the same
        // file; otherwise it is closed and the path opened anew.
        if (::fstat(open->fd, &st) == 0 && st.st_nlink > 0 && namesKept(path, *open))
            return stampFrom(st);
        forget(path);
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    // A missing file gives the empty stamp. Any other open failure falls back to a plain stat, so
    // no handle is kept.
    if (fd < 0)
        return errno == ENOENT ? FileStamp{} : safefile::stampOf(path);
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return safefile::stampOf(path);
    }
    // Well below the process's limit of open files, which the rest of the
    // program needs too.
    static const qsizetype limit = [] {
        struct rlimit files {};
        const rlim_t soft = ::getrlimit(RLIMIT_NOFILE, &files) == 0 ? files.rlim_cur : 1024;
        return qsizetype(std::min<rlim_t>(soft / 4, 1024));
    }();
    // At the cap, the first handle in hash order is closed to make room, whichever path that is.
    if (m_handles.size() >= limit) {
        ::close(m_handles.cbegin()->fd);
        m_handles.erase(m_handles.cbegin());
    }
    m_handles.insert(path, {fd, quint64(st.st_dev), quint64(st.st_ino)});
    return stampFrom(st);
}

std::optional<qint64> AppendHandles::appendUnsynced(const QString &path, Pieces bytes)
{
    const auto open = m_handles.constFind(path);
    if (open == m_handles.constEnd())
        return safefile::appendUnsynced(path, bytes);
    // When the path now names another file, the handle is dropped and nothing is written;
    // std::nullopt tells the caller.
    if (!namesKept(path, *open)) {
        forget(path);
        return std::nullopt;
    }
    return appendUnsyncedTo(open->fd, path, bytes);
}

void AppendHandles::forget(const QString &path)
{
    if (const auto open = m_handles.constFind(path); open != m_handles.constEnd()) {
        ::close(open->fd);
        m_handles.erase(open);
    }
}

void AppendHandles::closeAll()
{
    for (const Handle &open : std::as_const(m_handles))
        ::close(open.fd);
    m_handles.clear();
}

// Sets the budget that writeAll spends; a negative value lifts the limit.
void setWriteBudgetForTesting(qint64 bytes)
{
    g_budget = bytes;
}

} // namespace safefile

} // namespace quorvex
