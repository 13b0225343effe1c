#pragma once

// The command table of quorvex-cli. Each area adds its commands in its own
// file and lists its table function in main.cpp:
//
//   QList<Command> myCommands() { return {{"show thing", "DAY RACE", runThing}}; }

#include "presentation/table.h"
#include "raceview/raceview.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <memory>
#include <stdexcept>

namespace quorvex {
class Clock;
}

namespace quorvex::cli {

// An error to report on stderr with exit status 1 (the operation failed); the
// text is shown as is.
class CliError final : public std::runtime_error
{
public:
    explicit CliError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// A command line that cannot be run as given (an unknown or missing argument,
// a malformed value): reported on stderr with exit status 2, before any work.
class UsageError final : public std::runtime_error
{
public:
    explicit UsageError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

struct Context {
    QString home;           // the base folder
    const Clock &clock;     // fixed by --now, else the system clock
    // Other global options given before the command as "--name value"
    // (name without dashes), for the commands that read them.
    QMap<QString, QString> options;
    QTextStream &out;       // UTF-8
    QTextStream &err;       // UTF-8
};

struct Command {
    QString name;   // one or more words: "days", "show header"
    QString usage;  // the arguments after the name, for the help text
    // Returns the exit status; may throw CliError or any std::exception.
    std::function<int(Context &, const QStringList &args)> run;
    // Draws with fonts (runs under a headless GUI application).
    bool gui = false;
};

// The race-day views: days, races, show header / snapshots / payouts.
QList<Command> raceViewCommands();
// The data acquisition: import, fetch odds/results/changes, collect.
QList<Command> acquireCommands();
// The odds model views: show racecard, show model, show extremes.
QList<Command> modelCommands();
// The race card print-out: print DAY RACE --pdf FILE.
QList<Command> printCommands();
// The time-series window: show timeseries, copy, show tschart.
QList<Command> timeSeriesCommands();
// The error log: log [--lines N].
QList<Command> logCommands();
// The grids of the main window by control name: show grid.
QList<Command> gridCommands();
// The analyses' labels and charts: show labels, show chart.
QList<Command> analysisCommands();

// --- helpers shared by the commands --------------------------------------

// "20150605" -> its day name; UsageError unless 8 digits.
QString dayNameArgument(const QString &day);

// The base folder of a command that reads stored data must exist: a mistyped
// --home is not an empty data folder. CliError naming the folder otherwise.
void requireBaseFolder(const QString &home);
// CliError naming the stored days when day DAY (yyyymmdd) has no race-day
// file in the base folder.
void requireStoredDay(const QString &home, const QString &day);

// Loads day DAY (yyyymmdd) into a race view, after the two checks above. An
// unreadable odds record of the race the day load selects first does not end
// the command: the day stays loaded and the error text is put in `warning`.
Notice loadDay(RaceView &view, const QString &day, QString *warning);

// A race view with a day loaded and a race shown, as the desktop shows it.
struct ShownRace {
    std::unique_ptr<RaceView> view;
    int index = -1;
    // What the desktop would report on the way without ending the view: an
    // unreadable odds record of the day's first race (another race shown),
    // the refused default time. Printed on stderr; the exit status stays 0.
    QString warning;
};

// Parses DAY RACE [--time HH:MM] from args (RACE: RaceKey4 such as 4411, or
// #i for race list item i), loads the day, selects the race and, with --time,
// clicks that snapshot item after the default choice. Arguments it does not
// know are left in `rest` when given, otherwise they are a UsageError.
// Throws CliError with the program's texts ("データ作成が未完了のようです。",
// "5レースはデータが不十分です。", "最新時刻より後の時刻を選択することはできません。").
ShownRace openRace(const Context &context, const QStringList &args, bool acceptTime = true,
                   QStringList *rest = nullptr);

// Prints a table as UTF-8 TSV on the context's output.
void printTable(Context &context, const Table &table);
// Prints the view of a race shown, then the warning of its default time
// choice, if any, on stderr; returns exit status 0.
int printShown(Context &context, const ShownRace &shown, const Table &table);

// Short helpers for building output rows.
inline Cell cell(const QString &text) { return Cell{text, {}, {}, false, CellAlign::Left}; }
inline QString flag(bool on) { return on ? QStringLiteral("1") : QString(); }

} // namespace quorvex::cli
