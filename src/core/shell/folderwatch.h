#pragma once

#include <QHash>
#include <QString>

#include <functional>

namespace quorvex {

// The files of watched folders that were written, made, removed or renamed
// since the last look (inotify): a file with no such news is as it was. A
// folder that cannot be watched, or news lost, counts as changed.
class FolderWatch final
{
public:
    FolderWatch() = default;
    ~FolderWatch() { stop(); }
    FolderWatch(const FolderWatch &) = delete;
    FolderWatch &operator=(const FolderWatch &) = delete;

    bool watching(const QString &folder) const { return m_watches.contains(folder); }
    // Watches `folder` from now on; false when it cannot be watched.
    bool watch(const QString &folder);
    // Calls changed(path) for each file with news since the last call, or
    // returns false when the news is incomplete (then any file may have
    // changed).
    bool news(const std::function<void(const QString &path)> &changed);
    void stop();

private:
    int m_fd = -1;
    bool m_failed = false; // inotify is not to be had
    bool m_lost = false;   // watches were let go since the last look
    QHash<int, QString> m_folders; // by watch
    QHash<QString, int> m_watches; // by folder
};

} // namespace quorvex
