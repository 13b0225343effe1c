#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace quorvex {

// The one codec between record bytes and display text: Windows code page 932
// (Shift-JIS with the NEC and IBM extensions, so the circled numbers 0x8740..
// 0x8751 and the other extension characters round-trip). Bytes that form no
// character decode to U+FFFD; characters without a code encode to '?'.
QString fromCp932(QByteArrayView bytes);
QByteArray toCp932(QStringView text);

} // namespace quorvex
