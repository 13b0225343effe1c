/*
 * Renders a composed page's drawing operations through a QPainter and exports the page as a PDF.
 * Positions in tenths of a millimetre and font sizes in points are converted with the device's
 * logical DPI, so one page serves printer, preview and PDF at their own resolutions. `paintPage`
 * replays the operations in order, so later ones paint over earlier ones. `pagePdf` runs
 * `paintPage` into an in-memory PDF writer, and `writePagePdf` saves those bytes through
 * `QSaveFile`. Failures become `std::runtime_error` via `fail`.
 */
#include "pagepainter.h"

#include "gothicfaces.h"

#include <QBuffer>
#include <QDir>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <stdexcept>

namespace quorvex::print {

namespace {

// The same margin in millimetres is used on all four sides of the A4 page.
constexpr double kPdfMarginMm = 5.0;

QPen pagePen(const PrintOp &op, int dpi)
{
    QPen pen(toQColor(op.color));
    // The pen width is in page units. At low DPI a thin pen rounds to 0, for example 1 at 96 dpi →
    // 0.38 → 0, so it is clamped to one device pixel.
    pen.setWidth(qMax(1, toDevice(op.pen, dpi)));
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

} // namespace

QColor toQColor(BgrColor colour)
{
    // The low byte is red, the next is green, the third is blue: 0x0000FF → red, 0xFF0000 → blue.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

int toDevice(int tenthsOfMillimetre, int dpi)
{
    // 254 tenths (one inch) at 300 dpi → 300 px; 100 at 96 dpi → 37.8 → 38.
    return qRound(tenthsOfMillimetre * double(dpi) / 254.0);
}

QFont pageFont(PrintFace face, int points, bool bold, int dpi)
{
    QFont font;
    font.setFamilies(face == PrintFace::Gothic ? fixedGothicFamilies() : proportionalGothicFamilies());
    // 10 pt at 300 dpi → 41.67 → 42 px. The clamp keeps tiny sizes at least 1 pixel.
    font.setPixelSize(qMax(1, qRound(points * double(dpi) / 72.0)));
    font.setBold(bold);
    font.setKerning(false);
    // Paper has no pixel grid to hint to; the preview scales the page.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void paintPage(QPainter &painter, const PrintPage &page)
{
    const QPaintDevice *device = painter.device();
    const int dpiX = device->logicalDpiX();
    // X positions scale with `dpiX` and Y positions with `dpiY`; font pixel sizes use `dpiY`.
    const int dpiY = device->logicalDpiY();
    const auto point = [&](int x, int y) { return QPoint(toDevice(x, dpiX), toDevice(y, dpiY)); };
    // `QRect` from two points includes both corners, so subtracting (1,1) makes (x2, y2) the
    // exclusive far edge of a fill.
    const auto box = [&](const PrintOp &op) { return QRect(point(op.x, op.y), point(op.x2, op.y2) - QPoint(1, 1)); };

    // `save` and `restore` keep the font, pen and brush set below from leaking into the caller's
    // painter.
    painter.save();
    for (const PrintOp &op : page.ops) {
        switch (op.kind) {
        case PrintOp::Kind::Text: {
            const QFont font = pageFont(op.face, op.size, op.bold, dpiY);
            painter.setFont(font);
            // Metrics are taken for the painter's device, so widths match the device resolution
            // and not the screen.
            const QFontMetrics metrics(font, painter.device());
            const QPoint topLeft = point(op.x, op.y);
            if (op.background) {
                // The background covers the text's advance width and the full line height,
                // starting at the text's top-left.
                painter.fillRect(QRect(topLeft, QSize(metrics.horizontalAdvance(op.text), metrics.height())),
                                 toQColor(*op.background));
            }
            painter.setPen(toQColor(op.color));
            // `drawText` takes a baseline point, so `op.y` (the top of the text) is moved down by
            // the ascent.
            painter.drawText(topLeft + QPoint(0, metrics.ascent()), op.text);
            break;
        }
        case PrintOp::Kind::Line:
            // One pen width, scaled by `dpiX`, serves lines in every direction.
            painter.setPen(pagePen(op, dpiX));
            painter.drawLine(point(op.x, op.y), point(op.x2, op.y2));
            break;
        case PrintOp::Kind::Frame:
            painter.setPen(pagePen(op, dpiX));
            painter.setBrush(Qt::NoBrush);
            // `normalized` accepts corners given in either order. A stroked QRect spans its size
            // plus the pen width, so one pixel is trimmed.
            painter.drawRect(QRect(point(op.x, op.y), point(op.x2, op.y2)).normalized().adjusted(0, 0, -1, -1));
            break;
        case PrintOp::Kind::Fill:
            painter.fillRect(box(op), toQColor(op.color));
            break;
        }
    }
    painter.restore();
}

QByteArray pagePdf(const PrintPage &page)
{
    QBuffer buffer;
    // The inner block destroys the writer before the buffer is read, so the PDF data is complete
    // in the buffer.
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(page.title);
        writer.setCreator(QStringLiteral("Quorvex"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm),
                                         QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&writer))
            fail(QStringLiteral("PDFを作成できません。"));
        paintPage(painter, page);
        painter.end();
    }
    return buffer.data();
}

void writePagePdf(const PrintPage &page, const QString &path)
{
    const QByteArray pdf = pagePdf(page);
    QSaveFile file(path);
    // `refuse` throws, so each failed step ends the function. `QSaveFile` without `commit`
    // discards its temporary file.
    const auto refuse = [&] {
        fail(QStringLiteral("PDFファイル %1 を書き込めません：%2")
                 .arg(QDir::toNativeSeparators(path), file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly))
        refuse();
    // A short write counts as failure, just like an error return.
    if (file.write(pdf) != pdf.size())
        refuse();
    // Only `commit` replaces `path`, so an existing file survives any earlier failure.
    if (!file.commit())
        refuse();
}

} // namespace quorvex::print
