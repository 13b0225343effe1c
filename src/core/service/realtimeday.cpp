/*
 * Indexes the real-time files of one day folder, named "hhmmss-<name>.txt", and serves the newest
 * records visible at a given second. refresh lists the folder again when its modification time
 * changed or the last listing had not settled, then scans each file whose time has come. For every
 * line of the day, the scan records an Occurrence (file, offset, length) in per-race, per-kind
 * lists kept in time order. odds, results and changes pick occurrences through serve, which reads
 * their bytes back from recently scanned content, a cache of served records, or the file itself,
 * and indexes the day afresh once if a file changed since its scan.
 */
#include "service/realtimeday.h"

#include "shell/readat.h"
#include "shell/stampsettle.h"
#include "vocabulary/record.h"
#include "vocabulary/recordlayout.h"

#include <QFile>

#include <algorithm>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvex {

namespace {

// Served records kept for repeated fetches, at most this many bytes.
constexpr qint64 kServedLimit = 32 * 1024 * 1024;
// A kind's position here is its index into a race's odds lists: O1 goes to odds[0] and OA to
// odds[6].
constexpr std::array<QByteArrayView, 7> kOddsKinds{"O1", "O2", "O3", "O4", "O5", "O6", "OA"};

// "hhmmss-<name>.txt" → seconds since midnight, or -1.
int timeOfFileName(const QString &name)
{
    // Eleven characters is "hhmmss-" plus ".txt", so the part after the hyphen may be empty;
    // "093015-a.txt" gives 9*3600 + 30*60 + 15 = 34215.
    if (name.size() < 11 || name.at(6) != QLatin1Char('-') || !name.endsWith(QLatin1String(".txt")))
        return -1;
    for (int i = 0; i < 6; ++i) {
        if (name.at(i) < QLatin1Char('0') || name.at(i) > QLatin1Char('9'))
            return -1;
    }
    const int h = name.left(2).toInt();
    const int m = name.mid(2, 2).toInt();
    const int s = name.mid(4, 2).toInt();
    // The six characters are digits, so only upper bounds need checking.
    if (h > 23 || m > 59 || s > 59)
        return -1;
    return h * 3600 + m * 60 + s;
}

std::filesystem::path nativePath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

qint64 nanosecondsOf(const struct timespec &t)
{
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Reads the whole of an open file into `buffer` (resized to what was read).
bool readWhole(int fd, qint64 size, QByteArray &buffer)
{
    buffer.resize(size);
    // readAt may return fewer bytes than asked; the buffer shrinks to what was read, and the size
    // check then fails.
    buffer.resize(readAt(fd, 0, buffer.data(), size));
    return buffer.size() == size;
}

// An open file descriptor, closed at the end of its scope.
class Fd
{
public:
    Fd() = default;
    Q_DISABLE_COPY_MOVE(Fd)
    ~Fd() { close(); }
    // Closes any descriptor already held before opening; O_CLOEXEC keeps the descriptor from child
    // processes.
    bool open(const QString &path)
    {
        close();
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        return m_fd >= 0;
    }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    int get() const { return m_fd; }

private:
    int m_fd = -1;
};

} // namespace

RealtimeDay::RealtimeDay(QString folder, QDate day)
    : m_folder(std::move(folder)), m_day(day.toString(QStringLiteral("yyyyMMdd")).toLatin1())
{
}

bool RealtimeDay::before(const Occurrence &a, const Occurrence &b) const
{
    const File &fa = m_files[size_t(a.file)];
    const File &fb = m_files[size_t(b.file)];
    // Ordered by file time, then by file name within the same second, then by offset within a
    // file: the same order refresh scans in.
    if (fa.time != fb.time)
        return fa.time < fb.time;
    if (a.file != b.file)
        return fa.name < fb.name;
    return a.offset < b.offset;
}

void RealtimeDay::insert(Occurrences &list, Occurrence o) const
{
    // Every list except m_changes is recorded in o.slot, which keepServed uses to keep at most one
    // served record per list.
    if (&list != &m_changes)
        o.slot = &list;
    // Files are scanned in time order, so this is nearly always an append.
    auto it = std::upper_bound(list.begin(), list.end(), o,
                               [this](const Occurrence &x, const Occurrence &y) { return before(x, y); });
    list.insert(it, o);
}

// Lists are in time order, so the first entry from the end whose file time is at most upTo is the
// newest visible one; null when none is.
const RealtimeDay::Occurrence *RealtimeDay::newest(const Occurrences &list, int upTo) const
{
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (m_files[size_t(it->file)].time <= upTo)
            return &*it;
    }
    return nullptr;
}

void RealtimeDay::reset()
{
    m_files.clear();
    m_fileByName.clear();
    m_races.clear();
    m_changes.clear();
    m_served.clear();
    m_servedBytes = 0;
    m_servedOfSlot.clear();
    // The minimum makes the next refresh look for due files without a shortcut.
    m_nextDue = std::numeric_limits<int>::min();
    // Kept contents are marked empty, but their buffers stay for reuse.
    for (Content &content : m_contents)
        content.file = -1;
    m_listed = false;
}

void RealtimeDay::list()
{
    std::error_code ec;
    const std::filesystem::path folder = nativePath(m_folder);
    // The version is taken before listing: a change during the listing shows
    // as a newer version at the next refresh.
    const auto version = std::filesystem::last_write_time(folder, ec);
    if (ec) {
        reset(); // no folder (yet): nothing announced
        return;
    }
    std::vector<QString> names;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        const QString name = QFile::decodeName(it->path().filename().c_str());
        if (timeOfFileName(name) >= 0)
            names.push_back(name);
    }
    // A file that went away takes its records with it: start over.
    qsizetype known = 0;
    for (const QString &name : names)
        known += m_fileByName.contains(name) ? 1 : 0;
    // When fewer of the indexed files are still listed than were indexed, some file went away; for
    // example, 3 indexed and only 2 of them listed. New names are then appended with the next
    // index, while names already known keep theirs.
    if (known < qsizetype(m_files.size()))
        reset();
    for (const QString &name : names) {
        if (m_fileByName.contains(name))
            continue;
        m_fileByName.insert(name, int(m_files.size()));
        m_files.push_back(File{name, timeOfFileName(name)});
    }
    m_listed = true;
    m_listedVersion = version;
    m_nextDue = std::numeric_limits<int>::min();
    // A listing taken this soon after the folder's last change may have
    // missed a change within the same tick of its time stamps, so it is taken
    // again next time. Compared with the file system's own clock, as its time
    // stamps are; the service's clock may be set to any day.
    if (m_settleTime.count() < 0)
        m_settleTime = stampSettleTime(m_folder);
    // An unsettled listing makes the next refresh list again even when the folder's time stamp is
    // unchanged.
    m_listingSettled = std::filesystem::file_time_type::clock::now() - version >= m_settleTime;
}

void RealtimeDay::refresh(int upTo)
{
    std::error_code ec;
    // Lists again when never listed, not settled, the folder's time stamp differs from the one
    // listed, or it cannot be read.
    if (!m_listed || !m_listingSettled || std::filesystem::last_write_time(nativePath(m_folder), ec) != m_listedVersion
        || ec)
        list();
    // m_nextDue is the earliest time of a file still waiting; with files waiting at 600 and 900
    // and upTo 500, nothing is scanned.
    if (upTo < m_nextDue)
        return; // no file waiting to be scanned is due yet
    std::vector<int> due;
    int later = std::numeric_limits<int>::max();
    for (int i = 0; i < int(m_files.size()); ++i) {
        const File &file = m_files[size_t(i)];
        if (file.scanned)
            continue;
        if (file.time <= upTo)
            due.push_back(i);
        else
            later = std::min(later, file.time);
    }
    // Scanning in time, then name order makes insert nearly always an append.
    std::sort(due.begin(), due.end(), [this](int a, int b) {
        const File &fa = m_files[size_t(a)];
        const File &fb = m_files[size_t(b)];
        return fa.time != fb.time ? fa.time < fb.time : fa.name < fb.name;
    });
    for (int i : due)
        scan(i);
    // A file that could not be read is tried again at the next refresh.
    const bool allScanned = std::all_of(due.begin(), due.end(), [this](int i) { return m_files[size_t(i)].scanned; });
    // After a failed scan the minimum forces a retry next time; otherwise the next due time, or
    // INT_MAX when nothing is waiting.
    m_nextDue = allScanned ? later : std::numeric_limits<int>::min();
}

void RealtimeDay::scan(int fileIndex)
{
    File &file = m_files[size_t(fileIndex)];
    // The oldest kept content gives way; its buffer is reused.
    Content &kept = m_contents[m_nextContent];
    // m_contents is a ring: the slot taken is the oldest, and the next scan uses the one after it.
    m_nextContent = (m_nextContent + 1) % m_contents.size();
    kept.file = -1;
    Fd in;
    struct stat st = {};
    // On failure the file stays unscanned and the taken slot stays empty.
    if (!in.open(pathOf(file)) || ::fstat(in.get(), &st) != 0 || !readWhole(in.get(), st.st_size, kept.bytes))
        return; // tried again at the next refresh
    kept.file = fileIndex;
    const QByteArray &content = kept.bytes;
    // The size and modification time are kept so unchangedSinceScan can tell a rewritten file.
    file.size = content.size();
    file.modified = nanosecondsOf(st.st_mtim);
    file.scanned = true;
    ++m_scannedFiles;

    qsizetype pos = 0;
    while (pos < content.size()) {
        qsizetype end = content.indexOf('\n', pos);
        end = end < 0 ? content.size() : end + 1;
        const Occurrence o{fileIndex, pos, end - pos};
        const QByteArrayView line = withoutLineEnd(QByteArrayView(content).sliced(pos, end - pos));
        pos = end;
        // Lines shorter than 27 bytes, or dated another day, are not indexed; the offsets recorded
        // include each line's end.
        if (line.size() < 27 || field(line, rec::kDate) != QByteArrayView(m_day))
            continue;
        const QByteArrayView kind = line.first(2);
        const QByteArray raceKey = field(line, rec::kRaceKey).toByteArray();
        if (kind == "TC") {
            insert(m_changes, o);
        } else if (kind == "RA") {
            insert(m_races[raceKey].race, o);
        } else if (kind == "SE") {
            // Runner lists are keyed by the horse number field of the line.
            insert(m_races[raceKey].runners[fieldInt(line, se::kHorse)], o);
        } else if (kind == "HR") {
            insert(m_races[raceKey].payouts, o);
        } else {
            const auto k = std::find(kOddsKinds.begin(), kOddsKinds.end(), kind);
            if (k != kOddsKinds.end())
                insert(m_races[raceKey].odds[size_t(k - kOddsKinds.begin())], o);
        }
    }
}

const QByteArray *RealtimeDay::contentOf(int fileIndex) const
{
    for (const Content &content : m_contents) {
        if (content.file == fileIndex)
            return &content.bytes;
    }
    return nullptr;
}

bool RealtimeDay::unchangedSinceScan(const File &file) const
{
    struct stat st = {};
    return ::stat(QFile::encodeName(pathOf(file)).constData(), &st) == 0 && st.st_size == file.size
        && nanosecondsOf(st.st_mtim) == file.modified;
}

void RealtimeDay::keepServed(const Occurrence &o, const QByteArray &bytes)
{
    // Only the newest served record of a list is kept: the earlier one from the same list is
    // dropped first, so fetching newer odds replaces rather than accumulates.
    if (o.slot) {
        const auto older = m_servedOfSlot.constFind(o.slot);
        if (older != m_servedOfSlot.constEnd()) {
            m_servedBytes -= m_served.value(*older).size();
            m_served.remove(*older);
        }
        m_servedOfSlot.insert(o.slot, {o.file, o.offset});
    }
    // Past 32 MiB the cache is emptied whole rather than trimmed; the new record is then the only
    // one kept.
    if (m_servedBytes + bytes.size() > kServedLimit) {
        m_served.clear();
        m_servedOfSlot.clear();
        m_servedBytes = 0;
    }
    m_served.insert({o.file, o.offset}, bytes);
    m_servedBytes += bytes.size();
}

template <typename Collect>
std::vector<RealtimeDay::Record> RealtimeDay::serve(int upTo, Collect collect)
{
    // A file rewritten since it was scanned no longer matches its offsets:
    // the day is indexed afresh once, and records that still do not read
    // back are left out.
    for (int attempt = 0; attempt < 2; ++attempt) {
        refresh(upTo);
        std::vector<Record> records;
        bool intact = true;
        Fd in;
        int checkedFile = -1; // the file last checked against its scan
        bool unchanged = false;
        for (const Occurrence &o : collect()) {
            const File &file = m_files[size_t(o.file)];
            // Each file is checked once per run of consecutive occurrences from it, and the open
            // descriptor is closed when moving to another file.
            if (checkedFile != o.file) {
                in.close();
                checkedFile = o.file;
                unchanged = unchangedSinceScan(file);
            }
            // Cached bytes are trusted only while the file is unchanged since its scan.
            const auto known = unchanged ? m_served.constFind({o.file, o.offset}) : m_served.constEnd();
            if (known != m_served.constEnd()) {
                records.push_back(Record{*known, file.name});
                continue;
            }
            QByteArray bytes;
            // The content still held in memory is preferred; otherwise the range is read from the
            // file, opened only when first needed.
            if (const QByteArray *content = unchanged ? contentOf(o.file) : nullptr) {
                if (o.offset + o.length <= content->size())
                    bytes = QByteArray(content->constData() + o.offset, o.length);
            } else if (unchanged && (in.get() >= 0 || in.open(pathOf(file)))) {
                bytes = readAt(in.get(), o.offset, o.length);
            }
            // A record reads back intact only with its full length, at least 27 bytes, and the
            // day's date in its date field.
            if (bytes.size() != o.length || bytes.size() < 27 || field(bytes, rec::kDate) != QByteArrayView(m_day)) {
                intact = false;
                if (attempt == 0)
                    break;
                continue;
            }
            // Records are always served ending in CR LF, whatever line end the file used.
            if (!bytes.endsWith("\r\n"))
                bytes = withoutLineEnd(bytes).toByteArray() + "\r\n";
            keepServed(o, bytes);
            records.push_back(Record{std::move(bytes), file.name});
        }
        if (intact || attempt == 1)
            return records;
        reset();
    }
    return {};
}

std::vector<RealtimeDay::Record> RealtimeDay::odds(QByteArrayView raceKey, int upTo)
{
    return serve(upTo, [&] {
        Occurrences found;
        const auto race = m_races.find(raceKey.toByteArray());
        if (race == m_races.end())
            return found;
        // At most one record per odds kind, the newest visible at upTo, in the order of
        // kOddsKinds.
        for (const Occurrences &kind : race->second.odds) {
            if (const Occurrence *o = newest(kind, upTo))
                found.push_back(*o);
        }
        return found;
    });
}

std::vector<RealtimeDay::Record> RealtimeDay::results(int upTo)
{
    return serve(upTo, [&] {
        Occurrences found;
        // For each race: its newest race record, the newest record of each horse, then its newest
        // payouts.
        for (const auto &[key, race] : m_races) {
            if (const Occurrence *o = newest(race.race, upTo))
                found.push_back(*o);
            for (const auto &[horse, runner] : race.runners) {
                if (const Occurrence *o = newest(runner, upTo))
                    found.push_back(*o);
            }
            if (const Occurrence *o = newest(race.payouts, upTo))
                found.push_back(*o);
        }
        return found;
    });
}

std::vector<RealtimeDay::Record> RealtimeDay::changes(int upTo)
{
    return serve(upTo, [&] {
        Occurrences found;
        // Unlike the other two, every visible change record is served, not only the newest.
        for (const Occurrence &o : m_changes) {
            if (m_files[size_t(o.file)].time <= upTo)
                found.push_back(o);
        }
        return found;
    });
}

} // namespace quorvex
