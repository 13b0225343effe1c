#include "store/recordstore.h"

#include "store/linefile.h"
#include "store/recordfile.h"
#include "store/storeerror.h"
#include "vocabulary/record.h"
#include "vocabulary/recordlayout.h"
#include "vocabulary/texthelpers.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <algorithm>

namespace quorvex {

using recordcheck::checkedLine;
using recordcheck::checkedLineView;
using recordcheck::checkTime;
using recordcheck::kindText;
using Layout = HeldFiles::Layout;
using HeldFile = HeldFiles::File;
using DayFile = StorePaths::DayFile;

namespace {

constexpr int kRunnerSlots = 216;
constexpr int kMaxChangeNotices = 36;
constexpr int kPostTimePosition = ra::kPostTime.position;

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

// A change notice as applied: the venue and race it concerns, the new
// post time.
struct Notice
{
    QByteArray venue;
    QByteArray race;
    QByteArray postTime;
    bool concerns(QByteArrayView line) const
    {
        return field(line, rec::kVenue) == QByteArrayView(venue)
               && field(line, rec::kRaceNumber) == QByteArrayView(race);
    }
};

// The first 36 notices announced later than the threshold; one whose post
// time is not a clock time is reported and left out.
std::vector<Notice> noticesAfter(const RecordFile &notices, QByteArrayView threshold, StoreLog &log)
{
    std::vector<Notice> applied;
    const int count = std::min(notices.count(), kMaxChangeNotices);
    for (int n = 0; n < count; ++n) {
        const QByteArray notice = notices.record(n);
        if (!(field(notice, tc::kAnnounced) > threshold))
            continue;
        const QByteArray postTime = field(notice, tc::kNewPostTime).toByteArray();
        if (!isBlank(postTime) && !isClockTime(postTime)) {
            log.warn(QStringLiteral("発走時刻が不正な変更情報を適用しません（「%1」）").arg(kindText(postTime)),
                     notices.path());
            continue;
        }
        applied.push_back({field(notice, rec::kVenue).toByteArray(), field(notice, rec::kRaceNumber).toByteArray(),
                           postTime});
    }
    return applied;
}

// Every write the notices make into the race-day lines, in order.
std::vector<PostTimeChange> postTimeChanges(const QList<QByteArray> &raceDay, const std::vector<Notice> &applied)
{
    std::vector<PostTimeChange> changes;
    for (const Notice &notice : applied) {
        for (int i = 0; i < raceDay.size(); ++i) {
            if (notice.concerns(raceDay[i]))
                changes.push_back({i, notice.postTime, field(raceDay[i], rec::kRaceKey).toByteArray()});
        }
    }
    return changes;
}

// A change notice replaces the line of its race in place, or goes in order.
void putNotice(QList<QByteArray> &lines, const QByteArray &line)
{
    const QByteArrayView key = field(line, rec::kRaceKey);
    auto same = std::find_if(lines.begin(), lines.end(),
                             [&](const QByteArray &l) { return field(l, rec::kRaceKey) == key; });
    if (same != lines.end()) {
        *same = line;
    } else {
        auto after = std::find_if(lines.begin(), lines.end(), [&](const QByteArray &l) { return lines::less(line, l); });
        lines.insert(after, line);
    }
    removeBlankFirstLine(lines);
}

} // namespace

RecordStore::RecordStore(DataFolder folder) : m_paths(folder), m_sync(folder.base()) {}

RecordStore::~RecordStore()
{
    try {
        flush();
    } catch (const StoreError &e) {
        qWarning("%s", qUtf8Printable(e.message()));
    }
}

// Every operation runs under the sync window's lock. A file whose sync the
// window's thread could not make was cut back: it is looked at again.
std::unique_lock<std::mutex> RecordStore::enter()
{
    std::unique_lock<std::mutex> lock = m_sync.lock();
    for (const SyncWindow::Failure &failure : m_sync.lateFailures())
        m_index.forget(failure.path);
    return lock;
}

QStringList RecordStore::takeWarnings()
{
    const auto lock = enter();
    return m_log.takeWarnings();
}

// Applies one operation's change to a held file and, outside a batch, saves
// it at once.
bool RecordStore::applyEdit(HeldFile &file, HeldFiles::Edit change)
{
    m_lastStoreChanged = m_held.edit(file, std::move(change));
    if (m_held.saveDue())
        saveHeld();
    return m_lastStoreChanged;
}

void RecordStore::beginBatch()
{
    const auto lock = enter();
    if (m_held.begin())
        m_index.takeNews();
}

void RecordStore::commitBatch()
{
    const auto lock = enter();
    if (m_held.end())
        saveHeld();
}

// Saves what is held and syncs the appended lines when they are due.
void RecordStore::saveHeld()
{
    std::optional<StoreError> first = m_held.save();
    syncFailed(m_sync.syncDue(), first);
    if (first)
        throw *first;
}

void RecordStore::setSyncWindow(std::chrono::milliseconds window)
{
    const auto lock = enter();
    m_sync.setWindow(window);
}

void RecordStore::flush()
{
    const auto lock = enter();
    std::optional<StoreError> first;
    syncFailed(m_sync.syncAll(), first);
    if (first)
        throw *first;
}

bool RecordStore::hasPendingSync()
{
    const auto lock = enter();
    return m_sync.pending();
}

// A file whose sync failed was cut back: its kept times no longer hold. The
// first failure is the caller's error; the others go to the warnings.
void RecordStore::syncFailed(std::vector<SyncWindow::Failure> failures, std::optional<StoreError> &first)
{
    for (SyncWindow::Failure &failure : failures) {
        m_index.forget(failure.path);
        if (!first)
            first = std::move(failure.error);
        else
            m_log.warn(failure.error.message(), failure.path);
    }
}

void RecordStore::writeWhole(const QString &path, const QList<QByteArray> &lines, const Damage &damage)
{
    m_log.quarantine(path, damage);
    const QByteArray bytes = lines::joined(lines);
    lines::replace(path, bytes);
    m_index.replaced(path); // the kept handle holds the replaced file
    m_sync.dropped(path);   // the new file is synced whole
    m_log.wrote(bytes.size());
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
    const auto lock = enter();
    QByteArray line = checkedLine(record, "RA");
    if (raceNumberOf(line) < 1)
        return false;
    checkTime(line, ra::kPostTime, true);
    const QString path = m_paths.dayFile(DayFile::Races, line);
    line = OverwriteAt(line, "000000000", 3);

    HeldFile &file = m_held.hold(path, Layout::Lines, line.size());
    const bool stored = file.present || createIfMissing;
    applyEdit(file, [line, createIfMissing](HeldFile &f) {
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
    const auto lock = enter();
    const QByteArray line = checkedLine(record, "SE");
    const int race = raceNumberOf(line);
    if (race < 1)
        return false;
    const QString path = m_paths.dayFile(DayFile::Runners, line);
    const int slot = recordcheck::runnerSlotOf(line, path);
    HeldFile &file = m_held.hold(path, Layout::RunnerSlots, line.size());
    const bool stored = file.present || createIfMissing;
    applyEdit(file, [line, createIfMissing, slot](HeldFile &f) {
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
    const auto lock = enter();
    const QByteArray line = checkedLine(record, "HR");
    if (raceNumberOf(line) < 1)
        return false;
    const QString path = m_paths.dayFile(DayFile::Payouts, line);
    HeldFile &file = m_held.hold(path, Layout::Lines, line.size());
    applyEdit(file, [line](HeldFile &f) {
        f.present = true;
        replaceOrAppend(f.lines, line);
        lines::sort(f.lines);
    });
    return true;
}

SnapshotResult RecordStore::storeOddsSnapshot(const QByteArray &record, const SnapshotAdmission &in)
{
    const auto lock = enter();
    const QByteArrayView kind = field(withoutLineEnd(record), rec::kKind);
    if (!isOddsKind(kind))
        throw StoreError::refused(QStringLiteral("オッズレコードではありません（%1）").arg(kindText(kind)));
    // Judged on the record as received; copied only when it is written.
    const QByteArrayView line = checkedLineView(record, kind);
    if (const std::optional<SnapshotOutcome> skipped = skippedBeforeLook(line, in)) {
        SnapshotResult result;
        result.outcome = *skipped;
        return result;
    }
    checkTime(line, odds::kAnnounced, false);
    m_oddsBodies.check(record, line, kind);
    return storeSnapshot(record, line, in, m_paths.oddsFile(line));
}

// The file part of the admission: the record judged against the file at
// `path` as it stands, and written.
SnapshotResult RecordStore::storeSnapshot(const QByteArray &record, QByteArrayView line,
                                          const SnapshotAdmission &in, const QString &path)
{
    const QByteArrayView kind = field(line, rec::kKind);
    const QByteArrayView hhmm = field(line, odds::kAnnouncedTime);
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
        QByteArray header = line.first(SnapshotIndex::kHeader).toByteArray();
        header[2] = '0';
        return header;
    };
    const qint64 lineBytes = line.size() + 2;
    const bool inBatch = m_held.inBatch();
    SnapshotIndex::Look look = m_index.look(path, inBatch);
    const auto judged = [&](bool fileHasLines, const QList<QByteArray> &hhmmStored) {
        SnapshotResult result = admitSnapshot(line, in, fileHasLines, hhmmStored);
        result.file = path;
        return result;
    };
    const auto keep = [&](SnapshotIndex::Times kept) { m_index.keep(path, std::move(kept), look.watched); };
    const auto keepOnly = [&] { keep({lineBytes, {hhmm.toByteArray()}, storedHeader()}); };
    // The file was replaced or moved away since it was looked at: the record
    // is judged again against what the path names now.
    const auto judgeAgain = [&] {
        m_index.forget(path);
        m_sync.dropped(path); // what went into the old file is no longer this path's
        if (m_rejudging)
            throw StoreError(QStringLiteral("ファイルが書き込み中に置き換えられました"), path);
        m_rejudging = true;
        const auto done = qScopeGuard([this] { m_rejudging = false; });
        return storeSnapshot(record, line, in, path);
    };

    if (!look.now.exists) {
        const QString folder = m_paths.folder().raceDayFolder(field(line, rec::kDate));
        if (!QDir().mkpath(folder))
            throw StoreError(QStringLiteral("フォルダを作成できません"), folder);
        // In a batch a new file is written like an append and made durable
        // (its folder entry included) by the batch's sync; a crash before
        // that leaves no file, an empty one or a torn line, all read as no
        // snapshot.
        if (inBatch) {
            if (lines::createUnsynced(path, storedPieces)) {
                m_sync.created(path);
                m_log.wrote(lineBytes);
                keepOnly();
                return judged(false, {});
            }
            // The file is there after all (made since it was looked at, or
            // its folder replaced): the record is judged against it below.
            look.now = safefile::stampOf(path);
        }
        if (!look.now.exists) {
            writeWhole(path, {storedLine()}, Damage{});
            keepOnly();
            return judged(false, {});
        }
    }
    // The announcement times of a well-formed file are read from the record
    // headers; a file with a torn or damaged part is loaded whole (its damaged
    // lines dropped) and rewritten whole below.
    std::optional<SnapshotIndex::Times> times = std::move(look.kept);
    std::optional<QList<QByteArray>> all;
    Damage damage;
    if (!times)
        times = m_index.readTimes(path, kind);
    if (!times) {
        all = lines::load(path, line.size(), &damage.lines, &damage.bytes);
        if (!all)
            return judgeAgain();
        times = SnapshotIndex::Times{};
        times->hhmm = m_index.countedTimes(*all, path);
    }
    const SnapshotResult result = judged(all ? !all->isEmpty() : times->size != 0, times->hhmm);
    if (result.outcome == SnapshotOutcome::Created) {
        writeWhole(path, {storedLine()}, damage);
        keepOnly();
        return result;
    }
    if (!result.stored()) {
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
        // In a batch the data sync waits for the commit (or the sync window),
        // so that the snapshots of one race share it.
        if (inBatch) {
            const std::optional<qint64> before = m_index.appendUnsynced(path, storedPieces);
            if (!before)
                return judgeAgain();
            m_sync.appended(path, *before);
        } else
            lines::append(path, storedPieces);
        m_log.wrote(lineBytes);
        times->size += lineBytes;
        times->hhmm.append(hhmm.toByteArray());
        times->lastHeader = header;
        keep(std::move(*times));
    } else {
        if (!all)
            all = lines::load(path, line.size(), &damage.lines, &damage.bytes);
        if (!all)
            return judgeAgain();
        all->append(storedLine());
        lines::sort(*all);
        writeWhole(path, *all, damage);
        keep({qint64(all->size()) * lineBytes, m_index.countedTimes(*all, path),
              all->last().first(SnapshotIndex::kHeader)});
    }
    return result;
}

void RecordStore::storeChange(QByteArrayView record)
{
    const auto lock = enter();
    const QByteArray line = checkedLine(record, "TC");
    checkTime(line, tc::kAnnounced, false);
    checkTime(line, tc::kNewPostTime, true);
    const QString path = m_paths.dayFile(DayFile::Changes, line);
    HeldFile &file = m_held.hold(path, Layout::Lines, line.size());
    applyEdit(file, [line](HeldFile &f) {
        f.present = true;
        putNotice(f.lines, line);
    });
}

std::vector<PostTimeChange> RecordStore::applyChanges(const QString &dayName)
{
    const auto lock = enter();
    // The notices are read from the change file as stored: what a batch holds
    // is saved first.
    if (!m_held.empty())
        saveHeld();
    const DataFolder &folder = m_paths.folder();
    const QByteArray threshold = changeThreshold(folder.thresholdFile(dayName));
    const std::optional<RecordFile> notices = RecordFile::open(folder.changeFile(dayName), recordSizeOf("TC"));
    if (!notices)
        return {};
    const QString raceDayPath = folder.raceDayFile(dayName);
    HeldFile &raceDay = m_held.hold(raceDayPath, Layout::Lines, recordSizeOf("RA") - 2);
    if (!raceDay.present) {
        m_held.release(raceDayPath);
        return {};
    }
    std::vector<Notice> applied = noticesAfter(*notices, threshold, m_log);
    std::vector<PostTimeChange> changes = postTimeChanges(raceDay.lines, applied);
    applyEdit(raceDay, [applied = std::move(applied)](HeldFile &f) {
        for (const Notice &notice : applied) {
            for (QByteArray &line : f.lines) {
                if (notice.concerns(line))
                    line = OverwriteAt(line, notice.postTime, kPostTimePosition);
            }
        }
    });
    return changes;
}

} // namespace quorvex
