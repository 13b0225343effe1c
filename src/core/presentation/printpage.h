#pragma once

// The race card print-out as data: one A4 portrait page, composed as a list
// of draw operations. Coordinates are tenths of a millimetre from the top-left
// corner of the printable area; font sizes are points. A painter replays the
// list on a printer, the print preview or a PDF, so what is printed is decided
// here once.

#include "presentation/table.h"
#include "raceview/raceview.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvex {

// The two Gothic faces of the page: fixed width and proportional.
enum class PrintFace { Gothic, PGothic };

struct PrintOp {
    enum class Kind {
        Text,   // text with the top-left corner of its line at (x, y)
        Line,   // from (x, y) to (x2, y2)
        Frame,  // rectangle outline with corners (x, y) and (x2, y2)
        Fill,   // filled rectangle (x, y) .. (x2, y2), no outline
    };
    Kind kind = Kind::Text;
    int x = 0;
    int y = 0;
    int x2 = 0;
    int y2 = 0;
    QString text;
    PrintFace face = PrintFace::Gothic;
    int size = 10;
    bool bold = false;
    // Text colour, pen colour of lines and frames, or the fill colour.
    BgrColor color = bgr::Black;
    // Text only: the text's own box is filled with this colour first.
    std::optional<BgrColor> background;
    // Lines and frames: pen width in tenths of a millimetre.
    int pen = 0;
};

inline constexpr int kThinPen = 1;
inline constexpr int kThickPen = 4;

// Page title: the print job's name and the caption of the preview window.
inline constexpr char16_t kRaceCardPrintTitle[] = u"出馬表　印刷";

struct PrintPage {
    QString title;
    QList<PrintOp> ops;   // in drawing order
};

// Colours of the print-out beyond the screen's.
namespace bgr {
inline constexpr BgrColor Pink = 0xC080FF;
inline constexpr BgrColor PaleYellow = 0xE1FFFF;
} // namespace bgr

// Why the race card cannot be printed now: no race day loaded
// ("分析用ﾃﾞｰﾀを選択してください。") or no odds snapshot for the race shown
// ("オッズがありません。"); empty when it can.
Notice raceCardPrintRefusal(const RaceView &view);

// The page of the race shown: race header, prize money, snapshot times and
// the table of runners by the eight bet types win .. trifecta; while the race
// card hides its trifecta column (RaceView::trifectaColumnVisible) the table
// ends after the trio block and prints no trifecta. Compose only
// when raceCardPrintRefusal() is empty; without a race shown the page holds
// no operations.
PrintPage composeRaceCardPage(const RaceView &view);

} // namespace quorvex
