// days, races, show header, show snapshots, show payouts.

#include "commands.h"

#include "presentation/shownrace.h"

namespace quorvex::cli {

namespace {

// Refuses any argument, and checks the base folder before building the view. Prints one row per
// day that BuildDayList returns.
int runDays(Context &context, const QStringList &args)
{
    if (!args.isEmpty())
        throw CliError(QStringLiteral("days は引数をとりません"));
    requireBaseFolder(context.home);
    RaceView view(context.home, context.clock);
    Table table{{QStringLiteral("day")}, {}};
    for (const QString &day : view.BuildDayList())
        table.rows.append({cell(day)});
    printTable(context, table);
    return 0;
}

int runRaces(Context &context, const QStringList &args)
{
    // Exactly one argument, the day, is accepted.
    if (args.size() != 1)
        throw CliError(QStringLiteral("races DAY"));
    RaceView view(context.home, context.clock);
    QString warning;
    const Notice n = loadDay(view, args[0], &warning);
    // A notice from loadDay is fatal only when it left the race list empty. Otherwise the list is
    // printed and the notice is dropped, while the warning still goes to stderr afterwards.
    if (n && view.raceList().isEmpty())
        throw CliError(n.text);
    printTable(context, raceListTable(view));
    if (!warning.isEmpty())
        context.err << warning << Qt::endl;
    return 0;
}

int runHeader(Context &context, const QStringList &args)
{
    // Passes false to openRace, as do the other commands here and in show_timeseries.cpp whose
    // usage has no --time.
    const ShownRace shown = openRace(context, args, false);
    return printShown(context, shown, headerTable(*shown.view));
}

int runSnapshots(Context &context, const QStringList &args)
{
    const ShownRace shown = openRace(context, args);
    return printShown(context, shown, snapshotTable(*shown.view));
}

int runPayouts(Context &context, const QStringList &args)
{
    const ShownRace shown = openRace(context, args, false);
    return printShown(context, shown, payoutTable(*shown.view));
}

} // namespace

QList<Command> raceViewCommands()
{
    return {
        {QStringLiteral("days"), QString(), runDays},
        {QStringLiteral("races"), QStringLiteral("DAY"), runRaces},
        {QStringLiteral("show header"), QStringLiteral("DAY RACE"), runHeader},
        {QStringLiteral("show snapshots"), QStringLiteral("DAY RACE [--time HH:MM]"), runSnapshots},
        {QStringLiteral("show payouts"), QStringLiteral("DAY RACE"), runPayouts},
    };
}

} // namespace quorvex::cli
