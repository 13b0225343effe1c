// days, races, show header, show snapshots, show payouts.

#include "commands.h"

#include "raceview/payouts.h"

namespace quorvex::cli {

namespace {

int runDays(Context &context, const QStringList &args)
{
    if (!args.isEmpty())
        throw CliError(QStringLiteral("days は引数をとりません"));
    RaceView view(context.home, context.clock);
    Table table{{QStringLiteral("day")}, {}};
    for (const QString &day : view.BuildDayList())
        table.rows.append({cell(day)});
    printTable(context, table);
    return 0;
}

int runRaces(Context &context, const QStringList &args)
{
    if (args.size() != 1)
        throw CliError(QStringLiteral("races DAY"));
    RaceView view(context.home, context.clock);
    QString warning;
    const Notice n = loadDay(view, args[0], &warning);
    if (n && view.raceList().isEmpty())
        throw CliError(n.text);
    Table table{{QStringLiteral("index"), QStringLiteral("item"), QStringLiteral("racekey"),
                 QStringLiteral("post")},
                {}};
    for (int i = 0; i < view.raceList().size(); ++i) {
        table.rows.append({cell(QString::number(i)), cell(view.raceList()[i]),
                           cell(QString::fromLatin1(view.raceKey(i))),
                           cell(QString::fromLatin1(view.postTime(i)))});
    }
    printTable(context, table);
    if (!warning.isEmpty())
        context.err << warning << Qt::endl;
    return 0;
}

int runHeader(Context &context, const QStringList &args)
{
    const ShownRace shown = openRace(context, args, false);
    const RaceHeader &h = shown.view->header();
    const QString panel =
        h.panel3 ? QStringLiteral("0x") + QString::number(*h.panel3, 16).toUpper().rightJustified(6, QLatin1Char('0'))
                 : QString();
    Table table{{QStringLiteral("field"), QStringLiteral("text")}, {}};
    const QList<std::pair<QString, QString>> rows = {
        {QStringLiteral("Label1"), h.label1},   {QStringLiteral("Label2"), h.label2},
        {QStringLiteral("Label3"), h.label3},   {QStringLiteral("Label4"), h.label4},
        {QStringLiteral("BashoLabel"), h.basho}, {QStringLiteral("RaceLabel"), h.race},
        {QStringLiteral("Panel3"), panel},      {QStringLiteral("SeiRecLabel"), h.seiRec},
    };
    for (const auto &[name, text] : rows)
        table.rows.append({cell(name), cell(text)});
    return printShown(context, shown, table);
}

int runSnapshots(Context &context, const QStringList &args)
{
    const ShownRace shown = openRace(context, args);
    const RaceView &view = *shown.view;
    Table table{{QStringLiteral("index"), QStringLiteral("item"), QStringLiteral("latest"),
                 QStringLiteral("selected")},
                {}};
    for (int i = 0; i < view.snapshotList().size(); ++i) {
        table.rows.append({cell(QString::number(i)), cell(view.snapshotList()[i]),
                           cell(flag(i == view.latestItem())), cell(flag(i == view.selectedItem()))});
    }
    return printShown(context, shown, table);
}

int runPayouts(Context &context, const QStringList &args)
{
    const ShownRace shown = openRace(context, args, false);
    Table table{{QStringLiteral("bet"), QStringLiteral("entry"), QStringLiteral("result"),
                 QStringLiteral("popularity"), QStringLiteral("payout")},
                {}};
    for (const ResultRow &row : shown.view->shownResults()) {
        table.rows.append({cell(resultHeading(row.type)), cell(QString::number(row.entry)),
                           cell(row.result), cell(row.popularity), cell(row.payout)});
    }
    return printShown(context, shown, table);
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
