#pragma once

#include "acquisition/acquisitionhost.h"

#include <QString>

namespace quorvex {

class ErrorLog;
class RecordStore;
class TIniGT;

// Where the real-time fetches report: the download status text, the error
// log and the alert beep, all reaching the window through the sink. A failure
// goes to all three and becomes its fetch's error in one call, `fail`; it
// never opens a box.
class FetchReport final
{
public:
    // How a failure marks its fetch's error: Cause replaces it; Aftermath (a
    // close, a reload, a store warning after the read) fills it only when it
    // is empty; ServiceStop is a Cause logged as a stop error.
    enum class Blame { Cause, Aftermath, ServiceStop };

    FetchReport(const TIniGT &settings, ErrorLog &log, AcquisitionSink &sink);
    Q_DISABLE_COPY_MOVE(FetchReport)

    // The download status text as it stands.
    const QString &status() const { return m_status; }
    void setStatus(const QString &text);
    // Writes the status text to the error log. A log that cannot be written
    // (a full disk) must not end the fetch: the error still reaches the sink.
    void logError(bool stop);
    // Shows `text` in the status text, makes it the fetch's error as `blame`
    // says and writes it to the error log.
    void fail(FetchEvent &event, const QString &text, Blame blame = Blame::Cause);
    // Every warning the store has collected, as an Aftermath of `event`.
    void storeWarnings(RecordStore &store, FetchEvent &event);
    // The alert beep, unless the option mutes it.
    void alert();

private:
    const TIniGT &m_settings;
    ErrorLog &m_log;
    AcquisitionSink &m_sink;
    QString m_status;
};

} // namespace quorvex
