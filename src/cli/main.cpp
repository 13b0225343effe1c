// quorvex-cli [--home DIR] [--now YYYY-MM-DDTHH:MM:SS] COMMAND ...
//
// Views are printed as UTF-8 TSV; errors go to stderr with exit status 1.

#include "commands.h"

#include "shell/clock.h"
#include "store/storeerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <cstdio>
#include <exception>

using namespace quorvex;
using namespace quorvex::cli;

namespace {

QList<Command> allCommands()
{
    QList<Command> commands;
    commands += raceViewCommands();
    commands += acquireCommands();
    commands += modelCommands();
    commands += gridCommands();
    commands += analysisCommands();
    return commands;
}

QString defaultHome()
{
    const QString fromEnvironment = qEnvironmentVariable("QUORVEX_HOME");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return data.isEmpty() ? QDir::home().filePath(QStringLiteral(".local/share/Quorvex")) : data;
}

void printUsage(QTextStream &err, const QList<Command> &commands)
{
    err << "usage: quorvex-cli [--home DIR] [--now YYYY-MM-DDTHH:MM:SS] COMMAND ...\n";
    for (const Command &c : commands)
        err << "  " << c.name << (c.usage.isEmpty() ? QString() : QLatin1Char(' ') + c.usage) << '\n';
    err.flush();
}

// The command whose words begin args (the longest match), or nullptr.
const Command *findCommand(const QList<Command> &commands, const QStringList &args, int *words)
{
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
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quorvex"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    const QList<Command> commands = allCommands();

    QStringList args = app.arguments().mid(1);
    QString home = defaultHome();
    QString now;
    QMap<QString, QString> options;
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        if (args.isEmpty()) {
            err << option << " には値が必要です" << Qt::endl;
            return 1;
        }
        const QString value = args.takeFirst();
        if (option == QLatin1String("--home"))
            home = value;
        else if (option == QLatin1String("--now"))
            now = value;
        else
            options.insert(option.mid(2), value);
    }

    int words = 0;
    const Command *command = findCommand(commands, args, &words);
    if (!command) {
        printUsage(err, commands);
        return 1;
    }

    SystemClock systemClock;
    std::unique_ptr<FixedClock> fixedClock;
    if (!now.isEmpty()) {
        const QDateTime at = QDateTime::fromString(now, Qt::ISODate);
        if (!at.isValid()) {
            err << "--now は YYYY-MM-DDTHH:MM:SS で指定してください: " << now << Qt::endl;
            return 1;
        }
        fixedClock = std::make_unique<FixedClock>(at);
    }
    const Clock &clock = fixedClock ? static_cast<const Clock &>(*fixedClock) : systemClock;

    Context context{home, clock, options, out, err};
    try {
        const int status = command->run(context, args.mid(words));
        out.flush();
        err.flush();
        return status;
    } catch (const CliError &e) {
        err << e.message() << Qt::endl;
    } catch (const StoreError &e) {
        err << e.message() << Qt::endl;
    } catch (const std::exception &e) {
        err << QString::fromUtf8(e.what()) << Qt::endl;
    }
    return 1;
}
