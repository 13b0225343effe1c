// show racecard, show model, show extremes: the odds model of the race shown
// and the race card painted from it.

#include "commands.h"

#include "presentation/shownrace.h"

namespace quorvex::cli {

namespace {

int runRaceCard(Context &context, const QStringList &args)
{
    const ShownRace shown = openRace(context, args);
    return printShown(context, shown, raceCardTable(*shown.view));
}

int runModel(Context &context, const QStringList &args)
{
    const ShownRace shown = openRace(context, args);
    return printShown(context, shown, oddsModelTable(*shown.view));
}

int runExtremes(Context &context, const QStringList &args)
{
    const ShownRace shown = openRace(context, args);
    return printShown(context, shown, seriesExtremesTable(*shown.view));
}

} // namespace

QList<Command> modelCommands()
{
    return {
        {QStringLiteral("show racecard"), QStringLiteral("DAY RACE [--time HH:MM]"), runRaceCard},
        {QStringLiteral("show model"), QStringLiteral("DAY RACE [--time HH:MM]"), runModel},
        {QStringLiteral("show extremes"), QStringLiteral("DAY RACE [--time HH:MM]"), runExtremes},
    };
}

} // namespace quorvex::cli
