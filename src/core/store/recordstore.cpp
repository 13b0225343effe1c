#include "store/recordstore.h"

#include "store/linefile.h"
#include "store/recordfile.h"
#include "store/storeerror.h"
#include "vocabulary/record.h"
#include "vocabulary/recordlayout.h"
#include "vocabulary/texthelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvex {

namespace {

constexpr int kRunnerSlots = 216;
constexpr int kRacesPerRunnerFile = 12;
constexpr int kRunnersPerRace = 18;
constexpr int kMaxChangeNotices = 36;
// The leading bytes of an odds line up to its announcement time: the fields
// that order the lines of a snapshot file.
constexpr int kSnapshotHeader = odds::kAnnounced.position + odds::kAnnounced.width - 1;
// What a batch holds in memory at most before it saves early.
constexpr qint64 kMaxHeldBytes = 64ll * 1024 * 1024;
constexpr int kPostTimePosition = ra::kPostTime.position;
// Record file paths kept at most (a day has a few hundred).
constexpr qsizetype kMaxKnownPaths = 4096;
// How often a long batch takes the news of the watched folders.
constexpr qint64 kNewsInterval = 50; // ms
// The size before the batch of a snapshot file that the batch created.
constexpr qint64 kCreatedInBatch = -1;

// A record field for a message, printable ASCII only.
QString kindText(QByteArrayView kind)
{
    QString text;
    for (char c : kind)
        text += (c >= 0x20 && c < 0x7F) ? QChar::fromLatin1(c) : QChar(u'?');
    return text;
}

// Where the line holds a CR or LF, or -1. Records hold no byte below a blank
// as a rule: one pass finds the lowest byte, and only a low one is searched.
qsizetype lineBreakIn(QByteArrayView line)
{
#if defined(__SSE2__)
    const auto *bytes = reinterpret_cast<const unsigned char *>(line.data());
    const qsizetype size = line.size();
    qsizetype at = 0;
    __m128i a = _mm_set1_epi8(char(0xFF));
    __m128i b = a;
    for (; at + 32 <= size; at += 32) {
        a = _mm_min_epu8(a, _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + at)));
        b = _mm_min_epu8(b, _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + at + 16)));
    }
    alignas(16) unsigned char lanes[16];
    _mm_store_si128(reinterpret_cast<__m128i *>(lanes), _mm_min_epu8(a, b));
    unsigned char lowest = *std::min_element(lanes, lanes + 16);
    for (; at < size; ++at)
        lowest = std::min(lowest, bytes[at]);
    if (lowest > '\r')
        return -1;
#endif
    return std::max(line.indexOf('\r'), line.indexOf('\n'));
}

// The record without its line end, after checking that it is of the expected
// kind and length and holds no line break that would split it on disk.
QByteArrayView checkedLineView(QByteArrayView record, QByteArrayView kind)
{
    const QByteArrayView line = withoutLineEnd(record);
    const QByteArrayView actualKind = field(line, rec::kKind);
    if (actualKind != kind)
        throw StoreError::refused(QStringLiteral("レコード種別が不正です（%1 のはずが %2）")
                                      .arg(kindText(kind), kindText(actualKind)));
    const int lineLength = recordSizeOf(kind) - 2;
    if (line.size() != lineLength)
        throw StoreError::refused(QStringLiteral("%1 レコードの長さが不正です（%2 バイトのはずが %3 バイト）")
                                      .arg(kindText(kind))
                                      .arg(lineLength)
                                      .arg(line.size()));
    const qsizetype lineBreak = lineBreakIn(line);
    if (lineBreak >= 0)
        throw StoreError::refused(QStringLiteral("%1 レコードに改行が含まれています").arg(kindText(kind)), {},
                                  lineBreak);
    return line;
}

// The record as a stored line, checked as above.
QByteArray checkedLine(QByteArrayView record, QByteArrayView kind)
{
    return checkedLineView(record, kind).toByteArray();
}

// Positions 12-27, checked before any path is built from them.
QByteArrayView checkedRaceKeyOf(QByteArrayView line)
{
    const QByteArrayView key = field(line, rec::kRaceKey);
    if (!DataFolder::isAlphanumeric(key, 16))
        throw StoreError::refused(QStringLiteral("%1 レコードのレースキーが不正です（「%2」）")
                                      .arg(kindText(field(line, rec::kKind)), kindText(key)));
    return key;
}

int raceNumberOf(QByteArrayView line) { return fieldInt(line, rec::kRaceNumber); }

void replaceOrAppend(QList<QByteArray> &lines, const QByteArray &line)
{
    const QByteArrayView key = field(line, rec::kRaceKey);
    for (QByteArray &existing : lines) {
        if (field(existing, rec::kRaceKey) == key) {
            existing = line;
            return;
        }
    }
    lines.append(line);
}

void removeBlankFirstLine(QList<QByteArray> &lines)
{
    if (!lines.isEmpty() && isBlank(lines.first()))
        lines.removeFirst();
}

int minutesOf(QByteArrayView hhmm) { return fieldInt(hhmm, timetext::kHour) * 60 + fieldInt(hhmm, timetext::kMinute); }

// A time field that the readers of the stored record could not use is refused
// before anything is written.
void checkTime(QByteArrayView line, RecordField time, bool blankAllowed, const QString &what)
{
    const QByteArrayView text = field(line, time);
    if (blankAllowed && isBlank(text))
        return;
    const bool valid = time.width == 4 ? isClockTime(text) : isAnnouncementTime(text);
    if (!valid)
        throw StoreError::refused(QStringLiteral("%1 レコードの%2が不正です（「%3」）")
                                      .arg(kindText(field(line, rec::kKind)), what, kindText(text)),
                                  {}, time.position - 1);
}

const QString kPostTimeText = QStringLiteral("発走時刻");
const QString kAnnouncedText = QStringLiteral("発表時刻");

// Lines of a text file as a line-based editor counts them: a final line end
// does not start another line.
QList<QByteArray> textLines(const QByteArray &bytes)
{
    QList<QByteArray> result = bytes.split('\n');
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    for (QByteArray &line : result) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return result;
}

QByteArray changeThreshold(const QString &path)
{
    if (!QFile::exists(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("ファイルを読み込めません（%1）").arg(file.errorString()),
                         path);
    const QList<QByteArray> lines = textLines(file.readAll());
    return lines.size() == 5 ? lines[3] : QByteArray();
}

} // namespace

// The announcement hhmm of every stored snapshot that counts, in file order,
// read through the record headers without loading the records; nullopt when
// the file is not a whole number of records of the kind (it is then loaded,
// and rewritten whole when a line is added).
std::optional<RecordStore::SnapshotTimes> RecordStore::storedTimes(const QString &path, QByteArrayView kind)
{
    const int recordSize = recordSizeOf(kind);
    std::optional<RecordFile> file = RecordFile::open(path, recordSize);
    const qint64 size = QFileInfo(path).size();
    if (!file || size != qint64(file->count()) * recordSize)
        return std::nullopt;
    SnapshotTimes times;
    times.size = size;
    QList<QByteArray> headers;
    headers.reserve(file->count());
    for (int n = 0; n < file->count(); ++n) {
        QByteArray header = file->recordBytes(n, 1, kSnapshotHeader);
        if (field(header, rec::kKind) != kind || file->recordBytes(n, recordSize - 1, 2) != "\r\n")
            return std::nullopt;
        times.lastHeader = header;
        headers.append(std::move(header));
    }
    countTimes(times, headers, path);
    return times;
}

// Keeps the minutes of the lines (or their headers) that count as stored
// snapshots, and reports each line whose announcement time does not.
void RecordStore::countTimes(SnapshotTimes &times, const QList<QByteArray> &lines, const QString &path)
{
    QList<QByteArrayView> announced;
    announced.reserve(lines.size());
    for (const QByteArray &line : lines)
        announced.append(field(line, odds::kAnnounced));
    const QList<bool> counted = lines::countedTimes(announced);
    times.hhmm.clear();
    times.hhmm.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (counted[i]) {
            times.hhmm.append(field(lines[i], odds::kAnnouncedTime).toByteArray());
        } else {
            warn(QStringLiteral("発表時刻が壊れた行を数えません（発表時刻「%1」）").arg(kindText(announced[i])), path);
        }
    }
}

RecordStore::RecordStore(DataFolder folder) : m_folder(std::move(folder)) {}

RecordStore::~RecordStore()
{
    try {
        syncPending();
    } catch (const StoreError &e) {
        qWarning("%s", qUtf8Printable(e.message()));
    }
}

QStringList RecordStore::takeWarnings()
{
    return std::exchange(m_warnings, {});
}

void RecordStore::warn(const QString &text, const QString &file)
{
    const QString entry = text + QStringLiteral(": ") + file;
    if (m_warned.contains(entry))
        return;
    m_warned.insert(entry);
    m_warnings.append(entry);
}

std::optional<QList<QByteArray>> RecordStore::loadLines(const QString &path, int lineLength, Damage &damage)
{
    damage = {};
    return lines::load(path, lineLength, &damage.lines, &damage.bytes);
}

// The damaged parts of a file go to its quarantine file before the file is
// rewritten without them.
void RecordStore::quarantine(const QString &path, const Damage &damage)
{
    if (damage.lines == 0)
        return;
    const QString target = lines::quarantine(path, damage.bytes);
    m_bytesWritten += damage.bytes.size();
    warn(QStringLiteral("読めない行 %1 行を %2 に移しました").arg(damage.lines).arg(target), path);
}

// The path of a record file, built once and then found by the fields that
// name it (`key`).
template <typename Build>
QString RecordStore::knownPath(const QByteArray &key, Build build)
{
    if (const auto known = m_paths.constFind(key); known != m_paths.constEnd())
        return *known;
    const QString path = build();
    if (m_paths.size() >= kMaxKnownPaths)
        m_paths.clear();
    m_paths.insert(key, path);
    return path;
}

// The day's file of a record (and, for runners, of its venue).
QString RecordStore::dayFile(DayFile which, QByteArrayView line)
{
    const QByteArrayView date = field(checkedRaceKeyOf(line), racekey::kDate);
    const QByteArrayView venue = which == DayFile::Runners ? field(line, rec::kVenue) : QByteArrayView();
    QByteArray key;
    key.reserve(1 + date.size() + venue.size());
    key.append(char('0' + int(which))).append(date).append(venue);
    return knownPath(key, [&] {
        const QString dayName = DataFolder::dayName(date);
        switch (which) {
        case DayFile::Races: return m_folder.raceDayFile(dayName);
        case DayFile::Runners: return m_folder.runnerFile(dayName, venue);
        case DayFile::Payouts: return m_folder.payoutFile(dayName);
        case DayFile::Changes: return m_folder.changeFile(dayName);
        }
        Q_UNREACHABLE();
    });
}

RecordStore::HeldFile &RecordStore::hold(const QString &path, Layout layout, int lineLength)
{
    const auto it = m_held.find(path);
    if (it != m_held.end())
        return it->second;
    HeldFile &file = m_held[path];
    file.layout = layout;
    file.lineLength = lineLength;
    try {
        load(path, file);
    } catch (...) {
        m_held.erase(path);
        throw;
    }
    return file;
}

// Runner slots are addressed by record number, as the readers seek them: a
// file of exactly 216 records keeps every slot in place and empties a damaged
// one; any other file is read line by line.
void RecordStore::load(const QString &path, HeldFile &file)
{
    const std::optional<lines::Contents> contents = lines::read(path);
    file.stamp = contents ? contents->stamp : lines::FileStamp{};
    file.onDisk = contents ? contents->bytes : QByteArray();
    file.present = contents.has_value();
    file.lines.clear();
    file.damage = {};
    if (!contents)
        return;
    const QByteArray &bytes = contents->bytes;
    const int recordSize = file.lineLength + 2;
    if (file.layout == Layout::RunnerSlots && bytes.size() == qint64(kRunnerSlots) * recordSize) {
        // A slot that ends with CR LF is kept as it is; one that does not is
        // emptied, its bytes kept in the quarantine file.
        file.lines.reserve(kRunnerSlots);
        for (int n = 0; n < kRunnerSlots; ++n) {
            const QByteArrayView record = QByteArrayView(bytes).sliced(qsizetype(n) * recordSize, recordSize);
            if (record.endsWith("\r\n")) {
                file.lines.append(record.first(file.lineLength).toByteArray());
            } else {
                file.lines.append(QByteArray(file.lineLength, ' '));
                file.damage.bytes.append(record);
                ++file.damage.lines;
            }
        }
        return;
    }
    file.lines = lines::parse(bytes, file.lineLength, &file.damage.lines, &file.damage.bytes);
}

// Applies one operation's change to a held file and, outside a batch, saves
// it at once.
void RecordStore::edit(HeldFile &file, std::function<void(HeldFile &)> change)
{
    const bool wasPresent = file.present;
    const QList<QByteArray> before = file.lines;   // shared, not copied
    change(file);
    m_lastStoreChanged = file.present != wasPresent || file.lines != before;
    file.edits.push_back(std::move(change));
    if (m_batchDepth > 0) {
        // A long batch (an import of many days) does not hold every file of
        // every day: past a limit, what it holds is saved and let go.
        qint64 held = 0;
        for (const auto &[heldPath, heldFile] : m_held)
            held += qint64(heldFile.lines.size()) * (heldFile.lineLength + 2);
        if (held <= kMaxHeldBytes)
            return;
    }
    saveHeld();
}

void RecordStore::beginBatch()
{
    if (m_batchDepth++ == 0)
        takeNews();
}

// A snapshot file with news since the store last looked at it is looked at
// again before its kept times are trusted.
void RecordStore::takeNews()
{
    m_newsTaken.start();
    const bool complete = m_watch.news([this](const QString &path) {
        if (const auto known = m_snapshotTimes.find(path); known != m_snapshotTimes.end())
            known->checked = false;
    });
    if (!complete) {
        for (SnapshotTimes &times : m_snapshotTimes)
            times.checked = false;
    }
}

void RecordStore::commitBatch()
{
    if (m_batchDepth > 0 && --m_batchDepth > 0)
        return;
    saveHeld();
}

void RecordStore::saveHeld()
{
    std::optional<StoreError> first;
    std::map<QString, HeldFile> held;
    held.swap(m_held);
    for (auto &[path, file] : held) {
        try {
            // Another writer (the desktop's fetch timers run inside an
            // import) replaced or extended the file since it was loaded: its
            // lines come first and this batch's records go over them.
            if (lines::stampOf(path) != file.stamp) {
                load(path, file);
                for (const auto &change : file.edits)
                    change(file);
            }
            if (!file.present)
                continue;
            const QByteArray bytes = lines::joined(file.lines);
            if (file.stamp.exists && bytes == file.onDisk)
                continue;
            quarantine(path, file.damage);
            file.damage = {};
            lines::replace(path, bytes);
            m_bytesWritten += bytes.size();
        } catch (const StoreError &e) {
            if (!first)
                first = e;
            else
                warn(e.message(), path);
        }
    }
    if (!m_unsynced.empty() && m_syncWindow.count() > 0) {
        if (!m_unsyncedSince.isValid())
            m_unsyncedSince.start();
        if (!m_unsyncedSince.hasExpired(m_syncWindow.count())) {
            if (first)
                throw *first;
            return;
        }
    }
    syncAppended(first);
    if (first)
        throw *first;
}

void RecordStore::syncPending()
{
    std::optional<StoreError> first;
    syncAppended(first);
    if (first)
        throw *first;
}

void RecordStore::syncAppended(std::optional<StoreError> &first)
{
    m_unsyncedSince.invalidate();
    std::map<QString, qint64> unsynced;
    unsynced.swap(m_unsynced);
    // Several files share one flush of the file system; when that fails,
    // each file is synced (or cut back) on its own.
    if (unsynced.size() > 1 && lines::syncFileSystemOf(m_folder.base()))
        unsynced.clear();
    for (const auto &[path, oldSize] : unsynced) {
        try {
            if (oldSize == kCreatedInBatch)
                lines::syncCreated(path);
            else
                lines::syncAppended(path, oldSize);
        } catch (const StoreError &e) {
            m_snapshotTimes.remove(path);
            if (!first)
                first = e;
            else
                warn(e.message(), path);
        }
    }
}

void RecordStore::writeWhole(const QString &path, const QList<QByteArray> &lines, const Damage &damage)
{
    quarantine(path, damage);
    const QByteArray bytes = lines::joined(lines);
    lines::replace(path, bytes);
    m_appendHandles.forget(path); // the handle holds the replaced file
    m_unsynced.erase(path); // the new file is synced whole
    m_bytesWritten += bytes.size();
}

StoreBatch::~StoreBatch()
{
    if (!m_open)
        return;
    try {
        commit();
    } catch (const StoreError &) {
        // The failure is in the store's warnings for the next caller's log.
    }
}

void StoreBatch::commit()
{
    if (!m_open)
        return;
    m_open = false;
    m_store.commitBatch();
}

bool RecordStore::storeRace(QByteArrayView record, bool createIfMissing)
{
    QByteArray line = checkedLine(record, "RA");
    if (raceNumberOf(line) < 1)
        return false;
    checkTime(line, ra::kPostTime, true, kPostTimeText);
    const QString path = dayFile(DayFile::Races, line);
    line = OverwriteAt(line, "000000000", 3);

    HeldFile &file = hold(path, Layout::Lines, line.size());
    const bool stored = file.present || createIfMissing;
    edit(file, [line, createIfMissing](HeldFile &f) {
        if (!f.present && !createIfMissing)
            return;
        f.present = true;
        replaceOrAppend(f.lines, line);
        lines::sort(f.lines);
        removeBlankFirstLine(f.lines);
    });
    return stored;
}

bool RecordStore::storeRunner(QByteArrayView record, bool createIfMissing)
{
    const QByteArray line = checkedLine(record, "SE");
    const int race = raceNumberOf(line);
    if (race < 1)
        return false;
    const QString path = dayFile(DayFile::Runners, line);
    if (!isNumberText(field(line, se::kHorse)))
        throw StoreError::refused(
            QStringLiteral("SE レコードの馬番が数字ではありません（「%1」）").arg(kindText(field(line, se::kHorse))),
            path, se::kHorse.position - 1);
    const int horse = fieldInt(line, se::kHorse);
    if (race > kRacesPerRunnerFile || horse < 1 || horse > kRunnersPerRace)
        throw StoreError::refused(QStringLiteral("出走馬の枠がありません（%1レース %2番）").arg(race).arg(horse),
                                  path);

    HeldFile &file = hold(path, Layout::RunnerSlots, line.size());
    const bool stored = file.present || createIfMissing;
    const int slot = (race - 1) * kRunnersPerRace + (horse - 1);
    edit(file, [line, createIfMissing, slot](HeldFile &f) {
        if (!f.present && !createIfMissing)
            return;
        f.present = true;
        // A file cut short (an interrupted write elsewhere) gets its missing
        // slots back as empty ones, so every slot keeps its line number.
        while (f.lines.size() < kRunnerSlots)
            f.lines.append(QByteArray(line.size(), ' '));
        f.lines[slot] = line;
    });
    return stored;
}

bool RecordStore::storePayout(QByteArrayView record)
{
    const QByteArray line = checkedLine(record, "HR");
    if (raceNumberOf(line) < 1)
        return false;
    const QString path = dayFile(DayFile::Payouts, line);
    HeldFile &file = hold(path, Layout::Lines, line.size());
    edit(file, [line](HeldFile &f) {
        f.present = true;
        replaceOrAppend(f.lines, line);
        lines::sort(f.lines);
    });
    return true;
}

SnapshotResult RecordStore::storeOddsSnapshot(QByteArrayView record, const SnapshotAdmission &in)
{
    const QByteArrayView kind = field(withoutLineEnd(record), rec::kKind);
    if (!isOddsKind(kind))
        throw StoreError::refused(QStringLiteral("オッズレコードではありません（%1）").arg(kindText(kind)));
    // Judged on the record as received; copied only when it is written.
    const QByteArrayView line = checkedLineView(record, kind);

    SnapshotResult result;
    if (line[2] == '0' || line[2] == '9') {
        result.outcome = SnapshotOutcome::SkippedDataKind;
        return result;
    }
    if (raceNumberOf(line) < 1) {
        result.outcome = SnapshotOutcome::SkippedRaceNumber;
        return result;
    }
    if (field(line, rec::kDate) != QByteArrayView(in.loadedRaceDay)) {
        result.outcome = SnapshotOutcome::SkippedOtherDay;
        return result;
    }
    if (kind == "O6" && in.skipTrifecta) {
        result.outcome = SnapshotOutcome::SkippedTrifecta;
        return result;
    }

    checkTime(line, odds::kAnnounced, false, kAnnouncedText);
    if (in.unreadableBody) {
        const QString reason = in.unreadableBody(line);
        if (!reason.isEmpty())
            throw StoreError::refused(reason);
    }
    // Stored with the data kind of a race-day record: appended in pieces,
    // the received bytes around the one changed byte, without a copy.
    const auto storedLine = [line] {
        QByteArray stored = line.toByteArray();
        stored[2] = '0';
        return stored;
    };
    const std::initializer_list<QByteArrayView> storedPieces{line.first(2), "0", line.sliced(3)};
    // The leading bytes of the stored line, up to its announcement time.
    const auto storedHeader = [line] {
        QByteArray header = line.first(kSnapshotHeader).toByteArray();
        header[2] = '0';
        return header;
    };
    const QByteArrayView raceKey = checkedRaceKeyOf(line);
    const QByteArrayView day = field(raceKey, racekey::kDate);
    const QByteArrayView raceOfDay = field(raceKey, racekey::kRaceOfDay);
    QByteArray pathKey;
    pathKey.reserve(day.size() + raceOfDay.size() + kind.size());
    pathKey.append(day).append(raceOfDay).append(kind);
    result.file = knownPath(pathKey, [&] { return m_folder.oddsFile(day, raceOfDay, kind); });

    const QByteArrayView hhmm = field(line, odds::kAnnouncedTime);
    result.minutesToPost = MinutesBetween(in.postTime, hhmm);

    const QString &path = result.file;
    // In a batch, a file in a watched folder with no news since the store
    // last looked at it is as its kept times say, without another look.
    bool watched = false;
    lines::FileStamp now;
    if (m_batchDepth > 0) {
        if (m_newsTaken.hasExpired(kNewsInterval))
            takeNews();
        const auto known = m_snapshotTimes.constFind(path);
        if (known != m_snapshotTimes.constEnd() && known->checked) {
            watched = true;
            now.exists = true;
            now.size = known->size;
        } else {
            // The watch starts before the look, so that no change falls
            // between them.
            const QString folder = path.first(path.lastIndexOf(QLatin1Char('/')));
            watched = m_watch.watching(folder);
            if (!watched) {
                watched = m_watch.watch(folder);
                takeNews();
            }
            now = m_appendHandles.stampOf(path);
        }
    } else {
        now = lines::stampOf(path);
    }
    const auto keep = [&](SnapshotTimes kept) {
        kept.checked = watched;
        m_snapshotTimes[path] = std::move(kept);
    };
    // The times are those of the file as it stands: a store kept them since
    // it last wrote the file, unless the file's size has moved since.
    std::optional<SnapshotTimes> times;
    if (const auto known = m_snapshotTimes.find(path); known != m_snapshotTimes.end()) {
        if (now.exists && known.value().size == now.size)
            times = std::move(known.value());
        m_snapshotTimes.erase(known);
    }
    const qint64 lineBytes = line.size() + 2;
    // The file was replaced or moved away since it was looked at: the record
    // is judged again against what the path names now.
    const auto judgeAgain = [&] {
        m_snapshotTimes.remove(path);
        m_unsynced.erase(path); // what went into the old file is no longer this path's
        if (m_rejudging)
            throw StoreError(QStringLiteral("ファイルが書き込み中に置き換えられました"), path);
        m_rejudging = true;
        const auto done = qScopeGuard([this] { m_rejudging = false; });
        return storeOddsSnapshot(record, in);
    };

    if (!now.exists) {
        const QString folder = m_folder.raceDayFolder(day);
        if (!QDir().mkpath(folder))
            throw StoreError(QStringLiteral("フォルダを作成できません"), folder);
        // In a batch a new file is written like an append and made durable
        // (its folder entry included) by the batch's sync; a crash before
        // that leaves no file, an empty one or a torn line, all read as no
        // snapshot.
        if (m_batchDepth > 0) {
            if (lines::createUnsynced(path, storedPieces)) {
                m_unsynced.insert_or_assign(path, kCreatedInBatch);
                m_bytesWritten += lineBytes;
                keep({lineBytes, {hhmm.toByteArray()}, storedHeader()});
                result.outcome = SnapshotOutcome::Created;
                return result;
            }
            // The file is there after all (made since it was looked at, or
            // its folder replaced): the record is judged against it below.
            now = lines::stampOf(path);
        }
        if (!now.exists) {
            writeWhole(path, {storedLine()}, Damage{});
            keep({lineBytes, {hhmm.toByteArray()}, storedHeader()});
            result.outcome = SnapshotOutcome::Created;
            return result;
        }
    }
    // The announcement times of a well-formed file are read from the record
    // headers; a file with a torn or damaged part is loaded whole (its damaged
    // lines dropped) and rewritten whole below.
    std::optional<QList<QByteArray>> all;
    Damage damage;
    if (!times)
        times = storedTimes(path, kind);
    if (!times) {
        all = loadLines(path, line.size(), damage);
        if (!all)
            return judgeAgain();
        times.emplace();
        countTimes(*times, *all, path);
    }
    if (all ? all->isEmpty() : times->size == 0) {
        writeWhole(path, {storedLine()}, damage);
        keep({lineBytes, {hhmm.toByteArray()}, storedHeader()});
        result.outcome = SnapshotOutcome::Created;
        return result;
    }

    // Every stored minute counts, not only the newest: a collector restarted
    // with an earlier clock, or an announcement rewound, stores nothing twice.
    // The spacing is measured from the newest snapshot stored before this
    // one, so that a stored time later than the service's newest (a damaged
    // digit, or a collector run earlier with a later clock) does not hold
    // back the snapshots before it; with none before it, from the newest.
    // A file whose every line is damaged has no snapshot to space from.
    bool sameMinute = false;
    if (!times->hhmm.isEmpty()) {
        const QByteArray *since = &times->hhmm.last();
        for (const QByteArray &stored : std::as_const(times->hhmm)) {
            if (stored == hhmm)
                sameMinute = true;
            else if (QByteArrayView(stored) < hhmm)
                since = &stored;
        }
        result.minutesSinceLast = minutesOf(hhmm) - minutesOf(*since);
    }
    if (sameMinute
        || (!times->hhmm.isEmpty() && result.minutesSinceLast < in.spacingS
            && result.minutesToPost >= in.prePostT)) {
        result.outcome = sameMinute ? SnapshotOutcome::SkippedSameMinute : SnapshotOutcome::SkippedTooSoon;
        if (!all)
            keep(std::move(*times));
        return result;
    }

    // Adding a line that sorts last to a sorted file is the same as adding and
    // sorting, at the cost of one line instead of the whole file. The header
    // decides the order: two lines with the same header have the same minute,
    // and that minute is never stored twice.
    const QByteArray header = storedHeader();
    if (!all && !lines::less(header, times->lastHeader)) {
        // In a batch the data sync waits for the commit, so that the
        // snapshots of one race share it.
        if (m_batchDepth > 0) {
            const std::optional<qint64> before = m_appendHandles.appendUnsynced(path, storedPieces);
            if (!before)
                return judgeAgain();
            m_unsynced.emplace(path, *before);
        } else
            lines::append(path, storedPieces);
        m_bytesWritten += lineBytes;
        times->size += lineBytes;
        times->hhmm.append(hhmm.toByteArray());
        times->lastHeader = header;
        keep(std::move(*times));
    } else {
        if (!all)
            all = loadLines(path, line.size(), damage);
        if (!all)
            return judgeAgain();
        all->append(storedLine());
        lines::sort(*all);
        writeWhole(path, *all, damage);
        SnapshotTimes written{qint64(all->size()) * lineBytes, {}, all->last().first(kSnapshotHeader)};
        countTimes(written, *all, path);
        keep(written);
    }
    result.outcome = SnapshotOutcome::Stored;
    return result;
}

void RecordStore::storeChange(QByteArrayView record)
{
    const QByteArray line = checkedLine(record, "TC");
    checkTime(line, tc::kAnnounced, false, kAnnouncedText);
    checkTime(line, tc::kNewPostTime, true, kPostTimeText);
    const QString path = dayFile(DayFile::Changes, line);
    HeldFile &file = hold(path, Layout::Lines, line.size());
    edit(file, [line](HeldFile &f) {
        f.present = true;
        QList<QByteArray> &lines = f.lines;
        const QByteArrayView key = field(line, rec::kRaceKey);
        auto same = std::find_if(lines.begin(), lines.end(),
                                 [&](const QByteArray &l) { return field(l, rec::kRaceKey) == key; });
        if (same != lines.end()) {
            *same = line;
        } else {
            auto after = std::find_if(lines.begin(), lines.end(),
                                      [&](const QByteArray &l) { return lines::less(line, l); });
            lines.insert(after, line);
        }
        removeBlankFirstLine(lines);
    });
}

std::vector<PostTimeChange> RecordStore::applyChanges(const QString &dayName)
{
    // The notices are read from the change file as stored: what a batch holds
    // is saved first.
    if (!m_held.empty())
        saveHeld();
    const QByteArray threshold = changeThreshold(m_folder.thresholdFile(dayName));
    const std::optional<RecordFile> notices =
        RecordFile::open(m_folder.changeFile(dayName), recordSizeOf("TC"));
    if (!notices)
        return {};
    const QString raceDayPath = m_folder.raceDayFile(dayName);
    HeldFile &raceDay = hold(raceDayPath, Layout::Lines, recordSizeOf("RA") - 2);
    if (!raceDay.present) {
        m_held.erase(raceDayPath);
        return {};
    }

    struct Applied
    {
        QByteArray venue;
        QByteArray race;
        QByteArray postTime;
    };
    std::vector<Applied> applied;
    const int count = std::min(notices->count(), kMaxChangeNotices);
    for (int n = 0; n < count; ++n) {
        const QByteArray notice = notices->record(n);
        if (!(field(notice, tc::kAnnounced) > QByteArrayView(threshold)))
            continue;
        const QByteArray postTime = field(notice, tc::kNewPostTime).toByteArray();
        if (!isBlank(postTime) && !isClockTime(postTime)) {
            warn(QStringLiteral("発走時刻が不正な変更情報を適用しません（「%1」）").arg(kindText(postTime)),
                 notices->path());
            continue;
        }
        applied.push_back({field(notice, rec::kVenue).toByteArray(), field(notice, rec::kRaceNumber).toByteArray(),
                           postTime});
    }

    std::vector<PostTimeChange> changes;
    for (const Applied &notice : applied) {
        for (int i = 0; i < raceDay.lines.size(); ++i) {
            const QByteArray &line = raceDay.lines[i];
            if (field(line, rec::kVenue) == QByteArrayView(notice.venue)
                && field(line, rec::kRaceNumber) == QByteArrayView(notice.race))
                changes.push_back({i, notice.postTime, field(line, rec::kRaceKey).toByteArray()});
        }
    }
    edit(raceDay, [applied = std::move(applied)](HeldFile &f) {
        for (const Applied &notice : applied) {
            for (QByteArray &line : f.lines) {
                if (field(line, rec::kVenue) == QByteArrayView(notice.venue)
                    && field(line, rec::kRaceNumber) == QByteArrayView(notice.race))
                    line = OverwriteAt(line, notice.postTime, kPostTimePosition);
            }
        }
    });
    return changes;
}

} // namespace quorvex
