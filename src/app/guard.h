#pragma once

#include "prompter.h"

#include <QString>

#include <exception>
#include <utility>

class QWidget;

namespace quorvex::app {

// The general error report: runs one event handler and, when the core throws
// (an input/output failure, a bad number in a record, ...), ends that handler
// and shows the error's text in a modal error box. No exception ever crosses
// the Qt event loop.
template <typename Handler>
bool guarded(Prompter &prompter, QWidget *parent, Handler &&handler)
{
    QString message;
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("不明なエラーが発生しました。");
    }
    prompter.critical(parent, message);
    return false;
}

} // namespace quorvex::app
