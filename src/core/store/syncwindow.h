#pragma once

#include "store/storeerror.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace quorvex {

// When the snapshot lines that batches append (or the snapshot files they
// create) are made durable. Without a window, the default, every outermost
// commit syncs them. With one, they wait up to the window of real time for
// their sync, so that the fetches of a busy stretch (a day caught up at full
// speed) share one flush of the file system instead of one each; when the
// window of the first waiting line ends, the window's own thread syncs them,
// whether or not the store is called again. A power cut can lose at most the
// lines of one window; a crash of the program none (they are with the system).
//
// The store's operations run under lock(), and so do the thread's syncs, so
// that no sync cuts back a file while the store writes it.
class SyncWindow final
{
public:
    // `base`: a folder on the file system of the files synced.
    explicit SyncWindow(QString base) : m_base(std::move(base)) {}
    // Stops the thread; what still waits is the owner's to sync before.
    ~SyncWindow();
    Q_DISABLE_COPY_MOVE(SyncWindow)

    std::unique_lock<std::mutex> lock() { return std::unique_lock(m_mutex); }

    void setWindow(std::chrono::milliseconds window);
    // A file appended to from `oldSize` on (the first such size is kept), or
    // created, without a sync.
    void appended(const QString &path, qint64 oldSize);
    void created(const QString &path);
    // The file no longer waits: it was synced whole, or the path no longer
    // names the file written.
    void dropped(const QString &path) { m_pending.erase(path); }
    bool pending() const { return !m_pending.empty(); }
    // Whether what waits is to be synced at a commit: there is no window, or
    // the first line has waited through it.
    bool due() const;

    struct Failure
    {
        QString path;
        StoreError error;
    };
    // Syncs every waiting file (syncDue: when they are due), several with one
    // flush of the file system where it can. A file whose sync failed is cut
    // back to what it held before (removed, when it was created). Returns the
    // failures, after those of the thread's syncs since the last call.
    std::vector<Failure> syncAll();
    std::vector<Failure> syncDue();
    // The failures of the thread's syncs that the next call above returns.
    const std::vector<Failure> &lateFailures() const { return m_late; }

private:
    static constexpr qint64 kCreated = -1;
    void run();
    void waiting();
    std::vector<Failure> syncWaiting();

    QString m_base;
    std::map<QString, qint64> m_pending; // the size before, or kCreated
    std::chrono::milliseconds m_window{0};
    std::chrono::steady_clock::time_point m_since; // when the first waiting line was written
    std::vector<Failure> m_late;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace quorvex
