/*
 * Routes the print and PDF buttons and the printer setup to the print window in
 * SecondaryWindows::allPrint. allPrint is read at each click, not at connect time, so buttons
 * connected before the print window exists start working once it is there.
 */
#include "mainprinting.h"

#include "guard.h"
#include "print/tallprintform.h"
#include "secondarywindows.h"

#include <QPushButton>

namespace quorvex::app {

MainPrinting::MainPrinting(QWidget &window, const SecondaryWindows &windows, Prompter &prompter)
    : m_window(window), m_windows(windows), m_prompter(prompter)
{
}

void MainPrinting::connectButtons(QPushButton *print, QPushButton *pdf)
{
    const auto toPrintForm = [this](QPushButton *button, void (TAllPrintForm::*handler)()) {
        QObject::connect(button, &QPushButton::clicked, &m_window, [this, handler] {
            // Whatever the print window's handler throws goes through guarded, with the main
            // window as the parent of any message.
            if (m_windows.allPrint)
                guarded(m_prompter, &m_window, [&] { (m_windows.allPrint->*handler)(); });
        });
    };
    toPrintForm(print, &TAllPrintForm::PrintBtnClick);
    toPrintForm(pdf, &TAllPrintForm::PdfBtnClick);
}

void MainPrinting::setupPrinter()
{
    if (m_windows.allPrint)
        m_windows.allPrint->PrinterSetupClick();
}

} // namespace quorvex::app
