/*
 * Shared helpers of the commands: checks of the DAY argument, the base folder and stored days;
 * loading a day into a RaceView; finding a race by key or index; and printing tables. openRace
 * chains them. It parses the arguments, loads the day with loadDay, resolves the race with
 * raceIndex, selects it and, with --time, applies the snapshot item. What did not end the command
 * is gathered into one warning, which printShown sends to stderr after the table.
 */
#include "commands.h"

#include "store/datafolder.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace quorvex::cli {

QString dayNameArgument(const QString &day)
{
    const QByteArray bytes = day.toLatin1();
    // The text must pass isRaceDay and also be exactly 8 characters long.
    if (!DataFolder::isRaceDay(bytes) || day.size() != 8)
        throw UsageError(QStringLiteral("日付は yyyymmdd で指定してください: %1").arg(day));
    return DataFolder::dayName(bytes);
}

void requireBaseFolder(const QString &home)
{
    if (!QFileInfo(home).isDir())
        throw CliError(QStringLiteral("データフォルダがありません: %1").arg(home));
}

void requireStoredDay(const QString &home, const QString &day)
{
    const QString name = dayNameArgument(day);
    const QStringList stored = DataFolder(home).storedDayNames();
    if (stored.contains(name))
        return;
    QStringList days;
    for (const QString &n : stored)
        days << QString::fromLatin1(DataFolder::dayKey(n));
    throw CliError(days.isEmpty()
                       ? QStringLiteral("%1 の開催データがありません（保存されている開催日はありません。import で取り込んでください）")
                             .arg(day)
                       : QStringLiteral("%1 の開催データがありません（保存されている開催日: %2）")
                             .arg(day, days.join(QLatin1Char(' '))));
}

Notice loadDay(RaceView &view, const QString &day, QString *warning)
{
    const QString name = dayNameArgument(day);
    requireBaseFolder(view.baseFolder());
    requireStoredDay(view.baseFolder(), day);
    // Only an unreadable odds record is turned into a warning, with an empty notice returned. Any
    // other error from LoadDay propagates.
    try {
        return view.LoadDay(name);
    } catch (const OddsLoadError &e) {
        *warning = e.message();
        return {};
    }
}

namespace {

int raceIndex(const RaceView &view, const QString &race)
{
    if (race.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const int i = race.mid(1).toInt(&ok);
        // An index outside the race list, or text that is not a number, falls through to the error
        // below.
        if (ok && i >= 0 && i < view.raceList().size())
            return i;
    } else {
        const QByteArray key4 = race.toLatin1();
        for (int i = 0; i < view.raceList().size(); ++i) {
            if (view.raceKey4(i) == key4)
                return i;
        }
    }
    throw CliError(QStringLiteral("レースが見つかりません: %1").arg(race));
}

// The hhmm of a time typed as HH:MM; empty for any other text.
QByteArray typedHhmm(const QString &time)
{
    static const QRegularExpression hhColonMm(QStringLiteral("^[0-9]{2}:[0-9]{2}$"));
    // Example: "09:30" gives "0930". "9:30" and "09:30:00" give empty.
    return hhColonMm.match(time).hasMatch() ? time.toLatin1().remove(2, 1) : QByteArray();
}

} // namespace

ShownRace openRace(const Context &context, const QStringList &args, bool acceptTime,
                   QStringList *rest)
{
    QStringList positional;
    QString time;
    bool timeGiven = false;
    for (int i = 0; i < args.size(); ++i) {
        // --time takes the next argument as its value. The first two arguments not starting with
        // "--" are DAY and RACE; any other argument goes to `rest` or is a usage error.
        if (acceptTime && args[i] == QLatin1String("--time")) {
            if (i + 1 >= args.size())
                throw UsageError(QStringLiteral("--time には HH:MM を指定してください"));
            time = args[++i];
            timeGiven = true;
        } else if (positional.size() < 2 && !args[i].startsWith(QLatin1String("--"))) {
            positional << args[i];
        } else if (rest) {
            *rest << args[i];
        } else {
            throw UsageError(QStringLiteral("不明な引数です: %1").arg(args[i]));
        }
    }
    if (positional.size() < 2)
        throw UsageError(QStringLiteral("DAY と RACE を指定してください"));

    ShownRace shown;
    shown.view = std::make_unique<RaceView>(context.home, context.clock);
    RaceView &view = *shown.view;
    QString dayWarning;
    const Notice loaded = loadDay(view, positional[0], &dayWarning);
    if (view.raceList().isEmpty())
        throw CliError(loaded ? loaded.text : QStringLiteral("レースがありません"));
    shown.index = raceIndex(view, positional[1]);
    // The day's first race is already shown as loading the day showed it.
    Notice selected = view.currentRace() == shown.index && dayWarning.isEmpty()
                          ? view.selectionNotice()
                          : view.SelectRace(shown.index);
    if (view.currentRace() != shown.index)
        throw CliError(selected.text); // the race has no runner data

    if (timeGiven) {
        const QByteArray hhmm = typedHhmm(time);
        // The time must be one of the day's snapshot times; an empty hhmm never matches.
        const int item = hhmm.isEmpty() ? -1 : int(view.snapshotTimes().indexOf(hhmm));
        if (item < 0)
            throw CliError(QStringLiteral("その時刻のオッズはありません: %1").arg(time));
        if (const Notice n = view.ApplySelectedTime(item))
            throw CliError(n.text);
        selected = {};
    }
    QStringList warnings{dayWarning, selected.text};
    // Empty texts are dropped, so the warning is empty when there was nothing to report.
    warnings.removeAll(QString());
    shown.warning = warnings.join(QLatin1Char('\n'));
    return shown;
}

void printTable(Context &context, const Table &table)
{
    context.out << table.toTsv();
    context.out.flush();
}

int printShown(Context &context, const ShownRace &shown, const Table &table)
{
    printTable(context, table);
    if (!shown.warning.isEmpty())
        context.err << shown.warning << Qt::endl;
    return 0;
}

} // namespace quorvex::cli
