/*
 * Picks how long a path's file system needs before its time stamps show the next change, from the
 * type number statfs reports: the fine-stamping types listed get 100 ms; any other type, or a
 * failed statfs, gets 2 s.
 */
#include "shell/stampsettle.h"

#include <QFile>

#include <sys/statfs.h>

namespace quorvex {

std::chrono::milliseconds stampSettleTime(const QString &path)
{
    constexpr std::chrono::milliseconds kCoarse{2000};
    constexpr std::chrono::milliseconds kFine{100};
    struct statfs fs = {};
    // When statfs fails (on a path that does not exist, say), the longer wait is the cautious
    // choice.
    if (::statfs(QFile::encodeName(path).constData(), &fs) != 0)
        return kCoarse;
    // The cast to unsigned long makes f_type compare as unsigned against the unsigned long
    // constants, whatever signed integer type f_type has.
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53UL:     // ext2/3/4
    case 0x58465342UL: // xfs
    case 0x9123683EUL: // btrfs
    case 0x01021994UL: // tmpfs
    case 0xF2F52010UL: // f2fs
    case 0x794C7630UL: // overlay
        return kFine;
    default:
        return kCoarse;
    }
}

} // namespace quorvex
