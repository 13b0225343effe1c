// The grids of the gap finder, the odds change table and the odds simulation
// for show grid; show labels (the simulation's labels) and show chart (the
// bet-type charts).

#include "commands.h"
#include "show_grid.h"

#include "analytics/analysiscells.h"
#include "analytics/betcharts.h"
#include "analytics/changetable.h"
#include "analytics/gaptable.h"
#include "analytics/oddssimulation.h"
#include "shell/settingskeys.h"
#include "shell/tinigt.h"

#include <algorithm>

namespace quorvex::cli {

namespace {

using namespace quorvex::analytics;

QString colourText(BgrColor colour)
{
    return QStringLiteral("0x") + QString::number(colour, 16).toUpper().rightJustified(6, QLatin1Char('0'));
}

// The simulation as the desktop shows it: horse 1 (item 0, chosen at the
// end of loading) unless another horse is clicked.
OddsSimulation simulation(const RaceSlot &slot, int horse)
{
    return simulateHorse(slot, std::max(horse, 1));
}

Table gap(const GridRequest &r, GapSide side, GapMoment moment)
{
    return withHeadingRow(gapTable(r.slot(), side, moment));
}

Table change(const GridRequest &r)
{
    Table table = changeTable(r.slot());
    ChangeTableSort sort;
    for (int column : r.sortColumns()) {
        // The window ignores a click on a header that does not sort.
        if (!sort.click(table, column))
            r.note(QStringLiteral("StringGrid26 の列 %1 は並べ替えできないため無視しました（並べ替えできる列: "
                                  "1 4 6 8 10 12 14 16 18 20 22 24 26 27 28）")
                       .arg(column));
    }
    return withHeadingRow(table);
}

GridEntry simulationGrid(const char *name, int index)
{
    return {QString::fromLatin1(name), [index](const GridRequest &r) {
                return withHeadingRow(simulation(r.slot(), r.horse()).grids[size_t(index)]);
            }};
}

int runLabels(Context &context, const QStringList &args)
{
    QStringList rest;
    const ShownRace shown = openRace(context, args, true, &rest);
    int horse = 0;
    if (rest.size() == 2 && rest[0] == QLatin1String("--horse"))
        horse = rest[1].toInt();
    if (horse < 1 || horse > kRunnerSlots)
        throw CliError(QStringLiteral("show labels DAY RACE --horse N [--time HH:MM]: --horse には馬番（1〜18）を指定してください"));
    const SimulationLabels labels =
        simulation(shown.view->slot(shown.index), horse).labels;
    static const char *const names[] = {"TanLabel", "FukLabel", "TanOzPLabel",
                                        "TanOzNLabel", "FukOzPLabel", "FukOzNLabel"};
    Table table{{QStringLiteral("name"), QStringLiteral("text"), QStringLiteral("bg")}, {}};
    for (int i = 0; i < kSimulationLabels; ++i) {
        table.rows.append({cell(QString::fromLatin1(names[i])), cell(labels[size_t(i)].text),
                           cell(colourText(labels[size_t(i)].background))});
    }
    return printShown(context, shown, table);
}

int runChart(Context &context, const QStringList &args)
{
    if (args.isEmpty() || !isChartName(args.first()))
        throw CliError(QStringLiteral("show chart NAME DAY RACE [--time HH:MM]: NAME は Chart1 Chart2 Chart3 Chart4 のどれかです"));
    const QString name = args.first();
    const ShownRace shown = openRace(context, args.mid(1));
    const RaceSlot &slot = shown.view->slot(shown.index);
    const int shareMax = TIniGT(TIniGT::pathIn(context.home)).read(kLeftAsixMax);
    const BetChart chart = betChart(name, chartOfLatestSide(name) ? slot.latest : slot.selected,
                                    runnersOf(slot), shareMax, shown.view->trifectaColumnVisible());
    Table table{{QStringLiteral("series"), QStringLiteral("label"), QStringLiteral("value")}, {}};
    for (const ChartSeries &series : chart.series) {
        for (const ChartBar &bar : series.bars)
            table.rows.append({cell(series.name), cell(bar.label), cell(format("%g", bar.value))});
    }
    return printShown(context, shown, table);
}

} // namespace

QList<GridEntry> analysisGrids()
{
    return {
        {QStringLiteral("StringGrid20"), [](const GridRequest &r) { return gap(r, GapSide::Win, GapMoment::Selected); }},
        {QStringLiteral("StringGrid21"), [](const GridRequest &r) { return gap(r, GapSide::Place, GapMoment::Selected); }},
        {QStringLiteral("StringGrid22"), [](const GridRequest &r) { return gap(r, GapSide::Win, GapMoment::Latest); }},
        {QStringLiteral("StringGrid23"), [](const GridRequest &r) { return gap(r, GapSide::Place, GapMoment::Latest); }},
        {QStringLiteral("StringGrid26"), change},
        simulationGrid("StringGrid1", 0),
        simulationGrid("StringGrid24", 1),
        simulationGrid("StringGrid2", 2),
        simulationGrid("StringGrid4", 3),
        simulationGrid("StringGrid7", 4),
        simulationGrid("StringGrid8", 5),
        simulationGrid("StringGrid9", 6),
    };
}

QList<Command> analysisCommands()
{
    return {
        {QStringLiteral("show labels"), QStringLiteral("DAY RACE --horse N [--time HH:MM]"), runLabels},
        {QStringLiteral("show chart"), QStringLiteral("NAME DAY RACE [--time HH:MM]"), runChart},
    };
}

} // namespace quorvex::cli
