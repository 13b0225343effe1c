#pragma once

#include <QByteArray>

namespace quorvex {

// Reads `length` bytes from `offset` of an open file into `data` by
// positioned reads (the file's own position stays where it was), reading on
// after an interruption or a short read. Returns the bytes read: fewer when
// the file ends sooner or a read fails.
qint64 readAt(int fd, qint64 offset, char *data, qint64 length);

// The same into a new array, cut to what was read.
QByteArray readAt(int fd, qint64 offset, qint64 length);

} // namespace quorvex
