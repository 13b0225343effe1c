/*
 * Turns the command line into start options, then derives the base folder, the feed folder, the
 * clock and the download page from those options and the settings file, opens the data service,
 * installs the manual and builds the windows. The result of resolveBaseFolder feeds feedFolderOf,
 * downloadPageOf and installManual, and the feed folder feeds makeClock. ProgramWindows creates
 * the main window first because every other window takes it as parent. It then links the fetch
 * timers to the time-series and import windows, hands the secondary windows to the main window and
 * opens today's race day.
 */
#include "startup.h"

#include "autoimport.h"
#include "fetchtimers.h"
#include "taboutbox.h"
#include "print/tallprintform.h"
#include "tfirsttimeform.h"
#include "tgetdataform.h"
#include "timeseries/tjikeform.h"
#include "tmainform.h"

#include "prompter.h"

#include "service/feedservice.h"
#include "shell/clock.h"
#include "shell/settingskeys.h"
#include "shell/tinigt.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace quorvex::app {

namespace {

std::optional<QDateTime> parseNow(const QString &text)
{
    // Tries the formats in order and returns the first that parses, so a text with only a date
    // matches only the last format.
    for (const auto &format : {QStringLiteral("yyyy-MM-ddTHH:mm:ss"), QStringLiteral("yyyy-MM-ddTHH:mm"),
                               QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd")}) {
        const QDateTime at = QDateTime::fromString(text, format);
        if (at.isValid())
            return at;
    }
    return std::nullopt;
}

// The newest race day (yyyymmdd) of the feed's real-time folder, if any.
std::optional<QDate> newestFeedDay(const QString &feedFolder)
{
    const QDir realtime(feedFolder + QStringLiteral("/realtime"));
    const QStringList days = realtime.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // The folders are sorted by name, and yyyyMMdd names sort in date order. The walk goes from
    // the end and skips names that are not dates, so the newest valid day wins.
    for (auto it = days.crbegin(); it != days.crend(); ++it) {
        const QDate day = QDate::fromString(*it, QStringLiteral("yyyyMMdd"));
        if (day.isValid())
            return day;
    }
    return std::nullopt;
}

} // namespace

std::optional<StartOptions> parseStartOptions(const QStringList &arguments, QString *error)
{
    StartOptions options;
    // Index 0 is the program name. A value option consumes its value through ++i.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        const bool hasNext = i + 1 < arguments.size();
        if (arg == QLatin1String("--home") && hasNext) {
            options.home = arguments.at(++i);
        } else if (arg == QLatin1String("--now") && hasNext) {
            options.now = parseNow(arguments.at(++i));
            if (!options.now) {
                *error = QStringLiteral("--now の日時が読めません: %1").arg(arguments.at(i));
                return std::nullopt;
            }
        } else if (arg == QLatin1String("--auto-import")) {
            options.autoImport = true;
        } else if (arg == QLatin1String("--demo")) {
            // --demo alone runs at speed 20 with automatic import. A next argument that does not
            // start with "--" is read as the speed and must be a positive number: "--demo 5" gives
            // 5, while "--demo --auto-import" keeps 20.
            options.demoSpeed = 20.0;
            options.autoImport = true;
            if (hasNext && !arguments.at(i + 1).startsWith(QLatin1String("--"))) {
                bool ok = false;
                const double speed = arguments.at(i + 1).toDouble(&ok);
                if (!ok || speed <= 0) {
                    *error = QStringLiteral("--demo の速度が読めません: %1").arg(arguments.at(i + 1));
                    return std::nullopt;
                }
                options.demoSpeed = speed;
                ++i;
            }
        } else {
            *error = QStringLiteral("使い方: quorvex [--home DIR] [--now YYYY-MM-DDTHH:MM:SS] [--demo [SPEED]] [--auto-import]");
            // Any other argument ends parsing with the usage text, and so does --home or --now
            // given as the last argument without its value.
            return std::nullopt;
        }
    }
    return options;
}

QString resolveBaseFolder(const StartOptions &options)
{
    QString base = options.home;
    if (base.isEmpty())
        base = qEnvironmentVariable("QUORVEX_HOME");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Last fallback, used only when the standard per-user location is empty.
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share/Quorvex");
    // absoluteFilePath resolves a relative folder against the current directory, and cleanPath
    // drops "." and ".." parts and any trailing separator.
    return QDir::cleanPath(QFileInfo(base).absoluteFilePath());
}

QString feedFolderOf(const QString &baseFolder)
{
    const QString setting = TIniGT(TIniGT::pathIn(baseFolder)).read(kDataServiceFeed).trimmed();
    // A setting that is blank after trimming means the default folder.
    if (setting.isEmpty())
        return baseFolder + QStringLiteral("/Feed");
    return QDir::cleanPath(QDir(baseFolder).absoluteFilePath(setting));
}

std::unique_ptr<Clock> makeClock(const StartOptions &options, const QString &feedFolder)
{
    // --demo takes precedence: with both options, the accelerated clock starts at --now instead of
    // staying fixed.
    if (options.demoSpeed) {
        QDateTime start;
        if (options.now) {
            start = *options.now;
        } else {
            const QDate day = newestFeedDay(feedFolder).value_or(QDate::currentDate());
            start = QDateTime(day, QTime(8, 50));
        }
        return std::make_unique<AcceleratedClock>(start, *options.demoSpeed);
    }
    if (options.now)
        return std::make_unique<FixedClock>(*options.now);
    return std::make_unique<SystemClock>();
}

std::optional<QUrl> downloadPageOf(const QString &baseFolder)
{
    const QUrl url(TIniGT(TIniGT::pathIn(baseFolder)).read(kDataServiceDownloadPage).trimmed(),
                   QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Rejects anything that is not an http or https address with a host, so a file path or a file:
    // URL is never opened.
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return url;
}

std::unique_ptr<NvLink> openDataService(const AppEnvironment &env, const std::function<bool()> &chooseService)
{
    for (;;) {
        QString whyNot;
        // Reread on every pass, so a feed folder changed in the data-service window is used by the
        // next attempt.
        std::unique_ptr<NvLink> service = openFeedService(feedFolderOf(env.baseFolder), *env.clock, &whyNot);
        if (service)
            return service;
        qWarning("quorvex: %s", qPrintable(whyNot));
        env.prompter->beep();
        env.prompter->information(nullptr, QStringLiteral("地方競馬VANのホームページより【UmaConn】を入手し、"
                                                          "インストールしてください。"));
        if (const auto page = downloadPageOf(env.baseFolder)) {
            // An openUrl given in the environment replaces the desktop's browser.
            if (env.openUrl)
                env.openUrl(*page);
            else
                QDesktopServices::openUrl(*page);
        }
        // The loop repeats only while the chooser reports a confirmed choice.
        if (!chooseService || !chooseService())
            return nullptr;
    }
}

void installManual(const QString &baseFolder, const QString &programFolder)
{
    const QString target = baseFolder + QStringLiteral("/Quorvex.pdf");
    const QString built = programFolder + QStringLiteral("/Quorvex.pdf");
    // Never overwrites a manual already in the base folder.
    if (!QFileInfo::exists(target) && QFileInfo::exists(built))
        QFile::copy(built, target);
}

ProgramWindows::ProgramWindows(const AppEnvironment &env)
    : m_main(std::make_unique<TMainForm>(env))
{
    TMainForm *main = m_main.get();
    // Every window below gets the main window as Qt parent, which ties its lifetime to the main
    // window.
    m_firstTime = new TFirstTimeForm(TIniGT::pathIn(env.baseFolder),
                                     main->command(QStringLiteral("OzKankakuBtn")), *env.prompter, main);
    m_jike = new TJikeForm(main->raceView(), *env.prompter, main);
    m_allPrint = new TAllPrintForm(main->raceView(), env, main);
    m_fetchTimers = new FetchTimers(*main);
    m_fetchTimers->setBusyQuery([jike = m_jike] { return jike->busy(); });
    // The import window shares the fetch timers' cancel flag, and so does AutoImport.
    m_getData = new TGetDataForm(env, m_fetchTimers->cancelFlag(), main);
    m_about = new TAboutBox(main);
    // Automatic import needs both the option and an opened data service.
    if (env.autoImport && env.nvlink)
        m_autoImport = new AutoImport(*main, m_fetchTimers->cancelFlag());
    // The order matches the fields of SecondaryWindows.
    main->setSecondaryWindows({m_firstTime, m_jike, m_allPrint, m_getData, m_about});
    // Runs last, after every window exists and is known to the main window.
    main->OpenToday();
}

ProgramWindows::~ProgramWindows() = default;

} // namespace quorvex::app
