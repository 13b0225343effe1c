// The desktop program: checks that the data service is there, creates the
// windows in their fixed order and runs the event loop.

#include "apptitle.h"
#include "dataserviceform.h"
#include "fonts.h"
#include "guard.h"
#include "japanese.h"
#include "prompter.h"
#include "servicelink.h"
#include "startup.h"
#include "tmainform.h"

#include "acquisition/nvlink.h"
#include "service/feedservice.h"
#include "shell/clock.h"
#include "shell/localzone.h"
#include "store/baselock.h"
#include "store/storeerror.h"
#include "shell/settingskeys.h"
#include "shell/tinigt.h"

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

    readLocalTimeZoneOnce();
    QuorvexApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvex"));
    QApplication::setApplicationVersion(applicationVersion());
    installFontSubstitutes();
    if (!installJapaneseTranslations())
        qWarning("quorvex: Qt's Japanese translations are not installed (qt6-translations-l10n); "
                 "Qt's own dialogs stay in English");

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
    // Without a usable service the data-service window is offered until a
    // feed is chosen or the user quits.
    bool madeSimulatedDay = false;
    std::unique_ptr<NvLink> service = openDataService(env, [&] {
        DataServiceForm form(base, prompter, QStringLiteral("終了"));
        const bool chosen = form.exec() == QDialog::Accepted;
        madeSimulatedDay = chosen && form.madeSimulatedDay();
        return chosen;
    });
    if (!service)
        return 1;
    // "UmaConn設定": the same window; a feed confirmed there serves the
    // program from then on.
    ServiceLink nvlink(std::move(service), [&]() -> std::unique_ptr<NvLink> {
        const QString before = feedFolderOf(base);
        DataServiceForm form(base, prompter, QString(), QApplication::activeWindow());
        if (form.exec() != QDialog::Accepted || feedFolderOf(base) == before)
            return nullptr;
        QString whyNot;
        std::unique_ptr<NvLink> chosen = openFeedService(feedFolderOf(base), *clock, &whyNot);
        if (!chosen) {
            prompter.information(QApplication::activeWindow(), whyNot);
            return nullptr;
        }
        chosen->NVInit(TIniGT(TIniGT::pathIn(base)).read(kDataServiceSoftwareId));
        return chosen;
    });
    env.nvlink = &nvlink;
    // A simulated day made at this start is collected as the demo is.
    env.autoImport = options->autoImport || madeSimulatedDay;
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
