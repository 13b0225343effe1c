/*
 * Funnels every fetch failure through one path. fail() sets the status text, which the sink hears,
 * and marks the event's error as Blame says. It then writes the log; a std::exception from the log
 * is appended to the text the sink gets instead of escaping.
 */
#include "acquisition/fetchreport.h"

#include "shell/errorlog.h"
#include "shell/tinigt.h"
#include "store/recordstore.h"

namespace quorvex {

FetchReport::FetchReport(const TIniGT &settings, ErrorLog &log, AcquisitionSink &sink)
    : m_settings(settings), m_log(log), m_sink(sink)
{
}

void FetchReport::setStatus(const QString &text)
{
    m_status = text;
    m_sink.status(text);
}

void FetchReport::logError(bool stop)
{
    QString text = m_status;
    try {
        m_log.writeError(stop ? ErrorLog::Kind::StopError : ErrorLog::Kind::Error, m_status);
    } catch (const std::exception &e) {
        text += QStringLiteral("（") + QString::fromUtf8(e.what()) + QStringLiteral("）");
    }
    m_sink.errorLogged(text);
}

void FetchReport::fail(FetchEvent &event, const QString &text, Blame blame)
{
    setStatus(text);
    // An Aftermath only fills an empty error, so a close or reload failure never hides the read's
    // cause.
    if (blame != Blame::Aftermath || event.error.isEmpty())
        event.error = text;
    logError(blame == Blame::ServiceStop);
}

void FetchReport::storeWarnings(RecordStore &store, FetchEvent &event)
{
    for (const QString &warning : store.takeWarnings())
        fail(event, warning, Blame::Aftermath);
}

void FetchReport::alert()
{
    if (!m_settings.read(kPlaySoundError))
        m_sink.beep();
}

} // namespace quorvex
