#pragma once

// The splitters of the main window that the user moves: their sizes are kept
// in the settings file (section Splitter, the splitter's objectName as key)
// from one session to the next.

#include <QString>

class QSplitter;
class QWidget;

namespace quorvex::app {

class Prompter;

// Gives every splitter inside `root` (itself included) whose objectName has a
// key in kSplitterKeys the sizes stored under that key, and writes its sizes
// there each time the user lets go of one of its handles. A write that fails
// is reported through `prompter`. Call once the splitter holds its parts.
void keepSplitterSizes(QWidget &root, const QString &settingsPath, Prompter &prompter);

// The sizes as stored ("170,830"), and the sizes a stored text gives a
// splitter of `parts` parts: none unless it holds one positive size per part.
QString splitterSizesText(const QSplitter &splitter);
QList<int> storedSplitterSizes(const QString &text, int parts);

} // namespace quorvex::app
