/*
 * Supplies the program's title text and its version string, taken from the QUORVEX_VERSION macro.
 */
#pragma once

#include <QString>

namespace quorvex::app {

inline QString applicationTitle()
{
    return QStringLiteral("Quorvex for 地方競馬");
}

inline QString applicationVersion()
{
    return QStringLiteral(QUORVEX_VERSION);
}

} // namespace quorvex::app
