#pragma once

#include "acquisition/acquisitionhost.h"
#include "shell/yield.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QString>

namespace quorvex {

class ErrorLog;
class NvLink;
class RecordStore;
class TIniGT;

// The import's cancel, shared with the real-time fetches. A cancel stops the
// import's read loop and every read loop running at that moment. `set` stays
// raised while the cancelled import finishes (a fetch started meanwhile reads
// nothing) and is lowered once it has, so that later fetches read again.
struct CancelFlag
{
    bool set = false;
    // Cancels so far: a read loop notes the count when it starts.
    quint64 cancels = 0;

    void raise()
    {
        set = true;
        ++cancels;
    }
    // Whether a read loop that started when the count was `cancelsAtStart`
    // has to stop.
    bool stops(quint64 cancelsAtStart) const { return set || cancels != cancelsAtStart; }
};

// The three real-time fetches (odds of listed races, the day's results, the
// day's post-time changes) and the change application. Each fetch is one read
// cycle per race or day: open, read every record, close once; failures go to
// the status text, the error log and the alert beep, never to a dialog.
//
// Errors are handled per record and per race: a record the store refuses is
// logged with its race and the reason and the next record is read; a record
// file that cannot be written ends that race's (or day's) read loop, whose
// cycle is still closed; a stored record the view cannot reload is that race's
// error. The odds fetch goes on with the next race in every case. Settings are
// read when a fetch starts.
class Fetcher final
{
public:
    Fetcher(NvLink &link, RecordStore &store, const TIniGT &settings, ErrorLog &log, LoadedDay &day,
            AcquisitionSink &sink, const CancelFlag &cancel, Yield yield = {});
    Q_DISABLE_COPY_MOVE(Fetcher)

    // Odds of every entry of an odds fetch list (schedule.h), in order; then
    // the race shown is refreshed when it was among them. Returns false when a
    // store failure ended the fetch.
    bool fetchOdds(const QByteArrayList &entries);
    // Results of the loaded day ("RA", "SE" update existing files, "HR" is
    // stored), then the results reload. Needs a race shown. `silent` (the
    // scheduler) drops the success and failure beeps.
    bool fetchResults(bool silent);
    // Change notices of the loaded day, then the change application (which
    // runs also after a failed fetch).
    bool fetchChanges();
    // Writes the stored change notices of the loaded day into its race-day
    // file and the loaded race records. Returns the lines rewritten.
    int applyChanges();

    // Syncs the stored snapshots that the store lets wait
    // (RecordStore::setSyncWindow); a failure goes to the status text and
    // the error log, and returns false.
    bool syncStored();

    // The download status text as it stands.
    const QString &statusText() const { return m_status; }
    // Shows `text` in the status text and writes it to the error log, without
    // the alert beep (the scheduler's note of fetches it passed over).
    void logStatus(const QString &text);

private:
    enum class LoopKind { Odds, Results, Changes };
    struct LoopResult
    {
        bool storeFailed = false;
    };

    // Opens one real-time read cycle and hands the open's result to `body`
    // (which reads and closes). Anything thrown meanwhile clears the status
    // text, lets events through and closes the cycle, unless the open was
    // refused for another operation's cycle, before it is passed on.
    template <typename Body>
    int readCycle(const QString &dataSpec, const QByteArray &key, Body &&body);
    LoopResult readLoop(LoopKind kind, FetchEvent &event);
    void handleOdds(const QByteArray &record, FetchEvent &event);
    void handleResult(const QByteArray &record, FetchEvent &event);
    void handleChange(const QByteArray &record, FetchEvent &event);

    struct DayFetch;
    bool fetchDay(const DayFetch &fetch, bool silent, FetchEvent &event, bool &ok);
    bool closeCycle(int opened, const QString &label, FetchEvent &event);
    void closeResults(int opened, bool silent, FetchEvent &event);
    template <typename Reload>
    void guardedReload(const QString &label, FetchEvent &event, Reload &&reload);
    void logStoreWarnings(FetchEvent &event);
    QString recordLabel(QByteArrayView record) const;

    void setStatus(const QString &text);
    void logError(bool stop);
    void alert();
    void pause();
    QString shownRaceLabel() const;
    // hhmm of the loaded race of the record (venue and race number); blank when absent.
    QByteArray postTimeOf(QByteArrayView record) const;

    NvLink &m_link;
    RecordStore &m_store;
    const TIniGT &m_settings;
    ErrorLog &m_log;
    LoadedDay &m_day;
    AcquisitionSink &m_sink;
    const CancelFlag &m_cancel;
    Yield m_yield;
    QString m_status;
    FetchEvent m_lastEvent; // takes errors that belong to no single fetch

    // Read once per odds fetch: the admission's inputs.
    QByteArray m_raceDay;
    QList<QByteArray> m_races;
    int m_spacing = 10;
    int m_prePost = 15;
    bool m_skipTrifecta = false;
    int m_oddsDepth = 0; // odds fetches running, the outer one included
    // By race key and odds kind: the last record of the race day that passed
    // the field check.
    QHash<QByteArray, QByteArray> m_readableOdds;
};

// S of the snapshot admission: the first two characters of Time/Second as an
// integer; the default (10) when they are not a number of 1 to 60.
int snapshotSpacing(const QString &timeSecond);

} // namespace quorvex
