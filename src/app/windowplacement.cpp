/*
 * Restores and saves a window's left, top, width and height through the settings file at the path
 * given to the constructor. Each call opens that file afresh. Restore moves the window before it
 * resizes it.
 */
#include "windowplacement.h"

#include "shell/settingskeys.h"
#include "shell/tinigt.h"

#include <QWidget>

namespace quorvex::app {

void WindowPlacement::restore(QWidget &window) const
{
    const TIniGT ini(m_settingsPath);
    window.move(ini.read(kLocateLeft), ini.read(kLocateTop));
    window.resize(ini.read(kLocateWidth), ini.read(kLocateHeight));
}

void WindowPlacement::save(const QWidget &window) const
{
    const TIniGT ini(m_settingsPath);
    ini.write(kLocateTop, window.y());
    ini.write(kLocateLeft, window.x());
    ini.write(kLocateWidth, window.width());
    ini.write(kLocateHeight, window.height());
}

} // namespace quorvex::app
