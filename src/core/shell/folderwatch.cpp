#include "shell/folderwatch.h"

#include <QFile>

#include <cerrno>
#include <utility>

#include <sys/inotify.h>
#include <unistd.h>

namespace quorvex {

bool FolderWatch::watch(const QString &folder)
{
    if (m_watches.contains(folder))
        return true;
    // A long-running program moves on to other days: the watches of the
    // earlier ones are let go.
    if (m_watches.size() >= 16) {
        stop();
        m_lost = true;
    }
    if (m_fd < 0 && !m_failed) {
        m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        m_failed = m_fd < 0;
    }
    if (m_fd < 0)
        return false;
    constexpr quint32 kNews = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM
                              | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
    const int wd = ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), kNews);
    if (wd < 0)
        return false;
    m_folders.insert(wd, folder);
    m_watches.insert(folder, wd);
    return true;
}

bool FolderWatch::news(const std::function<void(const QString &path)> &changed)
{
    bool complete = !std::exchange(m_lost, false);
    if (m_fd < 0)
        return complete;
    alignas(struct inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return complete && (n == 0 || errno == EAGAIN);
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + at);
            at += ssize_t(sizeof(struct inotify_event) + event->len);
            if (event->mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
                // The folder itself went, or news was dropped. A folder moved
                // away is watched no longer: the watch would follow it to its
                // new name, and a folder made again under the old name would
                // go unwatched.
                complete = false;
                if (event->mask & (IN_IGNORED | IN_MOVE_SELF)) {
                    const auto folder = m_folders.constFind(event->wd);
                    if (folder != m_folders.constEnd()) {
                        if (event->mask & IN_MOVE_SELF)
                            ::inotify_rm_watch(m_fd, event->wd);
                        m_watches.remove(*folder);
                        m_folders.erase(folder);
                    }
                }
                continue;
            }
            const auto folder = m_folders.constFind(event->wd);
            if (folder == m_folders.constEnd() || event->len == 0)
                continue;
            changed(*folder + QLatin1Char('/') + QFile::decodeName(event->name));
        }
    }
}

void FolderWatch::stop()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_folders.clear();
    m_watches.clear();
}

} // namespace quorvex
