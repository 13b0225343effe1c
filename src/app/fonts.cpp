#include "fonts.h"

#include <QApplication>
#include <QFont>

namespace quorvex::app {

void installFontSubstitutes()
{
    QFont::insertSubstitutions(fixedGothic(),
                               {QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック"),
                                QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("Monospace")});
    QFont::insertSubstitutions(proportionalGothic(),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
                                QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Sans Serif")});
    QFont font(proportionalGothic());
    font.setPixelSize(12);
    QApplication::setFont(font);
}

QFont gothicPixelFont(int pixelSize, bool bold)
{
    QFont font(fixedGothic());
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace quorvex::app
