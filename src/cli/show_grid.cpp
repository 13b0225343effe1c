// show grid NAME DAY RACE [--time HH:MM] [--horse N] [--sort COL[,COL...]] [--styles]

#include "commands.h"

#include "analytics/analysisinput.h"
#include "presentation/gridtable.h"

namespace quorvex::cli {

namespace {

// "0x" and six upper-case hex digits of 0xBBGGRR; "-" for the grid's default.
QString colourText(const std::optional<BgrColor> &colour)
{
    // nullopt means the grid's default colour and prints as "-".
    if (!colour)
        return QStringLiteral("-");
    return QStringLiteral("0x") + QString::number(*colour, 16).toUpper().rightJustified(6, QLatin1Char('0'));
}

// "3,0" gives [3,0], kept in order with duplicates, as successive header clicks. An empty part, as
// in "" or "3,,0", or a negative number is a UsageError (status 2).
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
    // Text toInt cannot read gives ok false and is refused like an out-of-range number.
    if (!ok || h < 1 || h > kRunnerSlots)
        throw UsageError(QStringLiteral("--horse には馬番（1〜18）を指定してください: %1").arg(value));
    return h;
}

int runGrid(Context &context, const QStringList &args)
{
    if (args.isEmpty())
        throw UsageError(QStringLiteral("show grid NAME DAY RACE: NAME を指定してください"));
    const QString name = args.first();
    // An unknown grid name fails with status 1 before the race is opened. The message lists every
    // name from gridNames.
    const GridEntry *entry = findGrid(name);
    if (!entry)
        throw CliError(QStringLiteral("グリッドが見つかりません: %1（%2）").arg(name, gridNames().join(QLatin1Char(' '))));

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
        // Any leftover argument other than these three options is a UsageError. A repeated --sort
        // or --horse keeps its last value.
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

    const AnalysisInput input = analysisInput(*shown.view, shown.index);
    GridRequest request(input);
    // Horse stays 0 and sort stays empty when their options are absent.
    request.setSortColumns(sort).setHorse(horse);
    const Table grid = entry->build(request);
    QString out;
    // Only rows are printed, with no separate header line, each as tab-separated cells. With
    // --styles each cell prints as bg/fg/bold instead of its text, for example "-/-/0" for a
    // default cell.
    for (const QList<Cell> &row : grid.rows) {
        QStringList cells;
        for (const Cell &c : row) {
            cells << (styles ? colourText(c.background) + QLatin1Char('/') + colourText(c.foreground)
                                   + QLatin1Char('/') + QLatin1Char(c.bold ? '1' : '0')
                             : c.text);
        }
        out += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    // The grid is flushed to stdout before the warning and the request's notes go to stderr. The
    // notes never change the status 0.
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
