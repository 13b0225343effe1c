// show grid NAME DAY RACE [--time HH:MM] [--horse N] [--sort COL[,COL...]] [--styles]

#include "show_grid.h"

#include "analytics/timedifference.h"
#include "analytics/winplacedivergence.h"
#include "presentation/modelviews.h"
#include "presentation/shownrace.h"
#include "shell/tinigt.h"

#include <algorithm>

namespace quorvex::cli {

GridRequest::GridRequest(const RaceView &view, int race, QList<int> sortColumns, int horse)
    : m_view(view),
      m_race(race),
      m_thresholds(readAnomalyThresholds(TIniGT(TIniGT::pathIn(view.baseFolder())))),
      m_sortColumns(std::move(sortColumns)),
      m_horse(horse)
{
}

const std::optional<WinPlaceSeries> &GridRequest::series() const
{
    if (!m_series)
        m_series = readWinPlaceSeries(m_view.winPlaceFile(m_race));
    return *m_series;
}

namespace {

TimeDifferenceResult timeDifference(const GridRequest &r)
{
    return searchTimeDifference(anomalyRace(r.slot()), r.series(), r.thresholds());
}

WinPlaceResult winPlace(const GridRequest &r)
{
    return searchWinPlace(anomalyRace(r.slot()), r.series(), r.thresholds());
}

} // namespace

QList<GridEntry> gridRegistry()
{
    // To add a grid: one line here (or append a list built in another file).
    return QList<GridEntry>{
        {QStringLiteral("StringGrid6"), [](const GridRequest &r) { return raceCardGridTable(shownRaceCard(r.view())); }},
        {QStringLiteral("StringGrid10"), [](const GridRequest &r) { return timeDifference(r).winRate; }},
        {QStringLiteral("StringGrid11"), [](const GridRequest &r) { return timeDifference(r).placeRate; }},
        {QStringLiteral("StringGrid12"), [](const GridRequest &r) { return timeDifference(r).winRank; }},
        {QStringLiteral("StringGrid13"), [](const GridRequest &r) { return timeDifference(r).placeRank; }},
        {QStringLiteral("StringGrid14"), [](const GridRequest &r) { return timeDifference(r).winUnmoved; }},
        {QStringLiteral("StringGrid15"), [](const GridRequest &r) { return timeDifference(r).placeUnmoved; }},
        {QStringLiteral("StringGrid16"), [](const GridRequest &r) { return winPlace(r).divergence; }},
        {QStringLiteral("StringGrid17"), [](const GridRequest &r) { return winPlace(r).rankGap; }},
        {QStringLiteral("StringGrid18"), [](const GridRequest &r) { return winPlace(r).unchanged; }},
        {QStringLiteral("StringGrid19"),
         [](const GridRequest &r) {
             const AnomalyRace race = anomalyRace(r.slot());
             return anomalySummaryTable(race, searchTimeDifference(race, r.series(), r.thresholds()).summary,
                                        searchWinPlace(race, r.series(), r.thresholds()).summary);
         }},
    } + analysisGrids();
}

namespace {

// "0x" and six upper-case hex digits of 0xBBGGRR; "-" for the grid's default.
QString colourText(const std::optional<BgrColor> &colour)
{
    if (!colour)
        return QStringLiteral("-");
    return QStringLiteral("0x") + QString::number(*colour, 16).toUpper().rightJustified(6, QLatin1Char('0'));
}

QList<int> sortArgument(const QString &value)
{
    QList<int> columns;
    for (const QString &part : value.split(QLatin1Char(','))) {
        bool ok = false;
        const int c = part.toInt(&ok);
        if (!ok || c < 0)
            throw UsageError(QStringLiteral("--sort には列番号（0から）をカンマで区切って指定してください: %1").arg(value));
        columns << c;
    }
    return columns;
}

int horseArgument(const QString &value)
{
    bool ok = false;
    const int h = value.toInt(&ok);
    if (!ok || h < 1 || h > kRunnerSlots)
        throw UsageError(QStringLiteral("--horse には馬番（1〜18）を指定してください: %1").arg(value));
    return h;
}

int runGrid(Context &context, const QStringList &args)
{
    const QList<GridEntry> registry = gridRegistry();
    if (args.isEmpty())
        throw UsageError(QStringLiteral("show grid NAME DAY RACE: NAME を指定してください"));
    const QString name = args.first();
    const auto entry = std::find_if(registry.begin(), registry.end(),
                                    [&](const GridEntry &e) { return e.name == name; });
    if (entry == registry.end()) {
        QStringList names;
        for (const GridEntry &e : registry)
            names << e.name;
        throw CliError(QStringLiteral("グリッドが見つかりません: %1（%2）").arg(name, names.join(QLatin1Char(' '))));
    }

    QStringList rest;
    const ShownRace shown = openRace(context, args.mid(1), true, &rest);
    QList<int> sort;
    int horse = 0;
    bool styles = false;
    for (int i = 0; i < rest.size(); ++i) {
        const QString &option = rest[i];
        if (option == QLatin1String("--styles")) {
            styles = true;
            continue;
        }
        if (option != QLatin1String("--sort") && option != QLatin1String("--horse"))
            throw UsageError(QStringLiteral("不明な引数です: %1").arg(option));
        if (i + 1 >= rest.size())
            throw UsageError(QStringLiteral("%1 には値が必要です").arg(option));
        const QString value = rest[++i];
        if (option == QLatin1String("--sort"))
            sort = sortArgument(value);
        else
            horse = horseArgument(value);
    }

    const GridRequest request(*shown.view, shown.index, sort, horse);
    const Table grid = entry->build(request);
    QString out;
    for (const QList<Cell> &row : grid.rows) {
        QStringList cells;
        for (const Cell &c : row) {
            cells << (styles ? colourText(c.background) + QLatin1Char('/') + colourText(c.foreground)
                                   + QLatin1Char('/') + QLatin1Char(c.bold ? '1' : '0')
                             : c.text);
        }
        out += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    context.out << out;
    context.out.flush();
    if (!shown.warning.isEmpty())
        context.err << shown.warning << Qt::endl;
    for (const QString &note : request.notes())
        context.err << note << Qt::endl;
    return 0;
}

} // namespace

QList<Command> gridCommands()
{
    return {{QStringLiteral("show grid"),
             QStringLiteral("NAME DAY RACE [--time HH:MM] [--horse N] [--sort COL[,COL...]] [--styles]"), runGrid}};
}

} // namespace quorvex::cli
