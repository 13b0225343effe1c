#pragma once

// Runs quorvex-cli (its path is compiled in as QUORVEX_CLI) on a base folder
// with the program's clock fixed, and keeps what it printed.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace quorvex::testing {

struct CliRun {
    QString out;
    QString err;
    int status = -1; // -1: did not finish, or crashed
};

inline CliRun runCli(const QString &home, const QStringList &args,
                     const QString &now = QStringLiteral("2015-06-05T16:00:00"))
{
    QProcess cli;
    cli.start(QStringLiteral(QUORVEX_CLI),
              QStringList{QStringLiteral("--home"), home, QStringLiteral("--now"), now} + args);
    if (!cli.waitForFinished(30000))
        return {};
    return {QString::fromUtf8(cli.readAllStandardOutput()), QString::fromUtf8(cli.readAllStandardError()),
            cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1};
}

// Runs `program` to its end (two minutes at most) and returns its exit
// status, -1 when it did not finish or crashed; what it wrote to stderr goes
// to `err`.
inline int runProgram(const QString &program, const QStringList &args, QString *err)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        *err = QStringLiteral("timed out");
        return -1;
    }
    *err = QString::fromUtf8(process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace quorvex::testing
