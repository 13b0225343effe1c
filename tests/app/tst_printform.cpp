/*
 * Checks the race-card print path from page layout down to the buttons that start it. A recording
 * paint engine on an A4 page at 600 dpi captures each piece of text, each rectangle and each line,
 * with the pen, brush and font in force. The first test checks positions, sizes and colours of a
 * composed page. The other tests drive the print form: refusals with their beeps and messages,
 * printing at once or through the preview, saving to PDF, saving placement and zoom to the
 * settings file, and reaching the form from the main window's buttons.
 */
#include "paint/pagepainter.h"
#include "print/tallprintform.h"
#include "recordingprompter.h"
#include "startup.h"
#include "tmainform.h"

#include "presentation/printpage.h"
#include "raceview/raceview.h"
#include "shell/clock.h"
#include "shell/settingskeys.h"
#include "shell/tinigt.h"
#include "support/pdfcheck.h"
#include "support/printfixture.h"

#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <climits>

using namespace quorvex;
using namespace quorvex::app;
using namespace quorvex::testing;

namespace {

// What a painter drew on the logging device, in device pixels.
struct Drawn {
    // Only the fields for the given kind are filled; the rest stay default-constructed.
    enum Kind { Text, Rect, Line } kind;
    QString text;
    QPointF at;      // text: the baseline's start
    QRectF rect;
    QLineF line;
    QFont font;
    QPen pen;
    QBrush brush;
};

// Keeps every drawing call as a Drawn entry in call order, so a test can search it after painting.
class LoggingEngine final : public QPaintEngine
{
public:
    // Claims every feature so QPainter passes transforms, pens and text straight here instead of
    // breaking them into simpler primitives first.
    LoggingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    QList<Drawn> drawn;

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // QPainter reports only the parts of its state that changed, so the pen, brush and font are
    // remembered between calls and attached to each later primitive.
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & DirtyPen)
            m_pen = state.pen();
        if (state.state() & DirtyBrush)
            m_brush = state.brush();
        if (state.state() & DirtyFont)
            m_font = state.font();
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    // Text entries take the item's own font rather than the last font state, so their size and
    // family are the ones actually used to shape the glyphs.
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        drawn << Drawn{Drawn::Text, item.text(), p, {}, {}, item.font(), m_pen, m_brush};
    }
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            drawn << Drawn{Drawn::Rect, {}, {}, rects[i], {}, m_font, m_pen, m_brush};
    }
    void drawLines(const QLineF *lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            drawn << Drawn{Drawn::Line, {}, {}, {}, lines[i], m_font, m_pen, m_brush};
    }

private:
    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
};

// An A4 page at 600 dpi that keeps everything drawn on it.
class LoggingDevice final : public QPaintDevice
{
public:
    // With 210 x 297 mm this gives the width and height below: 210 / 25.4 x 600 ≈ 4960.6, rounded
    // to 4961, and 297 mm ≈ 7015.7, rounded to 7016.
    static constexpr int kDpi = 600;
    mutable LoggingEngine engine;

    QPaintEngine *paintEngine() const override { return &engine; }

protected:
    // Any metric not listed falls through to 0.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return 4961;
        case PdmHeight: return 7016;
        case PdmWidthMM: return 210;
        case PdmHeightMM: return 297;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return kDpi;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }
};

// Converts tenths of a millimetre, 254 to the inch, into device pixels: px(70) = 70 x 600 / 254 ≈
// 165.4, rounded to 165.
int px(int tenths)
{
    return qRound(tenths * double(LoggingDevice::kDpi) / 254.0);
}

// Gives each test its own empty program folder, fixed clock and recording prompter. dir is
// declared before day, so its path exists when day is built.
struct Home {
    QTemporaryDir dir;
    FixedClock clock{QDateTime(QDate(2015, 6, 5), QTime(16, 0))};
    RecordingPrompter prompter;
    AppEnvironment env;
    FixtureDay day{dir.path(), "20150605"};

    Home()
    {
        env.baseFolder = dir.path();
        env.clock = &clock;
        env.prompter = &prompter;
    }
    // Opens a new reader on the settings file each time, so a read sees whatever the form has
    // written since the last call.
    TIniGT ini() const { return TIniGT(TIniGT::pathIn(dir.path())); }
};

} // namespace

class TestPrintForm final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void painterMapsPageToDevice();
    void printRefusals();
    void previewOrPrintAtOnce();
    void previewWithoutPrinter();
    void pdfAndSettings();
    void mainWindowPrintButton();
};

void TestPrintForm::painterMapsPageToDevice()
{
    Home home;
    writePrintRace(home.day);
    RaceView view(home.dir.path(), home.clock);
    view.LoadDay(home.day.dayName());
    const PrintPage page = composeRaceCardPage(view);

    LoggingDevice device;
    {
        // The inner scope destroys the painter, which ends painting, before the log is read.
        QPainter painter(&device);
        print::paintPage(painter, page);
    }
    const QList<Drawn> &drawn = device.engine.drawn;
    // Page coordinates give the top of the text, while the engine receives the baseline, so the
    // font's ascent on this device is added to y before comparing.
    const auto text = [&](const QString &s, int x, int y) -> const Drawn * {
        for (const Drawn &d : drawn) {
            if (d.kind != Drawn::Text || d.text != s)
                continue;
            const int ascent = QFontMetrics(d.font, &device).ascent();
            if (qRound(d.at.x()) == px(x) && qRound(d.at.y()) == px(y) + ascent)
                return &d;
        }
        return nullptr;
    };

    // The race number: 20 pt bold white, in the fixed Gothic.
    const Drawn *number = text(QStringLiteral("7"), 70, 185);
    QVERIFY(number);
    // Points become pixels at 72 to the inch: 20 x 600 / 72 ≈ 166.7, rounded to 167. The 9 pt
    // check below gives 75.
    QCOMPARE(number->font.pixelSize(), qRound(20 * 600 / 72.0));
    QVERIFY(number->font.bold());
    QCOMPARE(number->pen.color(), QColor(Qt::white));
    QCOMPARE(QFontInfo(number->font).family(), QStringLiteral("IPAGothic"));
    // A horse name: 9 pt in the proportional Gothic.
    const Drawn *name = text(QStringLiteral("テストホース"), 155, 411);
    QVERIFY(name);
    QCOMPARE(name->font.pixelSize(), qRound(9 * 600 / 72.0));
    QCOMPARE(QFontInfo(name->font).family(), QStringLiteral("IPAPGothic"));
    // The favourite's rank in red (0x0000FF is red).
    const Drawn *rank = text(QStringLiteral(" 1人"), 671, 567);
    QVERIFY(rank);
    QCOMPARE(rank->pen.color(), QColor(255, 0, 0));

    // A QRect built from two corners includes its bottom-right pixel, so one is taken off. The
    // badge from 50 to 130 thus spans px 118 to 306, a width of 189.
    const auto rect = [&](int x, int y, int x2, int y2) -> const Drawn * {
        for (const Drawn &d : drawn)
            if (d.kind == Drawn::Rect && d.rect.toRect() == QRect(QPoint(px(x), px(y)), QPoint(px(x2), px(y2)) - QPoint(1, 1)))
                return &d;
        return nullptr;
    };
    // The black badge, a pale yellow horse-number cell, the red bracket 3.
    const Drawn *badge = rect(50, 180, 130, 260);
    QVERIFY(badge);
    QCOMPARE(badge->brush.color(), QColor(Qt::black));
    const Drawn *horseCell = rect(101, 406, 149, 532);
    QVERIFY(horseCell);
    QCOMPARE(horseCell->brush.color(), QColor(0xFF, 0xFF, 0xE1));
    const Drawn *bracket3 = rect(51, 658, 99, 784);
    QVERIFY(bracket3);
    QCOMPARE(bracket3->brush.color(), QColor(255, 0, 0));

    // The rule under the header: thin, from (250, 145) to (1600, 145).
    bool rule = false;
    // Only the existence of a matching line is checked, not its position in the drawing order.
    for (const Drawn &d : drawn)
        rule = rule || (d.kind == Drawn::Line && d.line.toLine() == QLine(px(250), px(145), px(1600), px(145))
                        && d.pen.width() == px(kThinPen));
    QVERIFY(rule);
}

// The refusals come in order: no day loaded, then a day without odds, then a race with odds but no
// printer. Each gives a beep followed by its own message.
void TestPrintForm::printRefusals()
{
    Home home;
    RaceView view(home.dir.path(), home.clock);
    TAllPrintForm form(view, home.env);
    // The injected check says no printer is installed, so the last click fails for the printer
    // alone and not for the data.
    form.setPrinterCheck([] { return false; });

    form.PrintBtnClick();
    QCOMPARE(home.prompter.take(),
             QStringList({QStringLiteral("beep"), QStringLiteral("info:分析用ﾃﾞｰﾀを選択してください。")}));

    QList<QByteArray> races, runners;
    home.day.addRace(races, runners, "44", 1, "1040", 3);
    home.day.writeRaceDay(races);
    home.day.writeRunners("44", runners);
    view.LoadDay(home.day.dayName());
    form.PrintBtnClick();
    QCOMPARE(home.prompter.take(), QStringList({QStringLiteral("beep"), QStringLiteral("info:オッズがありません。")}));

    writePrintRace(home.day);
    view.LoadDay(home.day.dayName());
    form.PrintBtnClick();
    QCOMPARE(home.prompter.take(),
             QStringList({QStringLiteral("beep"), QStringLiteral("info:プリンタが登録されていません")}));
    // No refusal opens the form's window.
    QVERIFY(!form.isVisible());
}

void TestPrintForm::previewOrPrintAtOnce()
{
    Home home;
    writePrintRace(home.day);
    RaceView view(home.dir.path(), home.clock);
    view.LoadDay(home.day.dayName());
    TAllPrintForm form(view, home.env);
    const QString printed = home.dir.filePath(QStringLiteral("printed.pdf"));
    // Pointing the printer at a file lets the test read what printing produced. An empty string
    // from racePdfProblem means the PDF passed the check.
    form.printer().setOutputFileName(printed);

    // Preview off (the default): printed at once, no window.
    form.PrintBtnClick();
    QVERIFY(home.prompter.said.isEmpty());
    QVERIFY(!form.isVisible());
    QCOMPARE(racePdfProblem(printed), QString());
    QCOMPARE(form.printer().docName(), QStringLiteral("出馬表　印刷"));

    // Preview on: the window shows the page and prints nothing yet.
    QVERIFY(QFile::remove(printed));
    // The form already exists when preview is switched on, yet the next click obeys it, so the
    // setting is read on each click.
    home.ini().write(kPrintPreview, true);
    form.PrintBtnClick();
    QVERIFY(form.isVisible());
    QCOMPARE(form.windowTitle(), QStringLiteral("出馬表　印刷"));
    QVERIFY(!QFile::exists(printed));
    auto *printPage = form.findChild<QPushButton *>(QStringLiteral("PrintPageBtn"));
    QVERIFY(printPage && printPage->isVisible());
    QTest::mouseClick(printPage, Qt::LeftButton);
    QCOMPARE(racePdfProblem(printed), QString());
    QVERIFY(home.prompter.said.isEmpty());
}

// Without a printer the preview still opens, and its "PDFに保存..." saves the
// page; only printing says that there is no printer.
void TestPrintForm::previewWithoutPrinter()
{
    Home home;
    writePrintRace(home.day);
    home.ini().write(kPrintPreview, true);
    RaceView view(home.dir.path(), home.clock);
    view.LoadDay(home.day.dayName());
    TAllPrintForm form(view, home.env);
    form.setPrinterCheck([] { return false; });
    const QString pdf = home.dir.filePath(QStringLiteral("preview.pdf"));
    // The chooser stands in for the save dialog and returns a fixed path, whatever name is
    // suggested.
    form.setPdfPathChooser([&](const QString &) { return pdf; });

    form.PrintBtnClick();
    QVERIFY(home.prompter.said.isEmpty());
    QVERIFY(form.isVisible());
    QCOMPARE(form.windowTitle(), QStringLiteral("出馬表　印刷"));
    // The preview holds a composed page even though no printer is available.
    QVERIFY(!form.page().ops.isEmpty());
    auto *save = form.findChild<QPushButton *>(QStringLiteral("PdfBtn"));
    QVERIFY(save && save->isVisible());
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(home.prompter.said.isEmpty());
    QCOMPARE(racePdfProblem(pdf), QString());

    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("PrintPageBtn")), Qt::LeftButton);
    QCOMPARE(home.prompter.take(),
             QStringList({QStringLiteral("beep"), QStringLiteral("info:プリンタが登録されていません")}));
}

void TestPrintForm::pdfAndSettings()
{
    Home home;
    writePrintRace(home.day);
    home.ini().write(kPrintLocateLeft, 40);
    home.ini().write(kPrintLocateTop, 30);
    home.ini().write(kPrintLocateWidth, 700);
    home.ini().write(kPrintLocateHeight, 500);
    home.ini().write(kPrintZoomRatio, 3);
    RaceView view(home.dir.path(), home.clock);
    view.LoadDay(home.day.dayName());
    TAllPrintForm form(view, home.env);
    // The saved width and height are applied when the form is built.
    QCOMPARE(form.size(), QSize(700, 500));
    auto *zoom = form.findChild<QComboBox *>(QStringLiteral("ZoomCombo"));
    QVERIFY(zoom);
    // Stored ratio 3 appears in the combo as 100%, and picking index 0 writes 0 back to the
    // settings straight away.
    QCOMPARE(zoom->currentText(), QStringLiteral("100%"));
    zoom->setCurrentIndex(0);
    QCOMPARE(home.ini().read(kPrintZoomRatio), 0);

    QString suggested;
    const QString pdf = home.dir.filePath(QStringLiteral("card.pdf"));
    form.setPdfPathChooser([&](const QString &s) {
        suggested = s;
        return pdf;
    });
    // The suggested file name is built from the loaded race, and only its ending is compared.
    form.PdfBtnClick();
    QVERIFY(home.prompter.said.isEmpty());
    QVERIFY(suggested.endsWith(QStringLiteral("出馬表_2015060544010107.pdf")));
    QCOMPARE(racePdfProblem(pdf), QString());

    // Closing writes the placement and turns the paper back to A4 portrait.
    form.show();
    // Size, orientation and paper are changed just before closing so the close handler's effect on
    // each can be seen.
    form.resize(720, 520);
    form.printer().setPageOrientation(QPageLayout::Landscape);
    form.printer().setPageSize(QPageSize(QPageSize::A5));
    form.close();
    QCOMPARE(home.ini().read(kPrintLocateWidth), 720);
    QCOMPARE(home.ini().read(kPrintLocateHeight), 520);
    QCOMPARE(form.printer().pageLayout().orientation(), QPageLayout::Portrait);
    QCOMPARE(form.printer().pageLayout().pageSize().id(), QPageSize::A4);
}

void TestPrintForm::mainWindowPrintButton()
{
    Home home;
    ProgramWindows windows(home.env);
    // The check is set on the form that the main window's buttons use. With no day loaded, Print
    // and PDF both stop at the same request to choose data.
    windows.allPrintForm()->setPrinterCheck([] { return false; });
    QTest::mouseClick(windows.mainForm()->findChild<QPushButton *>(QStringLiteral("PrintBtn")), Qt::LeftButton);
    QCOMPARE(home.prompter.take(),
             QStringList({QStringLiteral("beep"), QStringLiteral("info:分析用ﾃﾞｰﾀを選択してください。")}));
    QTest::mouseClick(windows.mainForm()->findChild<QPushButton *>(QStringLiteral("PdfBtn")), Qt::LeftButton);
    QCOMPARE(home.prompter.take(),
             QStringList({QStringLiteral("beep"), QStringLiteral("info:分析用ﾃﾞｰﾀを選択してください。")}));
}

QTEST_MAIN(TestPrintForm)
#include "tst_printform.moc"
