// show racecard, show model, show extremes: the odds model of the race shown
// and the race card painted from it.

#include "commands.h"

#include "presentation/modelviews.h"
#include "presentation/racecard.h"
#include "vocabulary/record.h"
#include "vocabulary/recordlayout.h"

#include <algorithm>
#include <span>

namespace quorvex::cli {

namespace {

// The race's field size N from its race record (the card has N rows).
int runnersOf(const RaceSlot &slot)
{
    return std::clamp(fieldInt(slot.race, ra::kRegistered), 0, kMaxHorses);
}

int runRaceCard(Context &context, const QStringList &args)
{
    const ShownRace shown = openRace(context, args);
    const RaceView &view = *shown.view;
    const RaceSlot &slot = view.slot(shown.index);
    const RaceCard card = buildRaceCard(
        std::span<const QByteArray>(slot.runners.data(), size_t(runnersOf(slot))),
        field(slot.race, rec::kVenue), slot.selected, slot.latest, view.trifectaColumnVisible());
    return printShown(context, shown, raceCardTable(card));
}

int runModel(Context &context, const QStringList &args)
{
    const ShownRace shown = openRace(context, args);
    const RaceSlot &slot = shown.view->slot(shown.index);
    return printShown(context, shown, oddsModelTable(slot.selected, slot.latest, runnersOf(slot)));
}

int runExtremes(Context &context, const QStringList &args)
{
    const ShownRace shown = openRace(context, args);
    const RaceSlot &slot = shown.view->slot(shown.index);
    return printShown(context, shown, seriesExtremesTable(slot.extremes, runnersOf(slot)));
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
