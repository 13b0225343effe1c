/*
 * Holds the main window's start-up steps. Its owner calls prepareFolders and openErrorLog
 * directly, while the event filter waits for the window's first Show event and then queues
 * initDataService. The object is a child of the window, so it lives as long as the window does.
 */
#include "mainstartup.h"

#include "guard.h"

#include "acquisition/nvlink.h"
#include "shell/errorlog.h"
#include "shell/settingskeys.h"
#include "shell/tinigt.h"
#include "vocabulary/resultmessages.h"

#include <QDir>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <stdexcept>

namespace quorvex::app {

namespace {

void ensureFolder(const QString &path)
{
    // mkpath also succeeds when the folder already exists; only a folder that cannot be made
    // throws.
    if (!QDir().mkpath(path))
        throw std::runtime_error(
            QStringLiteral("フォルダ %1 を作成できません。").arg(QDir::toNativeSeparators(path)).toStdString());
}

} // namespace

MainStartup::MainStartup(QWidget &window, const AppEnvironment &env) : QObject(&window), m_window(window), m_env(env)
{
    m_window.installEventFilter(this);
}

void MainStartup::prepareFolders() const
{
    ensureFolder(m_env.baseFolder + QStringLiteral("/Data"));
    ensureFolder(m_env.baseFolder + QStringLiteral("/CHG"));
}

std::unique_ptr<ErrorLog> MainStartup::openErrorLog() const
{
    auto log = std::make_unique<ErrorLog>(m_env.baseFolder, *m_env.clock);
    log->writeStart();
    return log;
}

bool MainStartup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::Show) {
        // The filter is removed at the first Show, so later showings of the window do not start
        // the data service again.
        m_window.removeEventFilter(this);
        // A zero-delay timer runs after the Show event has been handled; guarded turns a throw
        // into a message on the window.
        QTimer::singleShot(0, this, [this] { guarded(*m_env.prompter, &m_window, [this] { initDataService(); }); });
    }
    return QObject::eventFilter(watched, event);
}

void MainStartup::initDataService()
{
    // With no nvlink the data service is skipped without a message.
    if (!m_env.nvlink)
        return;
    const int code = m_env.nvlink->NVInit(TIniGT(TIniGT::pathIn(m_env.baseFolder)).read(kDataServiceSoftwareId));
    // Any non-zero NVInit code is reported with a beep and a box.
    if (code != 0) {
        m_env.prompter->beep();
        m_env.prompter->information(&m_window, QStringLiteral("NVInitエラー：")
                                                   + nvResultMessage(QStringLiteral("NVInit"), code));
    }
}

} // namespace quorvex::app
