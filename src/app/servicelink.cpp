/*
 * Forwards each data-service call to the held service, and swaps in a service chosen in the
 * settings window only while no read cycle is open. NVOpen and NVRTOpen mark a cycle open, and
 * NVCancel and NVClose end it. Ending a cycle moves any pending service into place, so a choice
 * made with no cycle open takes effect at once.
 */
#include "servicelink.h"

namespace quorvex::app {

ServiceLink::ServiceLink(std::unique_ptr<NvLink> service, SettingsWindow settingsWindow)
    : m_service(std::move(service)), m_settingsWindow(std::move(settingsWindow))
{
}

int ServiceLink::NVInit(const QString &softwareId)
{
    return m_service->NVInit(softwareId);
}

int ServiceLink::NVSetUIProperties()
{
    const int code = m_service->NVSetUIProperties();
    // A failing settings call, or no settings window at all, returns the code unchanged and keeps
    // the current service.
    if (code != 0 || !m_settingsWindow)
        return code;
    if (std::unique_ptr<NvLink> chosen = m_settingsWindow()) {
        m_pending = std::move(chosen);
        // During an open cycle the swap waits until NVCancel or NVClose calls cycleEnded.
        if (!m_cycleOpen)
            cycleEnded();
    }
    return 0;
}

int ServiceLink::NVOpen(const QString &dataspec, const QString &fromTime, int option, int &readCount,
                        int &downloadCount, QString &lastFileTimestamp)
{
    m_cycleOpen = true;
    return m_service->NVOpen(dataspec, fromTime, option, readCount, downloadCount, lastFileTimestamp);
}

int ServiceLink::NVStatus()
{
    return m_service->NVStatus();
}

int ServiceLink::NVRTOpen(const QString &dataspec, const QString &key)
{
    m_cycleOpen = true;
    return m_service->NVRTOpen(dataspec, key);
}

int ServiceLink::NVRead(QByteArray &buffer, int &size, QString &fileName)
{
    return m_service->NVRead(buffer, size, fileName);
}

int ServiceLink::NVCancel()
{
    const int code = m_service->NVCancel();
    cycleEnded();
    return code;
}

int ServiceLink::NVClose()
{
    const int code = m_service->NVClose();
    cycleEnded();
    return code;
}

void ServiceLink::cycleEnded()
{
    // Moving out of m_pending leaves it null, so a later cycle end swaps nothing again.
    m_cycleOpen = false;
    if (m_pending)
        m_service = std::move(m_pending);
}

} // namespace quorvex::app
