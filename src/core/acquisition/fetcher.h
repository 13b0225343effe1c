#pragma once

#include "acquisition/acquisitionhost.h"
#include "acquisition/fetchreport.h"
#include "acquisition/readcycle.h"
#include "shell/yield.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

namespace quorvex {

class ErrorLog;
class NvLink;
class RecordStore;
class TIniGT;

// The three real-time fetches (odds of listed races, the day's results, the
// day's post-time changes) and the change application. Each fetch is one read
// cycle (readcycle.h) per race or day: open, read every record, close once;
// the fetches differ only by their row of one table (fetcher.cpp): data spec,
// what a record becomes in the store, what follows the close, and the texts.
// Failures go to the status text, the error log and the alert beep through
// one report (fetchreport.h), never to a dialog.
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

    // Syncs the stored snapshots that the store lets wait, at the end of a
    // collection (RecordStore::flush); a failure goes to the status text and
    // the error log, and returns false.
    bool syncStored();

    // The download status text as it stands.
    const QString &statusText() const { return m_report.status(); }
    // Shows `text` in the status text and writes it to the error log, without
    // the alert beep (the scheduler's note of fetches it passed over).
    void logStatus(const QString &text);

private:
    // One row of the table of fetch kinds (fetcher.cpp).
    struct Kind;
    static const Kind &kindOf(FetchEvent::Kind kind);
    // What one read cycle fetches: the race (odds) or the day.
    struct Target
    {
        QByteArray key;   // race key or race day
        QString label;    // the race's name in the messages ("大井 1R"; the race shown's "大井 1" for a day)
        int raceIndex = -1; // odds: the race's index in the race list
    };
    using Blame = FetchReport::Blame;

    // One read cycle of `kind` over `target`: open, read, close, what
    // follows; then the sink hears of it. False when a store failure ended it.
    bool fetchOne(const Kind &kind, const Target &target, bool silent);
    bool fetchDay(const Kind &kind, bool silent);
    bool readRecords(const Kind &kind, const Target &target, ReadCycle &cycle, FetchEvent &event);
    bool storeRecord(const Kind &kind, const ReadResult &step, FetchEvent &event, bool &storeFailed);
    void handleOdds(const QByteArray &record, FetchEvent &event);
    void handleResult(const QByteArray &record, FetchEvent &event);
    void handleChange(const QByteArray &record, FetchEvent &event);
    void followOdds(const Target &target, bool &ok, FetchEvent &event);
    void followResults(const Target &target, bool &ok, FetchEvent &event);
    void followChanges(const Target &target, bool &ok, FetchEvent &event);

    template <typename Reload>
    void guardedReload(const QString &label, FetchEvent &event, Reload &&reload);
    void logStoreWarnings(FetchEvent &event) { m_report.storeWarnings(m_store, event); }
    void fail(FetchEvent &event, const QString &text, Blame blame = Blame::Cause) { m_report.fail(event, text, blame); }
    void setStatus(const QString &text) { m_report.setStatus(text); }
    void logError(bool stop) { m_report.logError(stop); }
    void pause();
    // hhmm of the loaded race of the record (venue and race number); blank when absent.
    QByteArray postTimeOf(QByteArrayView record) const;

    NvLink &m_link;
    RecordStore &m_store;
    const TIniGT &m_settings;
    LoadedDay &m_day;
    AcquisitionSink &m_sink;
    const CancelFlag &m_cancel;
    Yield m_yield;
    FetchReport m_report;
    FetchEvent m_lastEvent; // takes errors that belong to no single fetch

    // Read once per odds fetch: the admission's inputs.
    QByteArray m_raceDay;
    QList<QByteArray> m_races;
    int m_spacing = 10;
    int m_prePost = 15;
    bool m_skipTrifecta = false;
    int m_oddsDepth = 0; // odds fetches running, the outer one included
};

// S of the snapshot admission: the first two characters of Time/Second as an
// integer; the default (10) when they are not a number of 1 to 60.
int snapshotSpacing(const QString &timeSecond);

} // namespace quorvex
