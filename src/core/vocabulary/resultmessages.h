#pragma once

#include <QString>

namespace quorvex {

// The text that reports the result code of a data-service operation: the
// sentence for (operation, code), then "(" code ")"; only "(" code ")" when
// no sentence applies (an unlisted code or operation, e.g. "JVClose").
//   nvResultMessage("NVOpen", -504) == "サーバーがメンテナンス中です。(-504)"
// Operations with sentences: NVInit, NVSetUIProperties, NVOpen, NVRTOpen,
// NVStatus, NVRead, NVClose.
QString nvResultMessage(const QString &operation, int code);

} // namespace quorvex
