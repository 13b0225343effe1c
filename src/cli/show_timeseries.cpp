// show timeseries, copy, show tschart: the time-series window's tables, its
// clipboard text and its chart points for one race.

#include "commands.h"

#include "timeseries/timeseries.h"
#include "timeseries/timeseriesviews.h"

namespace quorvex::cli {

namespace {

// Each of bet, table and chart stays empty when its option is not given. An empty value is then
// refused by the name lookups.
struct Options {
    QString bet;
    QString table;
    QString chart;
    bool styles = false;
    QStringList rest;   // DAY RACE
};

// chart selects the accepted set. --table and --styles are read only for the table commands, and
// --chart only for show tschart. Any other word, including an option of the other set, is kept in
// rest and handed to openRace. A repeated option keeps its last value.
Options parseOptions(const QStringList &args, bool chart)
{
    Options o;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Consumes the next argument as the option's value. An option at the end of the list is a
        // CliError (status 1).
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size())
                throw CliError(a + QStringLiteral(" には値が必要です"));
            return args[++i];
        };
        if (a == QLatin1String("--bet"))
            o.bet = value();
        else if (!chart && a == QLatin1String("--table"))
            o.table = value();
        else if (chart && a == QLatin1String("--chart"))
            o.chart = value();
        else if (!chart && a == QLatin1String("--styles"))
            o.styles = true;
        else
            o.rest << a;
    }
    return o;
}

// Compares the text with betTypeName of each entry of kBetTypes. No match, including a missing
// --bet, throws an error that lists every name.
BetType betNamed(const QString &name)
{
    for (BetType type : kBetTypes) {
        if (betTypeName(type) == name)
            return type;
    }
    QStringList names;
    for (BetType type : kBetTypes)
        names << betTypeName(type);
    throw CliError(QStringLiteral("--bet には %1 のどれかを指定してください: %2").arg(names.join(QLatin1Char(' ')), name));
}

// First maps the text to a table kind, then checks that this bet type has it. The second check's
// message names only オッズ(連番) as a table a type can lack.
SeriesTable tableNamed(BetType type, const QString &name)
{
    const std::optional<SeriesTable> table = seriesTableNamed(name);
    if (!table)
        throw CliError(QStringLiteral("--table には オッズ 得票率 票数 人気 オッズ(連番) のどれかを指定してください: %1")
                           .arg(name));
    if (!hasSeriesTable(type, *table))
        throw CliError(QStringLiteral("%1 には オッズ(連番) の表はありません").arg(betTypeName(type)));
    return *table;
}

// The race shown, then the computation of the time-series window over it.
struct Computed {
    ShownRace shown;
    TimeSeriesResult result;
};

// The race is opened and the time-series computation is run on its analysis input. Each caller
// validates its options before calling this, so bad options fail before any race data is read.
Computed compute(const Context &context, const QStringList &args)
{
    Computed c;
    c.shown = openRace(context, args, false);
    TimeSeries series;
    c.result = series.compute(timeSeriesInput(*c.shown.view, c.shown.index));
    return c;
}

QString colourText(const std::optional<BgrColor> &colour)
{
    if (!colour)
        return QStringLiteral("-");
    return QStringLiteral("0x") + QString::number(*colour, 16).toUpper().rightJustified(6, QLatin1Char('0'));
}

// A cell's painting as "bg/fg/b".
QString styleText(const Cell &cell)
{
    return colourText(cell.background) + QLatin1Char('/') + colourText(cell.foreground)
           + (cell.bold ? QStringLiteral("/1") : QStringLiteral("/0"));
}

// The grid's painting; the header row is painted silver with the default
// text colour.
Table styled(const Table &grid)
{
    Table out;
    for (qsizetype c = 0; c < grid.headers.size(); ++c)
        out.headers << styleText(Cell{QString(), bgr::Silver, {}, false, CellAlign::Center});
    for (const QList<Cell> &row : grid.rows) {
        QList<Cell> cells;
        for (const Cell &c : row)
            cells << cell(styleText(c));
        out.rows << cells;
    }
    return out;
}

// Says on stderr why a bet type has no tables (the view is then empty).
void noteEmpty(Context &context, const TimeSeriesResult &result, BetType type)
{
    if (result.of(type).computed)
        return;
    context.err << betTypeName(type)
                << (type == BetType::Trifecta && !result.trifectaTab
                        ? QStringLiteral(": 3連単は表示しない設定か、オッズファイルがありません")
                        : QStringLiteral(": オッズファイルがありません"))
                << Qt::endl;
}

// Order: options and names are checked, the race is computed, then the grid is printed with "\n"
// line ends. After that, the empty-type note and the race warning go to stderr.
int runTimeSeries(Context &context, const QStringList &args)
{
    const Options o = parseOptions(args, false);
    const BetType type = betNamed(o.bet);
    const SeriesTable table = tableNamed(type, o.table);
    const Computed c = compute(context, o.rest);
    const Table &grid = c.result.of(type).table(table);
    context.out << gridText(o.styles ? styled(grid) : grid, QStringLiteral("\n"));
    context.out.flush();
    noteEmpty(context, c.result, type);
    if (!c.shown.warning.isEmpty())
        context.err << c.shown.warning << Qt::endl;
    return 0;
}

int runCopy(Context &context, const QStringList &args)
{
    const Options o = parseOptions(args, false);
    // parseOptions accepts --styles for both table commands, so copy refuses it here.
    if (o.styles)
        throw CliError(QStringLiteral("copy は --styles をとりません"));
    const BetType type = betNamed(o.bet);
    const SeriesTable table = tableNamed(type, o.table);
    const Computed c = compute(context, o.rest);
    context.out << clipboardText(c.result, type, table);
    context.out.flush();
    noteEmpty(context, c.result, type);
    if (!c.shown.warning.isEmpty())
        context.err << c.shown.warning << Qt::endl;
    return 0;
}

int runChart(Context &context, const QStringList &args)
{
    const Options o = parseOptions(args, true);
    const BetType type = betNamed(o.bet);
    // Only share and rank are accepted. A missing --chart leaves the text empty and is refused
    // too.
    if (o.chart != QLatin1String("share") && o.chart != QLatin1String("rank"))
        throw CliError(QStringLiteral("--chart には share か rank を指定してください: %1").arg(o.chart));
    const Computed c = compute(context, o.rest);
    const BetTypeSeries &series = c.result.of(type);
    // The chart's share or rank points are printed as TSV for the bet type chosen.
    context.out << chartTsv(o.chart == QLatin1String("share") ? series.sharePoints : series.rankPoints);
    context.out.flush();
    noteEmpty(context, c.result, type);
    if (!c.shown.warning.isEmpty())
        context.err << c.shown.warning << Qt::endl;
    return 0;
}

} // namespace

QList<Command> timeSeriesCommands()
{
    return {
        {QStringLiteral("show timeseries"),
         QStringLiteral("DAY RACE --bet BET --table オッズ|得票率|票数|人気|オッズ(連番) [--styles]"),
         runTimeSeries},
        {QStringLiteral("copy"), QStringLiteral("DAY RACE --bet BET --table オッズ|得票率|票数|人気|オッズ(連番)"),
         runCopy},
        {QStringLiteral("show tschart"), QStringLiteral("DAY RACE --bet BET --chart share|rank"), runChart},
    };
}

} // namespace quorvex::cli
