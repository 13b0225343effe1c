#pragma once

#include <QFont>
#include <QString>

namespace quorvex::app {

// The two Gothic faces the windows are drawn in. They are mapped onto the
// installed IPA fonts once at start-up (installFontSubstitutes).
inline QString fixedGothic()
{
    return QStringLiteral("ＭＳ ゴシック");
}
inline QString proportionalGothic()
{
    return QStringLiteral("ＭＳ Ｐゴシック");
}

// Maps the Gothic faces onto IPAGothic (fixed width) and IPAPGothic
// (proportional) and makes the proportional face the application font.
void installFontSubstitutes();

// The fixed-width Gothic at a pixel size, optionally bold.
QFont gothicPixelFont(int pixelSize, bool bold = false);

} // namespace quorvex::app
