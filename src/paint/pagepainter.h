#pragma once

// Paints a composed page (presentation/printpage.h) on any paint device: a
// printer, the print preview or a PDF. Page units (tenths of a millimetre)
// become device pixels as x * dpi / 254, rounded; point sizes become pixels
// as pt * dpi / 72, with the device's own resolution.

#include "presentation/printpage.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QString>

class QPainter;

namespace quorvex::print {

QColor toQColor(BgrColor colour);
int toDevice(int tenthsOfMillimetre, int dpi);
QFont pageFont(PrintFace face, int points, bool bold, int dpi);

// Replays the page's operations with the painter, whose origin is the top-left
// corner of the printable area.
void paintPage(QPainter &painter, const PrintPage &page);

// The page as a one-page A4 portrait PDF with 5 mm margins. Throws
// std::runtime_error when the PDF cannot be drawn.
QByteArray pagePdf(const PrintPage &page);

// Writes pagePdf() to `path`, replacing the file only once the whole PDF is
// written. Throws std::runtime_error naming the file and the reason.
void writePagePdf(const PrintPage &page, const QString &path);

} // namespace quorvex::print
