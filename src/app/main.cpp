// The desktop program: checks that the data service is there, creates the
// windows in their fixed order and runs the event loop.

#include "apptitle.h"
#include "fonts.h"
#include "guard.h"
#include "prompter.h"
#include "startup.h"
#include "tmainform.h"

#include "acquisition/nvlink.h"
#include "shell/clock.h"
#include "store/baselock.h"
#include "store/storeerror.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

namespace {

// The last line of the general error report: an exception that escaped a
// handler is shown instead of ending the program.
class QuorvexApplication final : public QApplication
{
public:
    QuorvexApplication(int &argc, char **argv) : QApplication(argc, argv) {}
    quorvex::app::Prompter *prompter = nullptr;

    bool notify(QObject *receiver, QEvent *event) override
    {
        bool handled = false;
        const auto deliver = [&] { handled = QApplication::notify(receiver, event); };
        if (!prompter) {
            deliver();
            return handled;
        }
        quorvex::app::guarded(*prompter, activeWindow(), deliver);
        return handled;
    }
};

} // namespace

int main(int argc, char **argv)
{
    using namespace quorvex;
    using namespace quorvex::app;

    QuorvexApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvex"));
    QApplication::setApplicationVersion(applicationVersion());
    installFontSubstitutes();

    QString error;
    const auto options = parseStartOptions(QApplication::arguments(), &error);
    if (!options) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    const QString base = resolveBaseFolder(*options);
    DialogPrompter prompter;
    if (!QDir().mkpath(base)) {
        prompter.critical(nullptr, QStringLiteral("フォルダ %1 を作成できません。").arg(base));
        return 1;
    }

    // One writer per base folder: a second program on the same folder is
    // refused before it touches a file.
    std::unique_ptr<BaseFolderLock> lock;
    try {
        lock = std::make_unique<BaseFolderLock>(base);
    } catch (const StoreError &e) {
        prompter.critical(nullptr, e.message());
        return 1;
    }

    const std::unique_ptr<Clock> clock = makeClock(*options, feedFolderOf(base));
    AppEnvironment env;
    env.baseFolder = base;
    env.clock = clock.get();
    env.prompter = &prompter;
    const std::unique_ptr<NvLink> nvlink = openDataService(env);
    if (!nvlink)
        return 1;
    env.nvlink = nvlink.get();
    installManual(base, QApplication::applicationDirPath());

    std::unique_ptr<ProgramWindows> windows;
    if (!guarded(prompter, nullptr, [&] { windows = std::make_unique<ProgramWindows>(env); }))
        return 1;
    application.prompter = &prompter;
    windows->mainForm()->show();
    const int status = QApplication::exec();
    application.prompter = nullptr;
    return status;
}
