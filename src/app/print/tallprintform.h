#pragma once

#include "appenvironment.h"

#include "presentation/printpage.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;

namespace quorvex {
class RaceView;
class TIniGT;
} // namespace quorvex

namespace quorvex::app {

// The print preview ("全買い目印刷") and the printing of the race card: it
// owns the printer (A4 portrait), composes the page of the race shown and
// either shows it here or prints it at once, as the menu toggle
// "印刷時プレビューを表示(&V)" says. It also saves the page as a PDF.
class TAllPrintForm final : public QWidget
{
    Q_OBJECT

public:
    TAllPrintForm(const RaceView &view, const AppEnvironment &env, QWidget *parent = nullptr);
    ~TAllPrintForm() override;

    QPrinter &printer() { return *m_printer; }
    // The page composed last (empty before the first print).
    const PrintPage &page() const { return m_page; }

    // Whether a printer can take a job. Tests replace it; by default any
    // installed printer, or a printer set to write a file.
    void setPrinterCheck(std::function<bool()> check) { m_printerCheck = std::move(check); }
    // Asks for the PDF file name (the suggestion is a full path); an empty
    // answer cancels. Tests replace the file dialog.
    void setPdfPathChooser(std::function<QString(const QString &suggested)> chooser)
    {
        m_choosePdfPath = std::move(chooser);
    }

    // "印刷" of the main window: checks that there is something to print,
    // composes the page, then previews it (with or without a printer) or
    // prints it (a printer needed).
    void PrintBtnClick();
    // "PDFに保存...": the same checks and page, written to a PDF file.
    void PdfBtnClick();
    // "表示ﾍﾟｰｼﾞ印刷(&P)": prints the page shown.
    void PrintPageBtnClick();
    // "ﾌﾟﾘﾝﾀ設定(&S)" here and "ﾌﾟﾘﾝﾀの設定(&R)..." of the main window.
    void PrinterSetupClick();
    // "倍率": 0..3 for 25 %, 50 %, 75 %, 100 %.
    void ZoomComboChange(int index);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    TIniGT settings() const;
    void inform(const QString &text);
    // The page of the race shown, or false after telling the user why not.
    bool composeShownRace();
    bool printerReady();
    void printPage();

    const RaceView &m_view;
    AppEnvironment m_env;
    std::unique_ptr<QPrinter> m_printer;
    PrintPage m_page;
    std::function<bool()> m_printerCheck;
    std::function<QString(const QString &)> m_choosePdfPath;

    QComboBox *m_zoomCombo = nullptr;
    QPushButton *m_printPageBtn = nullptr;
    QPushButton *m_printerSetupBtn = nullptr;
    QPushButton *m_pdfBtn = nullptr;
    QPushButton *m_closeBtn = nullptr;
    QPrintPreviewWidget *m_preview = nullptr;
};

} // namespace quorvex::app
