/*
 * Builds the race card print window around one high-resolution QPrinter kept at A4 portrait, a
 * QPrintPreviewWidget that draws the stored page, and a bar of zoom and page buttons.
 * PrintBtnClick and PdfBtnClick first compose m_page from the race view, or report why they
 * cannot. The preview, printPage and writePagePdf all draw that same stored page. The zoom index
 * and window geometry are read from the TIniGT settings in the constructor and written back on a
 * zoom change and on close. The print, setup, PDF and zoom handlers run inside guarded with the
 * environment's prompter.
 */
#include "tallprintform.h"

#include "paint/pagepainter.h"

#include "guard.h"
#include "prompter.h"

#include "raceview/raceview.h"
#include "shell/settingskeys.h"
#include "shell/tinigt.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace quorvex::app {

namespace {

// Zoom factor for each zoom combo index, in the same order as the combo's four items, so index 2
// ("75%") gives 0.75.
constexpr std::array<double, 4> kZoomFactors = {0.25, 0.5, 0.75, 1.0};

// Also called on close, so the printer starts again from A4 portrait whatever the printer dialog
// set while the window was open.
void setA4Portrait(QPrinter &printer)
{
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
}

// The object name lets the button be found by name among the window's children.
QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

// The widget is a top-level window even when it has a parent. m_view is held by reference, so the
// race view must outlive the form. The default printer check and PDF file dialog are installed
// last; the setters can replace them afterwards.
TAllPrintForm::TAllPrintForm(const RaceView &view, const AppEnvironment &env, QWidget *parent)
    : QWidget(parent, Qt::Window), m_view(view), m_env(env),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("AllPrintForm"));
    setWindowTitle(QStringLiteral("全買い目印刷"));
    setA4Portrait(*m_printer);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *bar = new QHBoxLayout;
    auto *zoomLabel = new QLabel(QStringLiteral("倍率"), this);
    m_zoomCombo = new QComboBox(this);
    m_zoomCombo->setObjectName(QStringLiteral("ZoomCombo"));
    m_zoomCombo->addItems({QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"),
                           QStringLiteral("100%")});
    zoomLabel->setBuddy(m_zoomCombo);
    m_printPageBtn = button(QStringLiteral("表示ﾍﾟｰｼﾞ印刷(&P)"), "PrintPageBtn", this);
    m_printerSetupBtn = button(QStringLiteral("ﾌﾟﾘﾝﾀ設定(&S)"), "PrinterSetupBtn", this);
    m_pdfBtn = button(QStringLiteral("PDFに保存..."), "PdfBtn", this);
    m_closeBtn = button(QStringLiteral("閉じる"), "CloseBtn", this);
    bar->addWidget(zoomLabel);
    bar->addWidget(m_zoomCombo);
    bar->addSpacing(12);
    bar->addWidget(m_printPageBtn);
    bar->addWidget(m_printerSetupBtn);
    bar->addWidget(m_pdfBtn);
    bar->addStretch(1);
    bar->addWidget(m_closeBtn);
    layout->addLayout(bar);

    // The preview draws through m_printer, so changes made in the printer dialog appear once
    // updatePreview is called.
    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setObjectName(QStringLiteral("PrintPreview"));
    m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);
    layout->addWidget(m_preview, 1);

    // The page buttons appear once a page has been composed.
    for (QPushButton *b : {m_printPageBtn, m_printerSetupBtn, m_pdfBtn, m_closeBtn})
        b->setVisible(false);

    // Each preview repaint draws m_page as last composed; before the first compose this is an
    // empty page.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        QPainter painter(printer);
        print::paintPage(painter, m_page);
    });
    // Wires a button to a member handler run inside guarded. The handler pointer is captured by
    // value, so each connection calls its own handler.
    const auto guardedClick = [this](QPushButton *b, void (TAllPrintForm::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, handler] { guarded(*m_env.prompter, this, [&] { (this->*handler)(); }); });
    };
    guardedClick(m_printPageBtn, &TAllPrintForm::PrintPageBtnClick);
    guardedClick(m_printerSetupBtn, &TAllPrintForm::PrinterSetupClick);
    guardedClick(m_pdfBtn, &TAllPrintForm::PdfBtnClick);
    connect(m_closeBtn, &QPushButton::clicked, this, &QWidget::close);

    // The stored zoom index is clamped by its key before it selects a combo item. The change
    // signal is connected only afterwards, so restoring the zoom writes nothing back to the
    // settings.
    const TIniGT ini = settings();
    m_zoomCombo->setCurrentIndex(kPrintZoomRatio.clamp(ini.read(kPrintZoomRatio)));
    m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
    m_preview->setZoomFactor(kZoomFactors[size_t(m_zoomCombo->currentIndex())]);
    connect(m_zoomCombo, &QComboBox::currentIndexChanged, this,
            [this](int index) { guarded(*m_env.prompter, this, [&] { ZoomComboChange(index); }); });

    move(ini.read(kPrintLocateLeft), ini.read(kPrintLocateTop));
    resize(ini.read(kPrintLocateWidth), ini.read(kPrintLocateHeight));

    // Ready when the system lists at least one printer, or when the printer has an output file
    // name set.
    m_printerCheck = [this] {
        return !QPrinterInfo::availablePrinterNames().isEmpty() || !m_printer->outputFileName().isEmpty();
    };
    m_choosePdfPath = [this](const QString &suggested) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("PDFに保存"), suggested,
                                            QStringLiteral("PDF (*.pdf)"));
    };
}

TAllPrintForm::~TAllPrintForm() = default;

TIniGT TAllPrintForm::settings() const
{
    return TIniGT(TIniGT::pathIn(m_env.baseFolder));
}

// Beeps, then shows the message over this window while it is visible, otherwise over its parent,
// because print and PDF requests can arrive while the form is hidden.
void TAllPrintForm::inform(const QString &text)
{
    m_env.prompter->beep();
    m_env.prompter->information(isVisible() ? this : parentWidget(), text);
}

bool TAllPrintForm::composeShownRace()
{
    // A Notice that tests true means the page cannot be made; m_page then keeps its previous
    // content.
    if (const Notice refusal = raceCardPrintRefusal(m_view)) {
        inform(refusal.text);
        return false;
    }
    m_page = composeRaceCardPage(m_view);
    return true;
}

bool TAllPrintForm::printerReady()
{
    if (m_printerCheck())
        return true;
    inform(QStringLiteral("プリンタが登録されていません"));
    return false;
}

// The preview setting is read from the settings file on each click, so a change to it takes effect
// on the next print.
void TAllPrintForm::PrintBtnClick()
{
    if (!composeShownRace())
        return;
    // The preview needs no printer: without one it still shows the page,
    // which its "PDFに保存..." saves; only printing asks for a printer.
    const bool preview = settings().read(kPrintPreview);
    if (!preview && !printerReady())
        return;
    // The title and the page buttons are set even when the page goes straight to the printer, so
    // the window is ready if it is shown later.
    setWindowTitle(m_page.title);
    for (QPushButton *b : {m_printPageBtn, m_printerSetupBtn, m_pdfBtn, m_closeBtn})
        b->setVisible(true);
    if (preview) {
        // Makes the preview emit paintRequested again, which draws the page just composed.
        m_preview->updatePreview();
        show();
        raise();
        return;
    }
    printPage();
}

void TAllPrintForm::PrintPageBtnClick()
{
    // Prints only a page that has already been composed; empty ops mean nothing has been composed
    // yet.
    if (m_page.ops.isEmpty() || !printerReady())
        return;
    printPage();
}

// Paints directly on the printer rather than through the preview. begin fails when the printer
// cannot start a job, and the user is told.
void TAllPrintForm::printPage()
{
    m_printer->setDocName(m_page.title);
    QPainter painter;
    if (!painter.begin(m_printer.get())) {
        inform(QStringLiteral("印刷を開始できません。"));
        return;
    }
    print::paintPage(painter, m_page);
    painter.end();
}

// Composes the page again from the race shown rather than reusing m_page. It suggests a file in
// the home folder named after the race key; for example, key ABC gives 出馬表_ABC.pdf. An empty
// answer from the chooser writes nothing.
void TAllPrintForm::PdfBtnClick()
{
    if (!composeShownRace())
        return;
    const int s = m_view.currentRace();
    const QByteArray key = m_view.raceKey(s);
    const QString suggested = QDir(QDir::homePath())
                                  .filePath(QStringLiteral("出馬表_%1.pdf").arg(QString::fromLatin1(key)));
    const QString path = m_choosePdfPath(suggested);
    if (path.isEmpty())
        return;
    print::writePagePdf(m_page, path);
}

void TAllPrintForm::PrinterSetupClick()
{
    // The dialog edits m_printer itself, so accepted settings stay for later prints. The preview
    // is refreshed only while this window is shown.
    QPrintDialog dialog(m_printer.get(), isVisible() ? this : parentWidget());
    dialog.setWindowTitle(QStringLiteral("プリンタの設定"));
    // No optional parts are enabled, so page range, selection, print to file and the like are not
    // offered.
    dialog.setOptions({});
    if (dialog.exec() == QDialog::Accepted && isVisible())
        m_preview->updatePreview();
}

void TAllPrintForm::ZoomComboChange(int index)
{
    // Ignores indexes outside kZoomFactors, such as -1 when the combo has no current item. A valid
    // index is applied and then stored.
    if (index < 0 || index >= int(kZoomFactors.size()))
        return;
    m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
    m_preview->setZoomFactor(kZoomFactors[size_t(index)]);
    settings().write(kPrintZoomRatio, index);
}

void TAllPrintForm::closeEvent(QCloseEvent *event)
{
    // The geometry is written inside guarded. The printer is then reset to A4 portrait and the
    // close accepted.
    guarded(*m_env.prompter, this, [this] {
        const TIniGT ini = settings();
        ini.write(kPrintLocateTop, y());
        ini.write(kPrintLocateLeft, x());
        ini.write(kPrintLocateWidth, width());
        ini.write(kPrintLocateHeight, height());
    });
    setA4Portrait(*m_printer);
    event->accept();
}

} // namespace quorvex::app
