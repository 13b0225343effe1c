#include "store/syncwindow.h"

#include "shell/safefile.h"
#include "store/linefile.h"

namespace quorvex {

SyncWindow::~SyncWindow()
{
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard guard(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void SyncWindow::setWindow(std::chrono::milliseconds window)
{
    m_window = window;
    if (m_window.count() > 0 && !m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    m_wake.notify_one();
}

void SyncWindow::appended(const QString &path, qint64 oldSize)
{
    waiting();
    m_pending.emplace(path, oldSize);
}

void SyncWindow::created(const QString &path)
{
    waiting();
    m_pending.insert_or_assign(path, kCreated);
}

// The first line to wait starts the window.
void SyncWindow::waiting()
{
    if (!m_pending.empty())
        return;
    m_since = std::chrono::steady_clock::now();
    if (m_thread.joinable())
        m_wake.notify_one();
}

bool SyncWindow::due() const
{
    return m_window.count() <= 0 || std::chrono::steady_clock::now() >= m_since + m_window;
}

std::vector<SyncWindow::Failure> SyncWindow::syncAll()
{
    std::vector<Failure> failures = std::exchange(m_late, {});
    for (Failure &failure : syncWaiting())
        failures.push_back(std::move(failure));
    return failures;
}

std::vector<SyncWindow::Failure> SyncWindow::syncDue()
{
    return pending() && due() ? syncAll() : std::exchange(m_late, {});
}

std::vector<SyncWindow::Failure> SyncWindow::syncWaiting()
{
    std::map<QString, qint64> pending;
    pending.swap(m_pending);
    // Several files share one flush of the file system; when that fails,
    // each file is synced (or cut back) on its own.
    if (pending.size() > 1 && safefile::syncFileSystemOf(m_base))
        return {};
    std::vector<Failure> failures;
    for (const auto &[path, oldSize] : pending) {
        try {
            if (oldSize == kCreated)
                lines::syncCreated(path);
            else
                lines::syncAppended(path, oldSize);
        } catch (const StoreError &e) {
            failures.push_back({path, e});
        }
    }
    return failures;
}

// The window's thread: syncs what waits once the first waiting line has
// waited through the window, unless a commit did so before.
void SyncWindow::run()
{
    std::unique_lock guard(m_mutex);
    while (!m_stopping) {
        if (m_pending.empty() || m_window.count() <= 0) {
            m_wake.wait(guard);
            continue;
        }
        const auto deadline = m_since + m_window;
        if (std::chrono::steady_clock::now() < deadline) {
            m_wake.wait_until(guard, deadline);
            continue;
        }
        for (Failure &failure : syncWaiting())
            m_late.push_back(std::move(failure));
    }
}

} // namespace quorvex
