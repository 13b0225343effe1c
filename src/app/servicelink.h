#pragma once

#include "acquisition/nvlink.h"

#include <functional>
#include <memory>

namespace quorvex::app {

// The data service as the windows hold it: forwards every call to the service
// of the current feed. Its settings dialog (NVSetUIProperties, the import
// window's "UmaConn設定") is the program's data-service window; when the user
// confirms another feed there, the calls go to the new service from then on
// (after the read cycle open at that moment has ended).
class ServiceLink final : public NvLink
{
public:
    // settingsWindow shows the data-service window; it returns the service of
    // the confirmed feed (initialised), or null when nothing changed.
    using SettingsWindow = std::function<std::unique_ptr<NvLink>()>;

    ServiceLink(std::unique_ptr<NvLink> service, SettingsWindow settingsWindow);

    int NVInit(const QString &softwareId) override;
    int NVSetUIProperties() override;
    int NVOpen(const QString &dataspec, const QString &fromTime, int option, int &readCount,
               int &downloadCount, QString &lastFileTimestamp) override;
    int NVStatus() override;
    int NVRTOpen(const QString &dataspec, const QString &key) override;
    int NVRead(QByteArray &buffer, int &size, QString &fileName) override;
    int NVCancel() override;
    int NVClose() override;

    NvLink &current() const { return *m_service; }

private:
    void cycleEnded();

    std::unique_ptr<NvLink> m_service;
    std::unique_ptr<NvLink> m_pending;
    SettingsWindow m_settingsWindow;
    bool m_cycleOpen = false;
};

} // namespace quorvex::app
