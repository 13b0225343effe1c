#pragma once

#include <QString>

class QWidget;

namespace quorvex::app {

// Where the main window sits on screen and its size, kept in the settings
// file from one session to the next.
class WindowPlacement final
{
public:
    explicit WindowPlacement(QString settingsPath) : m_settingsPath(std::move(settingsPath)) {}

    // Moves and sizes `window` as it was saved (the defaults before the first save).
    void restore(QWidget &window) const;
    void save(const QWidget &window) const;

private:
    QString m_settingsPath;
};

} // namespace quorvex::app
