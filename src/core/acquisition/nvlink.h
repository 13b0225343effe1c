#pragma once

#include <QByteArray>
#include <QString>

namespace quorvex {

// The data service's operations. Every call returns a 32-bit result code
// (0 = success unless noted; the texts of the codes come from
// nvResultMessage). Records are CP932 bytes ending in CR LF, as the service
// delivers them. All calls happen on the user-interface thread.
class NvLink
{
public:
    virtual ~NvLink() = default;

    virtual int NVInit(const QString &softwareId) = 0;
    // The service's own settings dialog.
    virtual int NVSetUIProperties() = 0;
    // Stored data: dataspec "RACE", fromtime yyyymmddhhnnss, option 1.
    // -1 = no newer data. readCount: files to read; downloadCount: files still
    // to download; lastFileTimestamp: 14 digits (blank or zeros when absent).
    virtual int NVOpen(const QString &dataspec, const QString &fromTime, int option, int &readCount,
                       int &downloadCount, QString &lastFileTimestamp) = 0;
    // Files downloaded so far; equal to downloadCount = done; negative = failure.
    virtual int NVStatus() = 0;
    // Real-time data: "0B30" + race key (16), "0B12" / "0B14" + race day (8).
    virtual int NVRTOpen(const QString &dataspec, const QString &key) = 0;
    // > 0: buffer holds one record (its length); 0: all read; -1: next file;
    // -2, -3: not ready, call again; below -3: failure. size is the caller's
    // buffer size (100000 or 60000); a longer record is a failure.
    virtual int NVRead(QByteArray &buffer, int &size, QString &fileName) = 0;
    // Stops a download and ends the read cycle: no NVClose is needed after
    // it, and one is harmless.
    virtual int NVCancel() = 0;
    // Ends the read cycle; also after a failed open or with nothing open.
    virtual int NVClose() = 0;
};

} // namespace quorvex
