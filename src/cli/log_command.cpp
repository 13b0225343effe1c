// quorvex-cli log: the error log, converted from its CP932 to the terminal's
// UTF-8.

#include "commands.h"

#include "shell/errorlog.h"

#include <QFileInfo>

namespace quorvex::cli {

namespace {

int runLog(Context &context, const QStringList &arguments)
{
    int count = -1;
    // Only --lines is accepted. When it is repeated, the last value wins.
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != QLatin1String("--lines"))
            throw UsageError(QStringLiteral("不明な引数です: %1").arg(arguments[i]));
        bool ok = false;
        // A missing or non-numeric value leaves ok false and is a usage error.
        count = i + 1 < arguments.size() ? arguments[++i].toInt(&ok) : -1;
        if (!ok || count < 0)
            throw UsageError(QStringLiteral("--lines には 0 以上の行数を指定してください"));
    }
    requireBaseFolder(context.home);
    const ErrorLog log(context.home, context.clock);
    // A log file that does not exist yet is reported on stdout with status 0, not as an error.
    if (!QFileInfo::exists(log.path())) {
        // Nothing has written the log yet: no error was logged.
        context.out << QStringLiteral("エラーは記録されていません（%1 はまだありません）").arg(log.path()) << '\n';
        context.out.flush();
        return 0;
    }
    if (!QFileInfo(log.path()).isReadable())
        throw CliError(QStringLiteral("エラーログを読めません: %1").arg(log.path()));
    const QStringList lines = log.lines();
    const qsizetype from = count < 0 ? 0 : std::max<qsizetype>(0, lines.size() - count);
    for (qsizetype i = from; i < lines.size(); ++i)
        context.out << lines[i] << '\n';
    context.out.flush();
    return 0;
}

} // namespace

QList<Command> logCommands()
{
    return {{QStringLiteral("log"), QStringLiteral("[--lines N]"), runLog}};
}

} // namespace quorvex::cli
