/*
 * Counts opens per path in one process-wide table guarded by g_mutex. g_scopes counts the live
 * Counting objects, and note() returns before taking the lock while it is zero. The counts stay
 * after the last scope ends, until reset() or a new Counting clears them.
 */
#include "store/fileopens.h"

#include <QHash>

#include <atomic>
#include <mutex>

namespace quorvex {

namespace {

std::atomic<int> g_scopes{0};
std::mutex g_mutex;
QHash<QString, int> &counts()
{
    static QHash<QString, int> c;
    return c;
}

} // namespace

FileOpens::Counting::Counting()
{
    // A nested Counting also zeroes the counts that an outer scope has gathered so far.
    reset();
    ++g_scopes;
}

FileOpens::Counting::~Counting()
{
    --g_scopes;
}

int FileOpens::of(const QString &path)
{
    const std::lock_guard lock(g_mutex);
    return counts().value(path);
}

int FileOpens::total()
{
    const std::lock_guard lock(g_mutex);
    int sum = 0;
    for (const int n : std::as_const(counts()))
        sum += n;
    return sum;
}

void FileOpens::reset()
{
    const std::lock_guard lock(g_mutex);
    counts().clear();
}

void FileOpens::note(const QString &path)
{
    if (g_scopes.load(std::memory_order_relaxed) == 0)
        return;
    const std::lock_guard lock(g_mutex);
    ++counts()[path];
}

} // namespace quorvex
