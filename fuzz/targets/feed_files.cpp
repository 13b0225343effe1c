// The feed service's file and folder readers: a feed folder with a damaged
// stored-data file, a damaged real-time file (under a name from the input)
// and a damaged faults.txt is served without a crash; every record read has
// the length the call returns and fits the caller's buffer.

#include "fuzztarget.h"

#include "service/feedfaults.h"
#include "service/feedservice.h"
#include "shell/clock.h"

using namespace quorvex;
using namespace quorvex::fuzz;

namespace {

// A file name fragment from the input: no folder separators or NUL.
QByteArray nameFragment(const QByteArray &raw)
{
    QByteArray name;
    for (char c : raw.left(60)) {
        if (c != '/' && c != '\0')
            name += c;
    }
    return name;
}

void readCycle(NvLink &link, int result, int bufferSize)
{
    if (result != 0)
        return;
    for (int i = 0; i < 20000; ++i) {
        QByteArray buffer;
        int size = bufferSize;
        QString fileName;
        const int r = link.NVRead(buffer, size, fileName);
        if (r > 0) {
            require(buffer.size() == r && size == r, "record length");
            require(r <= bufferSize, "record larger than the buffer");
        } else if (r == 0 || (r != -1 && r != -3)) {
            break;
        }
    }
    link.NVClose();
}

} // namespace

QUORVEX_FUZZ_TARGET(feed_files)
{
    // Parts: stored-data file, real-time file, faults.txt, file name fragment.
    const QList<QByteArray> parts = splitParts(bytes(data, size), 4);
    const Scratch &scratch = Scratch::instance();
    scratch.clear();
    const QByteArray name = parts.size() > 3 ? nameFragment(parts[3]) : QByteArray("x");
    const QString fragment = QString::fromLocal8Bit(name);
    scratch.write(QStringLiteral("feed/setup/20150604180000-") + fragment + QStringLiteral(".txt"), parts[0]);
    if (parts.size() > 1)
        scratch.write(QStringLiteral("feed/realtime/20150605/091500-") + fragment + QStringLiteral(".txt"),
                      parts[1]);
    if (parts.size() > 2) {
        // A slow service is not what is fuzzed here: no read delays.
        QByteArray faultText = parts[2];
        faultText.replace("NVReadDelay", "NVReadDelaz");
        scratch.write(QStringLiteral("feed/faults.txt"), faultText);
        const FeedFaults faults = FeedFaults::parse(parts[2]);
        (void)faults.forRead("0B30", "2015060544010101", 1);
        (void)faults.forStatus();
    }

    FixedClock clock(QDateTime(QDate(2015, 6, 5), QTime(12, 0)));
    QString whyNot;
    const std::unique_ptr<NvLink> link = openFeedService(scratch.path() + QStringLiteral("/feed"), clock, &whyNot);
    require(bool(link), "feed service over an existing folder", whyNot);
    link->NVInit(QStringLiteral("UNKNOWN"));

    int readCount = 0, downloadCount = 0;
    QString last;
    const int opened = link->NVOpen(QStringLiteral("RACE"), QStringLiteral("20150601000000"), 1, readCount,
                                    downloadCount, last);
    if (opened == 0) {
        for (int i = 0; i < 100; ++i) {
            const int status = link->NVStatus();
            if (status < 0 || status >= downloadCount)
                break;
        }
    }
    readCycle(*link, opened, 110000);
    readCycle(*link, link->NVRTOpen(QStringLiteral("0B30"), QStringLiteral("2015060544010101")), 110000);
    readCycle(*link, link->NVRTOpen(QStringLiteral("0B30"), QStringLiteral("2015060544010101")), 1000);
    readCycle(*link, link->NVRTOpen(QStringLiteral("0B12"), QStringLiteral("20150605")), 110000);
    readCycle(*link, link->NVRTOpen(QStringLiteral("0B14"), QStringLiteral("20150605")), 110000);
    return 0;
}
