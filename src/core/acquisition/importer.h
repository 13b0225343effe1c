#pragma once

#include "acquisition/acquisitionhost.h"
#include "acquisition/readcycle.h"
#include "shell/yield.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>

namespace quorvex {

class ErrorLog;
class NvLink;
class RecordStore;
class StoreBatch;
class TIniGT;

// What the import window shows. Every member has a no-op default.
class ImportObserver
{
public:
    virtual ~ImportObserver() = default;
    // The progress label (phase and counters).
    virtual void progressText(const QString &text) { Q_UNUSED(text); }
    virtual void downloadBar(int value, int maximum) { Q_UNUSED(value); Q_UNUSED(maximum); }
    virtual void readBar(int value, int maximum) { Q_UNUSED(value); Q_UNUSED(maximum); }
    // The "作成データ" label: the record being written.
    virtual void recordText(const QString &text) { Q_UNUSED(text); }
    // The platform's default beep.
    virtual void beep() {}
    // An information box (the beep, where one goes with it, comes before).
    virtual void message(const QString &text) { Q_UNUSED(text); }
    // A record file could not be written: the import has ended (the
    // application's general error report).
    virtual void failed(const QString &text) { Q_UNUSED(text); }
    // The date picker takes a new from-time (a complete import).
    virtual void fromTimeChanged(const QDateTime &fromTime) { Q_UNUSED(fromTime); }
    // Busy cursor on or off.
    virtual void busy(bool on) { Q_UNUSED(on); }
};

// The setup-data import: every stored record ("RACE") provided since a
// from-time, filtered and written to the race-day, runner and payout files.
//
//   start(from) -> Downloading: call pollDownload() every 10 ms until it
//                  returns Idle; any other result is Idle already.
//   cancel()    -> from a button while downloading or reading.
//
// "LastTime" advances only when a read ends normally with a valid time stamp
// and no record was refused, so a failed or cancelled import, or one with
// refused records, is repeated from the same from-time. A record the store
// refuses is logged with its race and the reason and the import goes on; a
// file that cannot be written ends it. The read cycle is closed however the
// read ends, an exception included, except after an open refused because
// another operation's cycle is open.
class SetupImport final
{
public:
    enum class State { Idle, Downloading, Reading };

    struct Summary
    {
        int filesToRead = 0;
        int filesToDownload = 0;
        int filesRead = 0;
        int recordsRead = 0;
        QMap<QString, int> stored;  // "RA", "SE", "HR" -> records written
        int dropped = 0;            // records of other kinds or failing the filters
        int refused = 0;            // records the store refused, and damaged stored lines (each logged)
        // What the stored records amount to: a race delivered as entries and
        // again as its final card counts once.
        QSet<QByteArray> races;     // race keys of the race records stored
        QSet<QByteArray> runners;   // race key and horse number of the runners stored
        QSet<QByteArray> payouts;   // race keys of the payout records stored
        QMap<QString, int> droppedFor; // why records were dropped -> how many
        bool complete = false;      // the read reached its end
        QString error;              // what ended the import early, or made it fail
        QString lastTime;           // "yyyy/mm/dd hh:nn:ss" written to LastTime, or empty
    };

    SetupImport(NvLink &link, RecordStore &store, const TIniGT &settings, CancelFlag &cancel,
                ImportObserver &observer, Yield yield = {});
    Q_DISABLE_COPY_MOVE(SetupImport)

    State start(const QDateTime &fromTime);
    State pollDownload();
    // The confirmed cancel: stops the download, cancels in the service and
    // raises the cancel flag, which stops this import's read loop and the
    // real-time read loops running now. The flag is lowered once the
    // cancelled import has finished: at the end of this call when no read is
    // running, else when the read has ended and closed.
    void cancel();
    // "UmaConn設定": the service's own settings dialog.
    void setUiProperties();

    // Where refused records and store failures are logged (none: not logged).
    void setErrorLog(ErrorLog *log) { m_log = log; }

    State state() const { return m_state; }
    const Summary &summary() const { return m_summary; }

private:
    void readAndClose();
    void read();
    void finish();
    bool storeRecord(const ReadResult &step);
    void handle(const QByteArray &record);
    bool saveRecords(StoreBatch &batch);
    void close();
    void logError(const QString &text);
    void logWarnings();
    QString recordLabel(QByteArrayView record) const;

    NvLink &m_link;
    RecordStore &m_store;
    const TIniGT &m_settings;
    CancelFlag &m_cancel;
    ImportObserver &m_observer;
    Yield m_yield;
    ErrorLog *m_log = nullptr;
    ReadCycle m_cycle;

    State m_state = State::Idle;
    int m_fromDate = 0;
    QString m_lastFileStamp;
    Summary m_summary;
};

// The from-time the import window opens with: LastTime, or 7 days before now
// when it is missing or unreadable, or later than now (no file of the service
// is newer than now, so every import from it would bring nothing); that last
// case is said in `problem`.
QDateTime importFromTime(const TIniGT &settings, const QDateTime &now, QString *problem = nullptr);
// The picker's label: yyyy年mm月dd日.
QString importDateLabel(const QDateTime &fromTime);
// The information box before an import starts.
QString importStartMessage(const QDateTime &fromTime);

} // namespace quorvex
