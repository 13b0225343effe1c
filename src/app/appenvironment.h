#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace quorvex {
class Clock;
class NvLink;
} // namespace quorvex

namespace quorvex::app {

class Prompter;

// What the windows are given instead of globals: the base folder (the
// "program folder" of every data path, without a trailing separator), the
// clock, the way to talk to the user and the data service. The objects are
// owned by the program entry (or a test) and outlive the windows.
struct AppEnvironment {
    QString baseFolder;
    const Clock *clock = nullptr;
    Prompter *prompter = nullptr;
    // The data service; null only in tests that do not need it.
    NvLink *nvlink = nullptr;
    // Opens a document or a web address with the user's default handler;
    // false when nothing could open it. Empty: QDesktopServices.
    std::function<bool(const QUrl &)> openUrl;
    // Import the stored data by itself once the clock passes each file's time
    // (the demo, a simulated feed).
    bool autoImport = false;

    QString manualPath() const { return baseFolder + QStringLiteral("/Quorvex.pdf"); }
};

} // namespace quorvex::app
