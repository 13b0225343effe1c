#pragma once

#include "appenvironment.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quorvex::app {

class AutoImport;
class TAboutBox;
class TAllPrintForm;
class TFirstTimeForm;
class TGetDataForm;
class FetchTimers;
class TJikeForm;
class TMainForm;

// The command line of the desktop program:
//   quorvex [--home DIR] [--now YYYY-MM-DDTHH:MM[:SS]] [--demo [SPEED]] [--auto-import]
struct StartOptions {
    QString home;
    std::optional<QDateTime> now;
    std::optional<double> demoSpeed;
    // The stored data is imported by itself when the clock passes its time
    // (always with --demo).
    bool autoImport = false;
};

// nullopt and a message in *error for an unknown or malformed argument.
std::optional<StartOptions> parseStartOptions(const QStringList &arguments, QString *error);

// --home, else QUORVEX_HOME, else the per-user data folder; absolute, without
// a trailing separator.
QString resolveBaseFolder(const StartOptions &options);

// The feed folder of the data service: setting DataService/Feed, else
// "<base>/Feed". A relative setting is taken relative to the base folder.
QString feedFolderOf(const QString &baseFolder);

// The program's clock: fixed at --now; with --demo, running SPEED times faster
// from --now or from 08:50 of the newest race day of the feed (else today).
std::unique_ptr<Clock> makeClock(const StartOptions &options, const QString &feedFolder);

// The address opened when the data service is missing: the DownloadPage
// setting when it is a web address (http or https); anything else in the
// settings file is not opened.
std::optional<QUrl> downloadPageOf(const QString &baseFolder);

// The presence check of the data service: the service of the configured
// feed folder. When it cannot be created: the beep, the message that asks for
// the service's client software and the opening of its download page (when
// one is set); then `chooseService` offers the data-service window and the
// check is repeated after it was confirmed. Null when the user quits there,
// or at once without `chooseService`. env needs the base folder, the clock and
// the prompter.
std::unique_ptr<NvLink> openDataService(const AppEnvironment &env,
                                        const std::function<bool()> &chooseService = {});

// Copies the user manual built beside the program into the base folder when
// the base folder has none.
void installManual(const QString &baseFolder, const QString &programFolder);

// The windows of the program, created once each in their fixed order: the
// main window, the settings dialog, the time-series window, the print
// preview, the import window and the version box. The main window owns the
// others (as Qt children), so closing the program frees them all.
class ProgramWindows final
{
public:
    explicit ProgramWindows(const AppEnvironment &env);
    ~ProgramWindows();
    Q_DISABLE_COPY_MOVE(ProgramWindows)

    TMainForm *mainForm() const { return m_main.get(); }
    TFirstTimeForm *firstTimeForm() const { return m_firstTime; }
    TJikeForm *jikeForm() const { return m_jike; }
    TAllPrintForm *allPrintForm() const { return m_allPrint; }
    TGetDataForm *getDataForm() const { return m_getData; }
    TAboutBox *aboutBox() const { return m_about; }
    FetchTimers *fetchTimers() const { return m_fetchTimers; }
    // Null unless the environment asks for the automatic import.
    AutoImport *autoImport() const { return m_autoImport; }

private:
    std::unique_ptr<TMainForm> m_main;
    TFirstTimeForm *m_firstTime;
    TJikeForm *m_jike;
    TAllPrintForm *m_allPrint;
    TGetDataForm *m_getData;
    TAboutBox *m_about;
    FetchTimers *m_fetchTimers;
    AutoImport *m_autoImport = nullptr;
};

} // namespace quorvex::app
