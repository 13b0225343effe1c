#pragma once

#include "acquisition/nvlink.h"
#include "service/feedfaults.h"
#include "service/realtimeday.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace quorvex {

class Clock;

// The data service on this platform: serves the records of a feed folder
// (docs/feed-format.md) through the service's operations and result codes,
// revealing each file only once the injected clock has reached its time.
//
// One read cycle at a time, as the real service: an open while another cycle
// is open is refused with -202. NVCancel ends the cycle (download included),
// so no NVClose is needed after it; NVClose with nothing open returns 0.
class FeedService final : public NvLink
{
public:
    FeedService(QString feedFolder, const Clock &clock);
    ~FeedService() override;
    Q_DISABLE_COPY_MOVE(FeedService)

    int NVInit(const QString &softwareId) override;
    int NVSetUIProperties() override;
    int NVOpen(const QString &dataspec, const QString &fromTime, int option, int &readCount,
               int &downloadCount, QString &lastFileTimestamp) override;
    int NVStatus() override;
    int NVRTOpen(const QString &dataspec, const QString &key) override;
    int NVRead(QByteArray &buffer, int &size, QString &fileName) override;
    int NVCancel() override;
    int NVClose() override;

    QString feedFolder() const { return m_folder; }

private:
    enum class Cycle { None, Stored, Realtime };
    struct StoredFile
    {
        QString name;
        bool downloaded = false;
    };

    FeedFaults currentFaults() const;
    RealtimeDay &day(const QByteArray &yyyymmdd);
    void downloadOne();
    int readStored(QByteArray &buffer, int size, QString &fileName);
    void endCycle();

    QString m_folder;
    const Clock &m_clock;
    bool m_initialised = false;

    Cycle m_cycle = Cycle::None;
    FeedFaults m_faults; // taken when the cycle opened
    QByteArray m_dataspec;
    QByteArray m_key;
    int m_readCalls = 0;

    // Stored data: the files served, the download and the reading position.
    std::vector<StoredFile> m_storedFiles;
    int m_downloaded = 0; // in this cycle
    int m_statusCalls = 0;
    std::optional<int> m_downloadFailure;
    size_t m_fileIndex = 0;
    std::optional<QByteArray> m_content;
    qsizetype m_position = 0;
    QSet<QString> m_downloadedNames; // across cycles of this object

    // Real-time data: the records taken at the open.
    std::vector<RealtimeDay::Record> m_records;
    size_t m_nextRecord = 0;
    std::map<QByteArray, std::unique_ptr<RealtimeDay>> m_days;
};

// The service over `feedFolder`, or null (and the reason in Japanese in
// `whyNot`) when the folder is missing or cannot be read.
std::unique_ptr<NvLink> openFeedService(const QString &feedFolder, const Clock &clock,
                                        QString *whyNot = nullptr);

} // namespace quorvex
