/*
 * Positioned reads of an open descriptor: the pointer form loops over pread until the length is
 * filled, and the array form sizes a buffer and trims it to the count read.
 */
#include "shell/readat.h"

#include <cerrno>

#include <unistd.h>

namespace quorvex {

qint64 readAt(int fd, qint64 offset, char *data, qint64 length)
{
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, data + done, size_t(length - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

QByteArray readAt(int fd, qint64 offset, qint64 length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    bytes.resize(readAt(fd, offset, bytes.data(), length));
    return bytes;
}

} // namespace quorvex
