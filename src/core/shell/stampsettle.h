#pragma once

#include <QString>

#include <chrono>

namespace quorvex {

// How long after a file's last change its time stamps can be trusted to show
// the next change: a change made within the same tick of the file system's
// clock may leave them as they were. File systems known to stamp times
// finely (a tick of a few milliseconds: ext4, xfs, btrfs, tmpfs, f2fs,
// overlay) settle after 100 ms; the others, whose stamps may be as coarse as
// 2 seconds, after 2 s. `path` is any path on the file system in question.
std::chrono::milliseconds stampSettleTime(const QString &path);

} // namespace quorvex
