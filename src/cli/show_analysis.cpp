// show labels (the odds simulation's labels) and show chart (the bet-type
// charts).

#include "commands.h"

#include "analytics/analysiscells.h"
#include "analytics/analysisinput.h"
#include "analytics/betcharts.h"
#include "analytics/oddssimulation.h"
#include "shell/settingskeys.h"
#include "shell/tinigt.h"

namespace quorvex::cli {

namespace {

using namespace quorvex::analytics;

// Writes "0x" and six upper-case hex digits. For example, 255 becomes "0x0000FF".
QString colourText(BgrColor colour)
{
    return QStringLiteral("0x") + QString::number(colour, 16).toUpper().rightJustified(6, QLatin1Char('0'));
}

int runLabels(Context &context, const QStringList &args)
{
    QStringList rest;
    // Passing true and &rest makes openRace hand back the arguments it did not use.
    const ShownRace shown = openRace(context, args, true, &rest);
    int horse = 0;
    // Only exactly "--horse N" is accepted. Anything else, or a number toInt cannot read, leaves
    // horse at 0, which the range check then refuses.
    if (rest.size() == 2 && rest[0] == QLatin1String("--horse"))
        horse = rest[1].toInt();
    if (horse < 1 || horse > kRunnerSlots)
        throw CliError(QStringLiteral("show labels DAY RACE --horse N [--time HH:MM]: --horse には馬番（1〜18）を指定してください"));
    const SimulationLabels labels = simulateHorse(analysisInput(*shown.view, shown.index), horse).labels;
    // The six names are paired with labels by index, in the order simulateHorse returns them.
    static const char *const names[] = {"TanLabel", "FukLabel", "TanOzPLabel",
                                        "TanOzNLabel", "FukOzPLabel", "FukOzNLabel"};
    Table table{{QStringLiteral("name"), QStringLiteral("text"), QStringLiteral("bg")}, {}};
    for (int i = 0; i < kSimulationLabels; ++i) {
        table.rows.append({cell(QString::fromLatin1(names[i])), cell(labels[size_t(i)].text),
                           cell(colourText(labels[size_t(i)].background))});
    }
    return printShown(context, shown, table);
}

// NAME is checked before the race is opened, so a bad chart name fails without reading any race
// data.
int runChart(Context &context, const QStringList &args)
{
    if (args.isEmpty() || !isChartName(args.first()))
        throw CliError(QStringLiteral("show chart NAME DAY RACE [--time HH:MM]: NAME は Chart1 Chart2 Chart3 Chart4 のどれかです"));
    const QString name = args.first();
    const ShownRace shown = openRace(context, args.mid(1));
    // The share axis maximum is read from the settings file in the home folder and handed to
    // betChart.
    const int shareMax = TIniGT(TIniGT::pathIn(context.home)).read(kLeftAsixMax);
    const BetChart chart = betChart(name, analysisInput(*shown.view, shown.index), shareMax);
    Table table{{QStringLiteral("series"), QStringLiteral("label"), QStringLiteral("value")}, {}};
    // Each bar becomes one row under its series name, with the value printed by %g.
    for (const ChartSeries &series : chart.series) {
        for (const ChartBar &bar : series.bars)
            table.rows.append({cell(series.name), cell(bar.label), cell(format("%g", bar.value))});
    }
    return printShown(context, shown, table);
}

} // namespace

QList<Command> analysisCommands()
{
    return {
        {QStringLiteral("show labels"), QStringLiteral("DAY RACE --horse N [--time HH:MM]"), runLabels},
        {QStringLiteral("show chart"), QStringLiteral("NAME DAY RACE [--time HH:MM]"), runChart},
    };
}

} // namespace quorvex::cli
