#pragma once

#include "acquisition/nvlink.h"

#include <QStringList>

namespace quorvex::testing {

// A data service that answers NVInit with a chosen code and records the calls.
class FakeNvLink final : public NvLink
{
public:
    int initResult = 0;
    QStringList calls;

    int NVInit(const QString &softwareId) override
    {
        calls << QStringLiteral("NVInit ") + softwareId;
        return initResult;
    }
    int NVSetUIProperties() override { return 0; }
    int NVOpen(const QString &, const QString &, int, int &, int &, QString &) override { return -1; }
    int NVStatus() override { return 0; }
    int NVRTOpen(const QString &, const QString &) override { return -1; }
    int NVRead(QByteArray &, int &, QString &) override { return 0; }
    int NVCancel() override { return 0; }
    int NVClose() override { return 0; }
};

} // namespace quorvex::testing
