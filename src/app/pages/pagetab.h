#pragma once

#include <QString>

#include <span>

namespace quorvex {
class ShownAnalysis;
}

namespace quorvex::app {

class Prompter;
class RacePage;

// What a tab page is built with: the settings file, the window's prompter
// and the analysis input of the race shown, which the pages share.
struct PageContext {
    QString settingsPath;
    Prompter &prompter;
    ShownAnalysis &analysis;
};

// A tab page as the main window installs it: its objectName, its caption, its
// index among PageControl1's tabs once every tab is in place, the race view's
// changes it follows (RacePage::Change) and how it is made. Each page class
// declares its own (kTab).
struct PageTab {
    const char *name;
    const char *caption;   // UTF-8
    int position;
    unsigned follows;
    RacePage *(*create)(const PageContext &context);

    QString objectName() const { return QString::fromLatin1(name); }
    QString title() const { return QString::fromUtf8(caption); }
};

// The analysis tabs, in the order they repaint after a change of the race
// view: the charts, the odds simulation, the anomaly searches, the gap tables,
// the change table. A new tab is one line here.
std::span<const PageTab *const> analysisTabs();

} // namespace quorvex::app
