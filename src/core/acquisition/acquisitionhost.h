#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace quorvex {

// The loaded race day as the fetches and the scheduler see it, and the view
// operations they trigger afterwards. The desktop and the command line back it
// with the race view; tests with a plain fake.
class LoadedDay
{
public:
    virtual ~LoadedDay() = default;

    // yyyymmdd of loaded record 0; empty when no race day is loaded.
    virtual QByteArray raceDay() const = 0;
    // The listed race records in race list order (index = race list index).
    virtual QList<QByteArray> races() const = 0;
    // Race list index of the race shown; -1 when none is selected.
    virtual int shownRace() const = 0;
    // True when any listed race or runner record carries data kind "1".
    virtual bool hasProvisionalCard() const = 0;
    // True while the time-series view computes; the odds fetch then reads
    // nothing.
    virtual bool busy() const = 0;
    // True when every listed race has its payouts (the results are in).
    virtual bool resultsComplete() const = 0;

    virtual void reloadLatest(int raceIndex) = 0;
    // Selects the race shown again; returns the refusal of its default
    // selected time, empty when there was none.
    virtual QString refreshShownRace() = 0;
    virtual void reloadResults() = 0;
    // A changed post time for race list index `raceIndex` (never blank or
    // "0000").
    virtual void applyPostTime(int raceIndex, const QByteArray &hhmm) = 0;
};

// What one fetch did, for the command line's one line per fetch.
struct FetchEvent
{
    enum class Kind { Odds, Results, Changes };
    Kind kind = Kind::Odds;
    QByteArray key;     // race key (odds) or race day (results, changes)
    int read = 0;       // records read
    int stored = 0;     // records written to a file
    int refused = 0;    // records the store refused (each logged)
    QStringList storedKinds; // e.g. "O1", "O2" for odds; "RA", "HR" for results
    int postTimesChanged = 0; // change application: race-day lines rewritten
    QString error;      // the status text of a failure; empty on success
};

// Where the acquisition reports to. Every member has a no-op default.
class AcquisitionSink
{
public:
    virtual ~AcquisitionSink() = default;
    // The download status text of the main window.
    virtual void status(const QString &text) { Q_UNUSED(text); }
    // The platform's default beep (the mute option is applied before).
    virtual void beep() {}
    // An information box after the default beep (automatic odds check).
    virtual void message(const QString &text) { Q_UNUSED(text); }
    // The countdown label of the race shown.
    virtual void countdown(const QString &text) { Q_UNUSED(text); }
    // One line of the error log has just been written.
    virtual void errorLogged(const QString &statusText) { Q_UNUSED(statusText); }
    virtual void fetched(const FetchEvent &event) { Q_UNUSED(event); }
};

} // namespace quorvex
