// quorvex-cli [--home DIR] [--now YYYY-MM-DDTHH:MM:SS] COMMAND ...
//
// Views are printed as UTF-8 TSV. Exit status: 0 done, 1 the operation failed
// (the reason on stderr), 2 the command line is wrong (which part on stderr).

#include "commands.h"

#include "shell/clock.h"
#include "shell/localzone.h"
#include "store/storeerror.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>

using namespace quorvex;
using namespace quorvex::cli;

namespace {

// Command groups are joined in this order. The help text lists them in this order. When two names
// with the same number of words both match the arguments, findCommand keeps the one that comes
// first here.
QList<Command> allCommands()
{
    QList<Command> commands;
    commands += raceViewCommands();
    commands += acquireCommands();
    commands += modelCommands();
    commands += printCommands();
    commands += timeSeriesCommands();
    commands += logCommands();
    commands += gridCommands();
    commands += analysisCommands();
    return commands;
}

// A non-empty QUORVEX_HOME wins. Otherwise Qt's writable application data folder is used, and
// ~/.local/share/Quorvex only when Qt returns an empty path. main calls this after
// setApplicationName, because Qt builds that folder from the application name.
QString defaultHome()
{
    const QString fromEnvironment = qEnvironmentVariable("QUORVEX_HOME");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return data.isEmpty() ? QDir::home().filePath(QStringLiteral(".local/share/Quorvex")) : data;
}

// Options given before the command besides --home and --now; the commands
// that take them read them from Context::options.
const QStringList kCommandOptionsBefore{QStringLiteral("feed"), QStringLiteral("from"), QStringLiteral("speed")};

// Gives the name alone when the usage is empty ("days"), so no trailing space is printed.
QString usageLine(const Command &c)
{
    return c.name + (c.usage.isEmpty() ? QString() : QLatin1Char(' ') + c.usage);
}

// Lists every registered command in allCommands order and then the built-in help, always on the
// stream it is given.
void printUsage(QTextStream &out, const QList<Command> &commands)
{
    out << "使い方: quorvex-cli [--home DIR] [--now YYYY-MM-DDTHH:MM:SS] [--feed DIR] COMMAND ...\n"
           "        quorvex-cli help [COMMAND]\n"
           "\n"
           "コマンド:\n";
    for (const Command &c : commands)
        out << "  " << usageLine(c) << '\n';
    out << "  help [COMMAND]\n"
           "\n"
           "--home DIR    データフォルダ（既定は $QUORVEX_HOME、なければ ~/.local/share/Quorvex）\n"
           "--now 日時     プログラムの時計をこの時刻に固定する\n"
           "--feed DIR    この実行だけ別のデータ提供フォルダを使う\n"
           "\n"
           "終了コード: 0 完了、1 処理の失敗、2 コマンドラインの誤り\n";
    out.flush();
}

// The commands whose name begins with the words of `words` ("show" names
// every show command).
QList<Command> commandsNamed(const QList<Command> &commands, const QStringList &words)
{
    QList<Command> found;
    for (const Command &c : commands) {
        const QStringList name = c.name.split(QLatin1Char(' '));
        // mid() returns the whole name when words is longer than it, so a longer word list never
        // matches. For example, ["show"] matches "show grid" and "show chart", ["show","grid"]
        // matches only "show grid", and ["show","grid","x"] matches nothing.
        if (name.mid(0, words.size()) == words)
            found << c;
    }
    return found;
}

void printCommandUsage(QTextStream &out, const QList<Command> &commands)
{
    for (const Command &c : commands)
        out << "使い方: quorvex-cli [--home DIR] [--now YYYY-MM-DDTHH:MM:SS] " << usageLine(c) << '\n';
    out.flush();
}

// Qt::endl flushes stderr. The return value 2 lets callers write "return usageError(...)" as the
// exit status.
int usageError(QTextStream &err, const QString &what)
{
    err << what << "\n「quorvex-cli --help」で使い方を表示します。" << Qt::endl;
    return 2;
}

// The command whose words begin args (the longest match), or nullptr.
const Command *findCommand(const QList<Command> &commands, const QStringList &args, int *words)
{
    // Skips names longer than args and names no longer than the best match so far. For args
    // ["show","grid","StringGrid10"], "show grid" matches with 2 words, and a one-word name is
    // then skipped. The count goes to *words so that main hands the command only args.mid(words).
    const Command *found = nullptr;
    *words = 0;
    for (const Command &c : commands) {
        const QStringList name = c.name.split(QLatin1Char(' '));
        if (name.size() > args.size() || name.size() <= *words)
            continue;
        if (args.mid(0, name.size()) == name) {
            found = &c;
            *words = int(name.size());
        }
    }
    return found;
}

} // namespace

int main(int argc, char *argv[])
{
    quorvex::readLocalTimeZoneOnce();
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Both streams write UTF-8, which is what the TSV views and the Japanese messages are printed
    // in.
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    const QList<Command> commands = allCommands();

    // The arguments are read before the application exists: a command that
    // draws needs a GUI application, which runs headless unless a platform
    // is given.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // Treats each leading "--" argument as a pair with its value, so first lands on the command
    // word. For "--home D print ...", first becomes 2. Options are only checked properly at the
    // loop further down, once the application exists.
    qsizetype first = 0;
    while (first + 1 < args.size() && args[first].startsWith(QLatin1String("--")))
        first += 2;
    // Only the first word of each gui command's name is compared with the command word.
    const bool gui = first < args.size()
                     && std::any_of(commands.begin(), commands.end(), [&](const Command &c) {
                            return c.gui && c.name.split(QLatin1Char(' ')).first() == args[first];
                        });
    // Must run before the QGuiApplication is built, since that is when the platform plugin is
    // chosen. A platform the user already set is kept.
    if (gui && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application, of either kind, lives until main returns, so it outlives the command run
    // below.
    const std::unique_ptr<QCoreApplication> app =
        gui ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quorvex"));

    QString home = defaultHome();
    QString now;
    QMap<QString, QString> options;
    const auto isHelp = [](const QString &arg) { return arg == QLatin1String("--help") || arg == QLatin1String("-h"); };
    // Consumes options while the first argument starts with '-'. A single-dash word other than -h,
    // or any option not accepted below, ends the run with status 2.
    while (!args.isEmpty() && args.first().startsWith(QLatin1Char('-'))) {
        const QString option = args.takeFirst();
        if (isHelp(option)) {
            printUsage(out, commands);
            return 0;
        }
        // "--feed" gives "feed". That name is looked up in kCommandOptionsBefore and becomes the
        // key in options.
        const QString name = option.mid(2);
        const bool known = option == QLatin1String("--home") || option == QLatin1String("--now")
                           || (option.startsWith(QLatin1String("--")) && kCommandOptionsBefore.contains(name));
        if (!known)
            return usageError(err, QStringLiteral("不明なオプションです: %1").arg(option));
        // An empty value ("--now ''") is no value: it would silently mean
        // the default.
        if (args.isEmpty() || args.first().isEmpty())
            return usageError(err, QStringLiteral("%1 には値が必要です").arg(option));
        const QString value = args.takeFirst();
        // A repeated option keeps its last value: both the assignment and QMap::insert replace the
        // earlier one.
        if (option == QLatin1String("--home"))
            home = value;
        else if (option == QLatin1String("--now"))
            now = value;
        else
            options.insert(name, value);
    }

    // A command line made of options only prints the usage to stdout with status 0.
    if (args.isEmpty()) {
        printUsage(out, commands);
        return 0;
    }
    // "help show" prints the usage of every show command. "help" followed by words that begin no
    // command name exits with 2.
    if (args.first() == QLatin1String("help")) {
        if (args.size() == 1) {
            printUsage(out, commands);
            return 0;
        }
        const QList<Command> named = commandsNamed(commands, args.mid(1));
        if (named.isEmpty())
            return usageError(err, QStringLiteral("不明なコマンドです: %1").arg(args.mid(1).join(QLatin1Char(' '))));
        printCommandUsage(out, named);
        return 0;
    }

    int words = 0;
    const Command *command = findCommand(commands, args, &words);
    if (!command) {
        // "show" alone: name the commands it begins.
        const QList<Command> named = commandsNamed(commands, args.mid(0, 1));
        // The word begins multi-word names. "show" alone asks for a subcommand, while "show foo"
        // is named as unknown. The candidates are listed on stderr and the status is 2.
        if (!named.isEmpty() && args.size() >= 1 && named.first().name.contains(QLatin1Char(' '))) {
            const QString what = args.size() == 1
                                     ? QStringLiteral("%1 の後にサブコマンドが必要です").arg(args.first())
                                     : QStringLiteral("不明なコマンドです: %1").arg(args.mid(0, 2).join(QLatin1Char(' ')));
            err << what << '\n';
            printCommandUsage(err, named);
            return 2;
        }
        // The first word begins no command at all.
        return usageError(err, QStringLiteral("不明なコマンドです: %1").arg(args.first()));
    }
    // --help or -h anywhere after the command words prints only that command's usage with status 0
    // instead of running it, as in "show grid --help".
    if (std::any_of(args.cbegin() + words, args.cend(), isHelp)) {
        printCommandUsage(out, {*command});
        return 0;
    }

    SystemClock systemClock;
    std::unique_ptr<FixedClock> fixedClock;
    // An empty --now was refused above, so reaching this test means the option was not given and
    // the system clock is used.
    if (!now.isEmpty()) {
        const QDateTime at = QDateTime::fromString(now, Qt::ISODate);
        // A text Qt cannot read as an ISO date-time is a command-line error (status 2), reported
        // before any command runs.
        if (!at.isValid())
            return usageError(err, QStringLiteral("--now は YYYY-MM-DDTHH:MM:SS で指定してください: %1").arg(now));
        fixedClock = std::make_unique<FixedClock>(at);
    }
    // The cast gives both branches of ?: the common type Clock. Both clocks live in main's scope,
    // so the reference stays valid for the whole run.
    const Clock &clock = fixedClock ? static_cast<const Clock &>(*fixedClock) : systemClock;

    Context context{home, clock, options, out, err};
    try {
        // Only the arguments after the command words are passed. The command's own return value
        // becomes the exit status, after both streams are flushed.
        const int status = command->run(context, args.mid(words));
        out.flush();
        err.flush();
        return status;
    } catch (const UsageError &e) {
        return usageError(err, e.message());
    } catch (const CliError &e) {
        err << e.message() << Qt::endl;
    } catch (const StoreError &e) {
        err << e.message() << Qt::endl;
    } catch (const std::exception &e) {
        err << QString::fromUtf8(e.what()) << Qt::endl;
    }
    return 1;
}
