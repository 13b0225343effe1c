// quorvex-cli import / fetch / collect: the setup-data import, one real-time
// fetch now, and the headless collector that runs the automatic schedule.

#include "commands.h"

#include "acquisition/collector.h"
#include "acquisition/fetcher.h"
#include "acquisition/importer.h"
#include "acquisition/raceviewday.h"
#include "acquisition/schedule.h"
#include "service/feedservice.h"
#include "shell/clock.h"
#include "shell/errorlog.h"
#include "shell/tinigt.h"
#include "store/baselock.h"
#include "store/datafolder.h"
#include "store/recordstore.h"
#include "vocabulary/record.h"
#include "vocabulary/recordlayout.h"
#include "vocabulary/resultmessages.h"
#include "vocabulary/texthelpers.h"

#include <QDir>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <signal.h>
#include <unistd.h>

namespace quorvex::cli {

namespace {

// The value of "--name value" given after the command, else before it.
QString optionValue(const Context &context, QStringList &args, const QString &name)
{
    // Looks for the flag after the command first. When found, both the flag and its value are
    // removed from args, so noExtraArguments never sees them. Example:
    // {"20150605","--feed","D:/f"} returns "D:/f" and leaves {"20150605"}.
    const QString flag = QStringLiteral("--") + name;
    const qsizetype at = args.indexOf(flag);
    if (at >= 0) {
        // A trailing flag, or one followed by an empty string, is a usage error; it does not fall
        // back to the global option.
        if (at + 1 >= args.size() || args.at(at + 1).isEmpty())
            throw UsageError(QStringLiteral("%1 には値が必要です").arg(flag));
        const QString value = args.at(at + 1);
        args.remove(at, 2);
        return value;
    }
    // Without the flag after the command, the value given before the command is used; the result
    // is empty when neither is given.
    return context.options.value(name);
}

// The feed folder: --feed, else the setting DataService/Feed (relative to the
// base folder), else <base>/Feed.
QString feedFolder(const Context &context, QStringList &args)
{
    const QString given = optionValue(context, args, QStringLiteral("feed"));
    // A --feed path resolves against the working directory, while the setting below resolves
    // against the base folder.
    if (!given.isEmpty())
        return QDir::cleanPath(QDir::current().absoluteFilePath(given));
    // The setting is trimmed, so a value of only blanks counts as unset and the default
    // <base>/Feed is used.
    const QString setting = TIniGT(TIniGT::pathIn(context.home)).read(kDataServiceFeed).trimmed();
    if (setting.isEmpty())
        return context.home + QStringLiteral("/Feed");
    return QDir::cleanPath(QDir(context.home).absoluteFilePath(setting));
}

std::unique_ptr<NvLink> openService(const Context &context, const QString &folder, const Clock &clock)
{
    // When the service cannot be opened, whyNot carries the reason into the CliError.
    QString whyNot;
    std::unique_ptr<NvLink> link = openFeedService(folder, clock, &whyNot);
    if (!link)
        throw CliError(whyNot);
    // The software id comes from the base folder's settings. Any nonzero NVInit code ends the
    // command, with its text from nvResultMessage.
    const int code = link->NVInit(TIniGT(TIniGT::pathIn(context.home)).read(kDataServiceSoftwareId));
    if (code != 0)
        throw CliError(QStringLiteral("NVInitエラー：") + nvResultMessage(QStringLiteral("NVInit"), code));
    return link;
}

void noExtraArguments(const QStringList &args, qsizetype allowed)
{
    // `allowed` is the number of positional arguments left once the options are removed. Example:
    // allowed 1 and {"20150605","x"} names "x" in the error.
    if (args.size() > allowed)
        throw UsageError(QStringLiteral("不明な引数です: %1").arg(args.at(allowed)));
}

// --- import -----------------------------------------------------------------

class TerminalImport final : public ImportObserver
{
public:
    // Whether stderr is a terminal is checked once here. It picks between redrawing one line in
    // place and printing one line per phase.
    explicit TerminalImport(Context &context) : m_context(context), m_terminal(isatty(fileno(stderr)) != 0) {}

    void progressText(const QString &text) override
    {
        // The service's own words (open result, counters, end of file) stay
        // in the window; the summary says the same in a user's words.
        for (const char *internal : {"NVOpen正常", "ReadCount:", "NVRead EndOfFile"}) {
            if (text.startsWith(QString::fromUtf8(internal)))
                return;
        }
        // Only text that passed the filter above becomes the phase shown beside the bars.
        m_phase = text;
        draw();
    }
    void downloadBar(int value, int maximum) override
    {
        // The latest value/maximum pair replaces the previous one; only the drawing uses it.
        m_download = {value, maximum};
        draw();
    }
    void readBar(int value, int maximum) override
    {
        m_read = {value, maximum};
        draw();
    }
    void message(const QString &text) override
    {
        // The open progress line on stderr is closed first, so the message on stdout does not land
        // in the middle of it.
        endLine();
        m_context.out << text << Qt::endl;
    }
    void failed(const QString &text) override
    {
        endLine();
        m_context.err << text << Qt::endl;
        // Once set, this makes runImport exit with status 1, whatever the summary says.
        m_failed = true;
    }
    void endLine()
    {
        // A newline is written only when an in-place line is open. The reset makes a second call
        // print nothing.
        if (m_drawn)
            m_context.err << Qt::endl;
        m_drawn = false;
    }
    bool hasFailed() const { return m_failed; }

private:
    static QString bar(QPair<int, int> at)
    {
        constexpr int kWidth = 20;
        // Integer division, clamped to 0..20. Example: 3 of 8 gives 60/8 = 7 '#' and 13 '.', shown
        // as "[#######.............] 3/8". A maximum of 0 gives an empty bar.
        const int filled = at.second > 0 ? std::clamp(at.first * kWidth / at.second, 0, kWidth) : 0;
        return QLatin1Char('[') + QString(filled, QLatin1Char('#')) + QString(kWidth - filled, QLatin1Char('.'))
               + QStringLiteral("] %1/%2").arg(at.first).arg(at.second);
    }
    // On a terminal one line redrawn in place; elsewhere (a log, a pipe) one
    // line per phase text.
    void draw()
    {
        if (!m_terminal) {
            // Bar updates that do not change the phase print nothing here, so a log gets one line
            // per phase.
            if (m_phase != m_printed) {
                m_context.err << m_phase << Qt::endl;
                m_printed = m_phase;
            }
            return;
        }
        // The "\r" returns to the start of the line, and "\x1b[K" erases what a longer earlier
        // line left behind. The flush shows the line at once.
        m_context.err << "\rダウンロード " << bar(m_download) << "  読込み " << bar(m_read) << "  " << m_phase
                      << "\x1b[K";
        m_context.err.flush();
        m_drawn = true;
    }

    Context &m_context;
    bool m_terminal;
    QString m_phase;
    // The last phase printed in non-terminal mode, compared against in draw().
    QString m_printed;
    QPair<int, int> m_download{0, 0};
    QPair<int, int> m_read{0, 0};
    bool m_drawn = false;
    bool m_failed = false;
};

// What the import brought, in a user's words: races, runners and payouts
// count once however often the service delivered them.
void printImportSummary(QTextStream &out, const SetupImport::Summary &summary)
{
    // The summary goes to stdout even when the import failed; the exit status carries the failure.
    out << (summary.complete ? "取込が完了しました。" : "取込は完了していません。") << '\n';
    out << "読み込んだファイル: " << summary.filesRead << '/' << summary.filesToRead << '\n';
    out << "レース: " << summary.races.size() << '\n';
    out << "出走馬: " << summary.runners.size() << '\n';
    out << "払戻: " << summary.payouts.size() << '\n';
    out << "取り込まなかったレコード: " << summary.dropped << '\n';
    // The dropped records, counted per reason, one indented line each.
    for (auto it = summary.droppedFor.cbegin(); it != summary.droppedFor.cend(); ++it)
        out << "  " << it.key() << ": " << it.value() << '\n';
    if (!summary.lastTime.isEmpty())
        out << "次回の取込開始: " << summary.lastTime << '\n';
    out.flush();
}

int runImport(Context &context, const QStringList &arguments)
{
    // The options are removed from a copy, then no positional argument is allowed.
    QStringList args = arguments;
    const QString folder = feedFolder(context, args);
    const QString from = optionValue(context, args, QStringLiteral("from"));
    noExtraArguments(args, 0);

    const TIniGT settings(TIniGT::pathIn(context.home));
    QString lastTimeProblem;
    // The default start time comes from the settings and the clock. A problem with the stored time
    // comes back as text instead of failing.
    QDateTime fromTime = importFromTime(settings, context.clock.now(), &lastTimeProblem);
    if (!from.isEmpty()) {
        // --from is read first as an ISO date-time. If that is invalid, it is read as an ISO date
        // at 00:00. If both fail, it is a usage error given before any work.
        fromTime = QDateTime::fromString(from, Qt::ISODate);
        if (!fromTime.isValid())
            fromTime = QDateTime(QDate::fromString(from, Qt::ISODate), QTime(0, 0));
        if (!fromTime.isValid())
            throw UsageError(QStringLiteral("--from は YYYY-MM-DD[THH:MM:SS] で指定してください: %1").arg(from));
    }

    // The lock is taken before the folders are created or the service is opened, and it lives
    // until the function returns.
    const BaseFolderLock lock(context.home);
    DataFolder data(context.home);
    data.ensureFolders();
    RecordStore store(data);
    ErrorLog log(context.home, context.clock);
    std::unique_ptr<NvLink> link = openService(context, folder, context.clock);
    CancelFlag cancel;
    TerminalImport observer(context);
    SetupImport import(*link, store, settings, cancel, observer);
    import.setErrorLog(&log);
    // The stored-time problem matters only when --from did not replace that time. A failed write
    // to the log is swallowed, so it cannot stop the import.
    if (from.isEmpty() && !lastTimeProblem.isEmpty()) {
        context.err << lastTimeProblem << Qt::endl;
        try {
            log.writeError(ErrorLog::Kind::Error, QStringLiteral("データ取込:") + lastTimeProblem);
        } catch (const std::exception &) {
        }
    }

    context.out << importStartMessage(fromTime) << Qt::endl;
    // Each poll advances the download until the state leaves Downloading.
    SetupImport::State state = import.start(fromTime);
    while (state == SetupImport::State::Downloading)
        state = import.pollDownload();
    // Closes the in-place progress line before the summary is printed.
    observer.endLine();

    const SetupImport::Summary &summary = import.summary();
    printImportSummary(context.out, summary);
    if (summary.refused > 0)
        context.out << "取り込めなかったレコード: " << summary.refused << '\n';
    context.out.flush();
    if (!summary.error.isEmpty())
        context.err << summary.error << Qt::endl;
    if (summary.refused > 0)
        context.err << QStringLiteral("取り込めないレコードが %1 件ありました（%2）")
                           .arg(summary.refused)
                           .arg(log.path())
                    << Qt::endl;
    // Status 1 comes from any observer failure, error text or refused record. Otherwise a complete
    // import succeeds, and so does one with no files to read (already up to date).
    const bool failed = observer.hasFailed() || !summary.error.isEmpty() || summary.refused > 0;
    const bool nothingNew = summary.filesToRead == 0;
    return !failed && (summary.complete || nothingNew) ? 0 : 1;
}

// --- fetch and collect ------------------------------------------------------

// One line per fetch: clock time, fetch, race key or day, what was stored or
// the error.
class TerminalFetchSink final : public AcquisitionSink
{
public:
    TerminalFetchSink(Context &context, const Clock &clock) : m_context(context), m_clock(clock) {}

    void message(const QString &text) override
    {
        // Service messages go to stderr; fetch lines go to stdout.
        m_context.err << text << Qt::endl;
    }
    void errorLogged(const QString &text) override
    {
        m_context.err << QStringLiteral("【エラー】") << text << Qt::endl;
        // Logged errors are counted apart from failed fetches, and errors() takes the larger
        // count. Example: two failed fetches that each log an error count as 2, not 4.
        ++m_logged;
    }
    void fetched(const FetchEvent &event) override
    {
        if (!event.error.isEmpty())
            ++m_errors;
        // The line carries the sink's clock time, which under collect is the stepped or
        // accelerated clock and not the wall clock.
        m_context.out << fetchLogLine(m_clock.now(), event) << Qt::endl;
        ++m_fetches;
    }
    // Fetches that failed, or errors logged when there were more of them.
    int errors() const { return std::max(m_errors, m_logged); }
    int fetches() const { return m_fetches; }

private:
    Context &m_context;
    const Clock &m_clock;
    int m_errors = 0;
    int m_logged = 0;
    int m_fetches = 0;
};

// The pieces of one acquisition run over a loaded race day.
struct Session
{
    // Members are built in declaration order: the lock first, then settings, data, store (which
    // uses data), log, view, day (which uses view) and sink. Reordering the fields changes what
    // each initialiser can use.
    Session(Context &context, const QString &folder, const Clock &clock)
        : errors(context.err), lock(context.home), settings(TIniGT::pathIn(context.home)), data(context.home), store(data),
          log(context.home, clock), view(context.home, clock), day(view), sink(context, clock)
    {
        data.ensureFolders();
        // The service is opened only after the folders exist and the lock is held.
        link = openService(context, folder, clock);
        log.writeStart();
        // A setting out of range is written to the error log, and a failed write is swallowed. It
        // is also passed to the sink, so it counts as an error and fails the exit status.
        settings.setOutOfRangeReport([this](const QString &text) {
            try {
                log.writeError(ErrorLog::Kind::Error, text);
            } catch (const std::exception &) {
            }
            sink.errorLogged(text);
        });
        // The fetcher refers to members of this Session. Declared last, it is destroyed before
        // them.
        fetcher = std::make_unique<Fetcher>(*link, store, settings, log, day, sink, cancel);
    }

    void load(const QString &dayArgument)
    {
        // A day missing from the base folder fails with the list of stored days, before any list
        // is built.
        requireStoredDay(view.baseFolder(), dayArgument);
        // The day list is built before LoadDay is called.
        view.BuildDayList();
        const Notice notice = view.LoadDay(dayNameArgument(dayArgument));
        // The load fails unless the day is loaded with at least one race. The notice text is used
        // as the reason when there is one.
        if (!view.isDayLoaded() || view.racesLoaded() < 1)
            throw CliError(notice ? notice.text : QStringLiteral("データ作成が未完了のようです。"));
        // What the desktop shows in a box after loading (race 1 that cannot
        // be shown, say) goes to stderr.
        if (notice)
            errors << notice.text << Qt::endl;
    }

    QTextStream &errors;
    BaseFolderLock lock;
    TIniGT settings;
    DataFolder data;
    RecordStore store;
    ErrorLog log;
    RaceView view;
    RaceViewDay day;
    TerminalFetchSink sink;
    CancelFlag cancel;
    std::unique_ptr<NvLink> link;
    std::unique_ptr<Fetcher> fetcher;
};

QByteArray entryFor(const RaceView &view, const QString &race)
{
    // RACE is either "#i", an index into the loaded races, or a RaceKey4 matched against each race
    // in turn. An index out of range counts as not found.
    int index = -1;
    if (race.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        index = race.mid(1).toInt(&ok);
        if (!ok || index < 0 || index >= view.racesLoaded())
            index = -1;
    } else {
        for (int i = 0; i < view.racesLoaded() && index < 0; ++i) {
            if (view.raceKey4(i) == race.toLatin1())
                index = i;
        }
    }
    if (index < 0)
        throw CliError(QStringLiteral("レースが見つかりません: %1").arg(race));
    // The index is padded to two characters and appended twice to the race key. Example: 3 gives
    // key + " 3 3", and 11 gives key + "1111".
    const QByteArray i = QByteArray::number(index).rightJustified(2, ' ');
    return view.raceKey(index) + i + i;
}

int runFetch(Context &context, const QStringList &arguments, FetchEvent::Kind kind)
{
    QStringList args = arguments;
    const QString folder = feedFolder(context, args);
    // DAY is required for every kind. Only odds accepts further RACE arguments.
    if (args.isEmpty())
        throw UsageError(QStringLiteral("DAY を指定してください"));
    if (kind != FetchEvent::Kind::Odds)
        noExtraArguments(args, 1);
    // A malformed DAY is a usage error raised before the base folder is checked or anything is
    // opened.
    dayNameArgument(args.first());
    requireBaseFolder(context.home);

    Session session(context, folder, context.clock);
    session.load(args.first());
    bool ok = true;
    switch (kind) {
    case FetchEvent::Kind::Odds: {
        QByteArrayList entries;
        // Races named on the command line are fetched in the order given.
        for (const QString &race : args.mid(1))
            entries << entryFor(session.view, race);
        // With no RACE given, the list is chosen from the clock and the day's races.
        if (args.size() == 1)
            entries = buildOddsFetchList(context.clock.now(), session.day.races());
        // An empty list is reported, but fetchOdds is still called with it.
        if (entries.isEmpty())
            context.err << "オッズを取得するレースがありません。" << Qt::endl;
        ok = session.fetcher->fetchOdds(entries);
        break;
    }
    case FetchEvent::Kind::Results:
        // The results fetch follows the race shown; a day whose first race
        // cannot be shown fetches nothing, which is not a success.
        if (session.view.currentRace() < 0)
            throw CliError(QStringLiteral("表示できるレースがないため、レース情報を取得できません。"));
        ok = session.fetcher->fetchResults(false);
        break;
    case FetchEvent::Kind::Changes:
        ok = session.fetcher->fetchChanges();
        break;
    }
    // Success needs both the fetcher's result and no error counted by the sink.
    return ok && session.sink.errors() == 0 ? 0 : 1;
}

// The collection under way: a first SIGINT or SIGTERM ends it at its next
// moment (what was stored is synced and the summary printed); a second one
// ends the process as usual.
Collector *g_collector = nullptr;

void stopCollecting(int)
{
    // The handler only asks the collector to stop; the run loop notices it at its next moment.
    if (g_collector)
        g_collector->stop();
}

void stopOnSignals(Collector *collector)
{
    // The pointer is set before the handler is installed, so a signal arriving in between finds
    // the collector.
    g_collector = collector;
    struct sigaction action = {};
    action.sa_handler = collector ? stopCollecting : SIG_DFL;
    // SA_RESETHAND restores the default action after the first signal, so a second one ends the
    // process. Passing nullptr installs SIG_DFL directly.
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int runCollect(Context &context, const QStringList &arguments)
{
    QStringList args = arguments;
    const QString folder = feedFolder(context, args);
    const QString speed = optionValue(context, args, QStringLiteral("speed"));
    noExtraArguments(args, 1);

    // "max" steps a clock of its own from one due moment to the next; a number
    // runs the clock that many times faster than real time.
    const QDateTime start = context.clock.now();
    // Only the exact text "max" selects stepping.
    const bool stepping = speed == QLatin1String("max");
    double factor = 1.0;
    if (!speed.isEmpty() && !stepping) {
        bool ok = false;
        factor = speed.toDouble(&ok);
        // !(factor > 0) rejects 0, negative numbers and NaN; isfinite rejects inf.
        if (!ok || !(factor > 0) || !std::isfinite(factor))
            throw UsageError(QStringLiteral("--speed は正の数か max で指定してください: %1").arg(speed));
    }
    // Both clocks start at the same moment. Only the one chosen below is used.
    FixedClock steppedClock(start);
    AcceleratedClock runningClock(start, factor);
    const Clock &clock = stepping ? static_cast<const Clock &>(steppedClock) : runningClock;

    // The collector follows the clock through one day: DAY must be the
    // clock's date; a past day is collected with the clock set to it.
    const QString today = start.date().toString(QStringLiteral("yyyyMMdd"));
    // Without DAY, the clock's date is collected. Any other date is refused, with a sample command
    // that sets the clock to that day.
    const QString day = args.isEmpty() ? today : args.first();
    dayNameArgument(day);
    if (day != today) {
        const QDate date = QDate::fromString(day, QStringLiteral("yyyyMMdd"));
        throw CliError(QStringLiteral("collect は時計の日付（%1）の開催日だけを集めます: %2。"
                                      "過去の開催日は時計をその日に合わせて集めてください"
                                      "（例: --now %3T09:00:00 --speed max collect %2）")
                           .arg(today, day, date.toString(Qt::ISODate)));
    }
    requireBaseFolder(context.home);

    // The session, the sink and the collector all read the chosen clock, so fetch lines and the
    // schedule follow simulated time.
    Session session(context, folder, clock);
    session.load(day);
    // A day caught up at full speed shares the flushes of its snapshots; the
    // store syncs them when the window ends, and the collector at its end.
    session.store.setSyncWindow(kCollectSyncWindow);
    // When stepping, the clock jumps to the target with no sleep. Otherwise the remaining
    // simulated time is divided by the factor and clamped to 1..1000 ms, so one call sleeps at
    // most a second. Example: 10 minutes ahead at factor 60 gives 10000 ms, clamped to 1000.
    const Collector::Wait wait = [&](const QDateTime &now, const QDateTime &target) {
        if (stepping) {
            steppedClock.set(target);
            return;
        }
        const qint64 realMs = qint64(double(now.msecsTo(target)) / factor);
        QThread::msleep(ulong(std::clamp<qint64>(realMs, 1, 1000)));
    };
    Collector collector(clock, session.settings, session.day, *session.fetcher, session.sink, wait);
    // The handlers are installed before start. The scope guard puts the defaults back on every way
    // out, including the throws below.
    stopOnSignals(&collector);
    const auto restore = qScopeGuard([] { stopOnSignals(nullptr); });
    // Each refusal from start becomes a CliError, so nothing is collected.
    switch (collector.start()) {
    case Collector::Start::Started:
        break;
    case Collector::Start::NotToday:
        throw CliError(oddsCheckMessage(OddsCheck::NotToday));
    case Collector::Start::NoPostTime:
        throw CliError(QStringLiteral("有効な発走時刻のレースがありません: %1").arg(args.isEmpty() ? QString() : args.first()));
    case Collector::Start::OddsRefused:
        throw CliError(QStringLiteral("オッズの自動取得を開始できません（理由は上記）"));
    }
    // Prints the day, the start time and the end time the collector computed.
    context.out << "collect " << QString::fromLatin1(session.day.raceDay()) << " from "
                << clock.now().toString(QStringLiteral("HH:mm:ss")) << " until "
                << collector.end().toString(QStringLiteral("HH:mm:ss")) << Qt::endl;

    // A stop by signal makes this return false, and the run is then reported as interrupted.
    const bool completed = collector.run();
    context.out << "collected: " << session.sink.fetches() << " fetches, " << session.sink.errors() << " errors"
                << Qt::endl;
    if (!completed)
        context.err << QStringLiteral("収集を中断しました（%1 まで）").arg(clock.now().toString(QStringLiteral("HH:mm:ss")))
                    << Qt::endl;
    if (session.sink.errors() > 0)
        context.err << QStringLiteral("エラーがありました: %1").arg(session.log.path()) << Qt::endl;
    // Status 0 needs a run that was not interrupted and no error counted.
    return completed && session.sink.errors() == 0 ? 0 : 1;
}

} // namespace

QList<Command> acquireCommands()
{
    // The three fetch commands share runFetch and differ only in the kind they pass.
    return {
        {QStringLiteral("import"), QStringLiteral("[--from YYYY-MM-DD[THH:MM:SS]] [--feed DIR]"), runImport},
        {QStringLiteral("fetch odds"), QStringLiteral("DAY [RACE...] [--feed DIR]"),
         [](Context &c, const QStringList &a) { return runFetch(c, a, FetchEvent::Kind::Odds); }},
        {QStringLiteral("fetch results"), QStringLiteral("DAY [--feed DIR]"),
         [](Context &c, const QStringList &a) { return runFetch(c, a, FetchEvent::Kind::Results); }},
        {QStringLiteral("fetch changes"), QStringLiteral("DAY [--feed DIR]"),
         [](Context &c, const QStringList &a) { return runFetch(c, a, FetchEvent::Kind::Changes); }},
        {QStringLiteral("collect"), QStringLiteral("[DAY] [--speed N|max] [--feed DIR]"), runCollect},
    };
}

} // namespace quorvex::cli
