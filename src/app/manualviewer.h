#pragma once

#include "appenvironment.h"

#include <QWidget>

class QPdfDocument;
class QPdfView;

namespace quorvex::app {

// The program's own viewer of the manual, used when the system has no PDF
// viewer: the pages one under another, fitted to the window's width.
class ManualViewer final : public QWidget
{
    Q_OBJECT

public:
    explicit ManualViewer(QWidget *parent = nullptr);
    ~ManualViewer() override;

    // Loads the file; false (and nothing shown) when it cannot be read.
    bool open(const QString &path);
    int pageCount() const;

private:
    QPdfDocument *m_document;
    QPdfView *m_view;
};

// Whether the desktop names an application for PDF files.
bool systemPdfViewerAvailable();

// Opens the manual of the base folder: with the system's PDF viewer when
// there is one, else in the program's own viewer (a child window of `parent`,
// made once). A missing or unreadable manual is told with a beep and a box.
void openManual(const AppEnvironment &env, QWidget *parent);

} // namespace quorvex::app
