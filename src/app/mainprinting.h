#pragma once

class QPushButton;
class QWidget;

namespace quorvex::app {

class Prompter;
struct SecondaryWindows;

// The main window's printer controls: the buttons "印刷" and "PDFに保存..."
// and the printer setup of the file menu, all done by the print window. Until
// the print window exists they do nothing.
class MainPrinting final
{
public:
    // `windows` is the main window's list of its other windows, filled later.
    MainPrinting(QWidget &window, const SecondaryWindows &windows, Prompter &prompter);

    // Connects the two buttons to the print window's handlers.
    void connectButtons(QPushButton *print, QPushButton *pdf);
    void setupPrinter();

private:
    QWidget &m_window;
    const SecondaryWindows &m_windows;
    Prompter &m_prompter;
};

} // namespace quorvex::app
