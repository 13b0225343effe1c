#pragma once

#include <QString>
#include <QStringList>

namespace quorvex::print {

// The installed fonts that stand in for the program's two Gothic faces, best
// first: IPAGothic for the fixed-width face, IPAPGothic for the proportional
// one.
inline QStringList fixedGothicFamilies()
{
    return {QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック"),
            QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("Monospace")};
}

inline QStringList proportionalGothicFamilies()
{
    return {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
            QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Sans Serif")};
}

} // namespace quorvex::print
