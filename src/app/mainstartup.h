#pragma once

#include "appenvironment.h"

#include <QObject>

#include <memory>

class QWidget;

namespace quorvex {
class ErrorLog;
}

namespace quorvex::app {

// What the main window does once, at start: it makes the data folders, opens
// the error log with its start line, and initialises the data service when the
// window is first on screen, so that an error box has a window to sit on.
class MainStartup final : public QObject
{
    Q_OBJECT

public:
    // Watches `window` for its first showing.
    MainStartup(QWidget &window, const AppEnvironment &env);

    // Creates <base>/Data and <base>/CHG; throws when one cannot be made.
    // Every path is built from the base folder, so the process's current
    // folder is never relied on.
    void prepareFolders() const;
    // The error log of the base folder, its start line written.
    std::unique_ptr<ErrorLog> openErrorLog() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void initDataService();

    QWidget &m_window;
    const AppEnvironment &m_env;
};

} // namespace quorvex::app
