#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace quorvex::lines {

// A record file seen as a list of lines without their line ends (CR LF, or a
// bare LF). A final piece without a line end is the torn tail of an
// interrupted append: it is dropped, unless it is a whole line of lineLength
// bytes that only lost its line end. nullopt when the file does not exist;
// StoreError when it cannot be read.
std::optional<QList<QByteArray>> load(const QString &path, int lineLength);

// Replaces the file atomically with the lines, each followed by CR LF: the
// new content is written to a temporary file in the same folder, flushed and
// renamed over the old one, so a failure leaves the old file intact.
// StoreError on failure.
void save(const QString &path, const QList<QByteArray> &lines);

// Adds one line at the end of an existing file whose size is a whole number of
// records. StoreError on failure; a partly written line is cut off again where
// possible, and otherwise is a torn tail that readers ignore.
void append(const QString &path, QByteArrayView line);

// The store's line order: byte-wise, ASCII letters compared without regard to
// case. Stable sorting keeps lines that compare equal in their order.
bool less(QByteArrayView a, QByteArrayView b);
void sort(QList<QByteArray> &lines);

// The newest line of a file of fixed-size records, read with one seek, or
// nullopt when the file's tail is not a whole, well-formed record (then the
// caller loads the file instead). The file must exist.
std::optional<QByteArray> lastRecordLine(const QString &path, int recordSize);

} // namespace quorvex::lines
