/*
 * Emulates the data service over a feed folder. NVInit must succeed before any open. NVOpen starts
 * a stored cycle over the setup files stamped after fromTime and no later than the clock's now;
 * NVStatus advances a simulated download one file per call, and NVRead hands back one line per
 * call. NVRTOpen starts a real-time cycle whose records are taken from a RealtimeDay at the open.
 * Faults are read at each open and kept for the cycle; NVCancel and NVClose end it and drop its
 * state.
 */
#include "service/feedservice.h"

#include "shell/clock.h"
#include "vocabulary/cp932.h"
#include "vocabulary/record.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

namespace quorvex {

namespace {

// Software ids of this many CP932 bytes or more are refused with -102.
constexpr int kSidTooLong = 64; // bytes
constexpr int kLastSecondOfDay = 24 * 3600 - 1;

const QString kStampFormat = QStringLiteral("yyyyMMddHHmmss");

bool isDigits(const QString &text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

bool isStamp(const QString &text)
{
    // Both checks are needed: the digit test rejects signs and spaces that toInt-style parsing
    // would accept, and the parse rejects impossible values such as a month of 13.
    return text.size() == 14 && isDigits(text) && QDateTime::fromString(text, kStampFormat).isValid();
}

// "yyyymmdd" → the date; invalid for any other text.
QDate dateOfDay(const QString &text)
{
    if (text.size() != 8 || !isDigits(text))
        return {};
    // An out-of-range month or day makes the QDate invalid, which isDay relies on.
    return QDate(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
}

bool isDay(const QString &text)
{
    return dateOfDay(text).isValid();
}

// A race key: race day, then venue, meeting, day and race as ASCII letters or
// digits. The key names a folder, so nothing else may pass.
bool isRaceKey(const QString &text)
{
    const bool alphanumeric = std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    });
    // Sixteen characters: eight forming a valid day, then eight more letters or digits.
    return text.size() == 16 && alphanumeric && isDay(text.left(8));
}

// "<yyyymmddhhnnss>-<name>.txt"
bool isStoredFileName(const QString &name)
{
    // Index 14 is the hyphen right after the 14-digit stamp; a size above 19 (15 + ".txt")
    // requires at least one name character.
    return name.size() > 19 && name.at(14) == QLatin1Char('-') && name.endsWith(QLatin1String(".txt"))
        && isStamp(name.left(14));
}

} // namespace

FeedService::FeedService(QString feedFolder, const Clock &clock)
    : m_folder(std::move(feedFolder)), m_clock(clock)
{
}

FeedService::~FeedService() = default;

FeedFaults FeedService::currentFaults() const
{
    // The file is read from disk on every call, so edits take effect at the next open or call; the
    // window is judged by the injected clock, not the system's.
    return FeedFaults::load(m_folder + QStringLiteral("/faults.txt")).activeAt(m_clock.now().time());
}

RealtimeDay &FeedService::day(const QByteArray &yyyymmdd)
{
    // operator[] creates an empty slot for a day not seen before, filled once here; later calls
    // reuse the same RealtimeDay and its index.
    std::unique_ptr<RealtimeDay> &slot = m_days[yyyymmdd];
    if (!slot) {
        const QString name = QString::fromLatin1(yyyymmdd);
        slot = std::make_unique<RealtimeDay>(m_folder + QStringLiteral("/realtime/") + name,
                                             dateOfDay(name));
    }
    return *slot;
}

void FeedService::endCycle()
{
    m_cycle = Cycle::None;
    m_faults = {};
    m_storedFiles.clear();
    m_content.reset();
    m_records.clear();
}

int FeedService::NVInit(const QString &softwareId)
{
    const QByteArray sid = toCp932(softwareId);
    int code = 0;
    // Length checks are on the CP932 bytes, not on QString characters.
    if (sid.isEmpty())
        code = -101;
    else if (sid.size() >= kSidTooLong)
        code = -102;
    else if (sid.front() == ' ')
        code = -103;
    else if (const auto fault = currentFaults().forCall("NVInit"))
        code = *fault;
    // A failing call leaves an earlier success in place; only a zero code sets the flag.
    if (code == 0)
        m_initialised = true;
    return code;
}

int FeedService::NVSetUIProperties()
{
    return currentFaults().forCall("NVSetUIProperties").value_or(0);
}

int FeedService::NVOpen(const QString &dataspec, const QString &fromTime, int option, int &readCount,
                        int &downloadCount, QString &lastFileTimestamp)
{
    // The outputs are cleared first, so every early return leaves them zero and empty.
    readCount = 0;
    downloadCount = 0;
    lastFileTimestamp.clear();
    if (!m_initialised)
        return -201;
    if (m_cycle != Cycle::None)
        return -202;
    if (dataspec != QLatin1String("RACE"))
        return -111;
    if (!isStamp(fromTime))
        return -112;
    if (option != 1)
        return -115;
    FeedFaults faults = currentFaults();
    if (const auto fault = faults.forCall("NVOpen"))
        return *fault;

    // Names begin with their stamp, so name order is stamp order.
    const QString now = m_clock.now().toString(kStampFormat);
    QStringList names = QDir(m_folder + QStringLiteral("/setup")).entryList(QDir::Files, QDir::Name);
    // A file qualifies when its stamp is strictly after fromTime and not after now; comparing
    // strings works because both are fixed-width 14-digit stamps, so a file stamped exactly
    // fromTime is left out.
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const QString &name) {
                                   const QString stamp = name.left(14);
                                   return !isStoredFileName(name) || stamp <= fromTime || stamp > now;
                               }),
                names.end());
    // No file to read gives -1, and no cycle is opened.
    if (names.isEmpty())
        return -1;

    m_storedFiles.clear();
    for (const QString &name : names) {
        // Files downloaded in an earlier cycle of this object count as downloaded, so
        // downloadCount counts only the new ones: 5 files, 2 seen before, gives readCount 5 and
        // downloadCount 3.
        const bool downloaded = m_downloadedNames.contains(name);
        m_storedFiles.push_back(StoredFile{name, downloaded});
        downloadCount += downloaded ? 0 : 1;
    }
    readCount = int(names.size());
    // Names are sorted ascending, so the last one carries the newest stamp.
    lastFileTimestamp = names.back().left(14);

    m_cycle = Cycle::Stored;
    m_faults = std::move(faults);
    m_dataspec = "RACE";
    m_key.clear();
    m_readCalls = 0;
    m_statusCalls = 0;
    m_downloaded = 0;
    m_downloadFailure.reset();
    m_fileIndex = 0;
    m_content.reset();
    return 0;
}

void FeedService::downloadOne()
{
    // Marks the first file not yet downloaded, in name order, as downloaded; does nothing once all
    // are.
    for (StoredFile &file : m_storedFiles) {
        if (!file.downloaded) {
            file.downloaded = true;
            m_downloadedNames.insert(file.name);
            ++m_downloaded;
            return;
        }
    }
}

int FeedService::NVStatus()
{
    if (!m_initialised)
        return -201;
    if (m_cycle == Cycle::None)
        return -203;
    // Real-time cycles have no download, so their status is always 0.
    if (m_cycle == Cycle::Realtime)
        return 0;
    ++m_statusCalls;
    // Once the call count reaches the fault's n, the failure sticks for the rest of the cycle:
    // with n = 3, calls 1 and 2 download normally and call 3 and every later one return the code,
    // which readStored also returns for files not yet downloaded.
    if (const auto fault = m_faults.forStatus(); fault && m_statusCalls >= fault->first)
        m_downloadFailure = fault->second;
    if (m_downloadFailure)
        return *m_downloadFailure;
    downloadOne();
    // The count of files downloaded in this cycle, growing by at most one per call.
    return m_downloaded;
}

int FeedService::NVRTOpen(const QString &dataspec, const QString &key)
{
    if (!m_initialised)
        return -201;
    if (m_cycle != Cycle::None)
        return -202;
    // 0B30 (odds) is keyed by a race key; 0B12 and 0B14 by a day.
    const bool odds = dataspec == QLatin1String("0B30");
    if (!odds && dataspec != QLatin1String("0B12") && dataspec != QLatin1String("0B14"))
        return -111;
    if (odds ? !isRaceKey(key) : !isDay(key))
        return -114;
    const QByteArray dataSpec = dataspec.toLatin1();
    const QByteArray rawKey = key.toLatin1();
    FeedFaults faults = currentFaults();
    if (const auto fault = faults.forRealtimeOpen(dataSpec, rawKey))
        return *fault;

    const QByteArray dayText = rawKey.left(8);
    const QDate date = dateOfDay(QString::fromLatin1(dayText));
    const QDateTime now = m_clock.now();
    m_records.clear();
    // A day still ahead of the clock yields no records; a past day yields the whole day; today
    // yields up to the clock's current second, so 09:30:15 gives upTo 34215.
    if (now.date() >= date) {
        const int upTo = now.date() > date ? kLastSecondOfDay : now.time().msecsSinceStartOfDay() / 1000;
        RealtimeDay &records = day(dayText);
        // The records are fixed here; files that appear later are only seen by the next open.
        if (odds)
            m_records = records.odds(rawKey, upTo);
        else if (dataSpec == "0B12")
            m_records = records.results(upTo);
        else
            m_records = records.changes(upTo);
    }
    m_nextRecord = 0;
    m_cycle = Cycle::Realtime;
    m_faults = std::move(faults);
    m_dataspec = dataSpec;
    m_key = rawKey;
    m_readCalls = 0;
    return 0;
}

int FeedService::readStored(QByteArray &buffer, int size, QString &fileName)
{
    if (m_fileIndex >= m_storedFiles.size())
        return 0;
    const StoredFile &file = m_storedFiles[m_fileIndex];
    fileName = file.name;
    // Reading has reached a file before its download: this call advances the download one step and
    // returns -3 so the caller retries.
    if (!file.downloaded) {
        if (m_downloadFailure)
            return *m_downloadFailure;
        downloadOne(); // the download goes on while the reader waits
        return -3;
    }
    // The file's content is loaded once and kept across calls until its lines run out.
    if (!m_content) {
        QFile in(m_folder + QStringLiteral("/setup/") + file.name);
        if (!in.open(QIODevice::ReadOnly))
            return -503;
        m_content = in.readAll();
        m_position = 0;
    }
    const QByteArray &content = *m_content;
    while (m_position < content.size()) {
        qsizetype end = content.indexOf('\n', m_position);
        end = end < 0 ? content.size() : end + 1;
        const QByteArrayView line = withoutLineEnd(QByteArrayView(content).sliced(m_position, end - m_position));
        m_position = end;
        // Blank lines are skipped, never returned.
        if (line.isEmpty())
            continue;
        // The buffer must hold the line plus CR LF; a longer line gives -403, and since the
        // position has already moved past it, the next call returns the following line.
        if (line.size() + 2 > size)
            return -403;
        buffer = line.toByteArray() + "\r\n";
        return int(buffer.size());
    }
    m_content.reset();
    ++m_fileIndex;
    // -1 marks the end of one file; the next call continues with the next file, and returns 0
    // after the last.
    return -1;
}

int FeedService::NVRead(QByteArray &buffer, int &size, QString &fileName)
{
    buffer.clear();
    if (!m_initialised)
        return -201;
    if (m_cycle == Cycle::None)
        return -203;
    const QByteArray key = m_cycle == Cycle::Realtime ? m_key : QByteArray();
    // The delay is clamped to 0–10 seconds and applied before every read of the cycle.
    if (const auto delay = m_faults.forCall("NVReadDelay"))
        QThread::msleep(ulong(std::clamp(*delay, 0, 10000)));
    // m_readCalls counts every NVRead of the cycle, those answered with a fault included, so the
    // script's n counts calls rather than records.
    if (const auto fault = m_faults.forRead(m_dataspec, key, ++m_readCalls))
        return *fault;

    int result = 0;
    if (m_cycle == Cycle::Stored) {
        result = readStored(buffer, size, fileName);
    } else if (m_nextRecord < m_records.size()) {
        const RealtimeDay::Record &record = m_records[m_nextRecord++];
        fileName = record.fileName;
        if (record.bytes.size() > size)
            return -403;
        buffer = record.bytes;
        result = int(buffer.size());
    }
    // size is updated only when a record is returned; on 0, -1, -3 or an error it keeps the
    // caller's value.
    if (result > 0)
        size = result;
    return result;
}

int FeedService::NVCancel()
{
    if (!m_initialised)
        return -201;
    endCycle();
    return 0;
}

int FeedService::NVClose()
{
    // The close of a read cycle fails as the faults stood when it opened;
    // the faults file is read again only for a close without one.
    const FeedFaults faults = m_cycle != Cycle::None ? std::move(m_faults) : currentFaults();
    endCycle();
    return faults.forCall("NVClose").value_or(0);
}

std::unique_ptr<NvLink> openFeedService(const QString &feedFolder, const Clock &clock, QString *whyNot)
{
    const QFileInfo info(feedFolder);
    QString problem;
    if (feedFolder.isEmpty() || !info.exists() || !info.isDir())
        problem = QStringLiteral("配信データのフォルダ「%1」が見つかりません。").arg(QDir::toNativeSeparators(feedFolder));
    else if (!info.isReadable() || !info.isExecutable())
        problem = QStringLiteral("配信データのフォルダ「%1」を読み込めません。").arg(QDir::toNativeSeparators(feedFolder));
    if (!problem.isEmpty()) {
        if (whyNot)
            *whyNot = problem;
        return nullptr;
    }
    // The absolute path is kept, so later changes of the working directory do not move the feed.
    return std::make_unique<FeedService>(info.absoluteFilePath(), clock);
}

} // namespace quorvex
