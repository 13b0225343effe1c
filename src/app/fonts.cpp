#include "fonts.h"

#include "paint/gothicfaces.h"

#include <QApplication>
#include <QFont>

namespace quorvex::app {

namespace {

// The IPA faces carry their own hinting instructions for small sizes. The
// light auto-hinting that desktops default to draws their "." two pixels
// tall at 11 to 13 pixels, where it reads like "," in odds and weights; the
// fonts' own hinting keeps it a dot.
QFont hinted(QFont font)
{
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

} // namespace

void installFontSubstitutes()
{
    QFont::insertSubstitutions(fixedGothic(), print::fixedGothicFamilies());
    QFont::insertSubstitutions(proportionalGothic(), print::proportionalGothicFamilies());
    QFont font = hinted(QFont(proportionalGothic()));
    font.setPixelSize(12);
    QApplication::setFont(font);
}

QFont gothicPixelFont(int pixelSize, bool bold)
{
    QFont font = hinted(QFont(fixedGothic()));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace quorvex::app
