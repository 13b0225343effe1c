#pragma once

#include "store/datafolder.h"
#include "store/linefile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace quorvex {

class StoreError;

// What the odds fetch knows about the race when an odds record arrives.
struct SnapshotAdmission
{
    QByteArray loadedRaceDay; // yyyymmdd of the race day shown; other days are skipped
    QByteArray postTime;      // hhmm of the race in the loaded race table; blank when absent
    int spacingS = 10;        // minimum minutes between stored snapshots far from the post
    int prePostT = 15;        // within this many minutes of the post every new minute is stored
    bool skipTrifecta = false;// "O6" records are not stored
    // The readers' check of the record body: the reason it cannot be read, or
    // an empty text. A record that would be stored is refused on a reason.
    std::function<QString(QByteArrayView record)> unreadableBody;
};

enum class SnapshotOutcome {
    Created,          // the file did not exist (or held no line): written with this line only
    Stored,           // added to an existing file
    SkippedDataKind,  // data kind "0" (deleted) or "9" (cancelled)
    SkippedRaceNumber,// race number below 1
    SkippedOtherDay,  // race day differs from the loaded one
    SkippedTrifecta,  // "O6" while trifecta odds are not fetched
    SkippedSameMinute,// announcement hhmm equals that of a stored line
    SkippedTooSoon,   // fewer than S minutes since the newest line and not within T of the post
};

struct SnapshotResult
{
    SnapshotOutcome outcome = SnapshotOutcome::SkippedDataKind;
    QString file;      // the snapshot file, once the record got as far as naming it
    int minutesToPost = 0;  // d: post time − announcement, 10000 when either is blank
    int minutesSinceLast = 0; // f: announcement − newest stored announcement (hhmm minutes)
    bool stored() const
    {
        return outcome == SnapshotOutcome::Created || outcome == SnapshotOutcome::Stored;
    }
};

// A post time written into the race-day file by applyChanges: the 0-based line
// of the race-day file, the four bytes now at positions 874-877 and the race
// key of the line. The caller copies it into the loaded race with the same
// race key unless it is blank or "0000".
struct PostTimeChange
{
    int line = 0;
    QByteArray postTime;
    QByteArray raceKey; // positions 12-27 of that line
    friend bool operator==(const PostTimeChange &, const PostTimeChange &) = default;
};

// The writers' operations on the record files of one base folder. A record is
// passed as delivered, with or without its trailing CR LF; its kind must be
// the operation's kind and its length that kind's line length, and the fields
// its readers rely on must read (race key, post time hhmm, announcement time
// MMDDhhmm), otherwise StoreError::refused is thrown and nothing is touched.
// Every failure to read or write throws StoreError; a file is replaced
// atomically (temporary file, sync, rename) or, for a snapshot that becomes the
// newest line (or, in a batch, the first line of a new file), appended to, so
// stored data is never lost or half written.
//
// The race-day, runner, payout and change files are edited in memory: an
// operation loads the file once, changes its lines and saves it when the
// operation ends, and only when its bytes changed (a record equal to what is
// stored writes nothing). Between beginBatch() and commitBatch() (a
// StoreBatch) the files stay in memory across operations: a whole import or
// fetch loads each file once and saves it once, with the same bytes as one
// operation after the other would have written. A file that another writer
// changed meanwhile is loaded again at the save and the batch's records are
// applied to it afresh, in their order, so neither side's records are lost.
//
// A stored record of the right length that ends with CR LF is kept as it is,
// even with a damaged byte inside. Anything else in a stored file (a line of
// the wrong length, noise, a torn tail) is left out of the lines, so that it
// never spreads into the next write; when the file is rewritten, those bytes
// first go to its quarantine file "<file>.damaged" beside it, and the move is
// reported once through takeWarnings(), for the caller's log.
//
// Lines are kept in ascending order under a byte-wise comparison that ignores
// ASCII letter case. The ordered prefix of every stored line (kind, data kind,
// date, race key, announcement time) is ASCII letters and digits, where this
// gives the order of a case-insensitive text comparison in any locale.
class RecordStore final
{
public:
    explicit RecordStore(DataFolder folder);
    // Syncs what is still waiting (see setSyncWindow); a failure here can
    // only go to the program's warning output.
    ~RecordStore();
    Q_DISABLE_COPY_MOVE(RecordStore)

    const DataFolder &folder() const { return m_folder; }

    // Race-day file: positions 3-11 become "000000000"; the line with the same
    // race key (12-27) is replaced, else the line is added; sorted; a blank
    // first line is removed. When the file is missing it is created only if
    // createIfMissing, else nothing happens. Returns whether the file was
    // written. A race number below 1 is not stored.
    bool storeRace(QByteArrayView record, bool createIfMissing);

    // Runner file: the record goes, unchanged, into slot (race − 1) × 18 +
    // (horse − 1) of the 216 slots (an empty slot is 553 blanks). A missing
    // file is started with 216 empty slots only if createIfMissing. A horse
    // number that is not a number, a race number outside 1-12 or a horse
    // number outside 1-18 has no slot: that throws StoreError::refused and
    // touches nothing. Returns whether the file was
    // written.
    bool storeRunner(QByteArrayView record, bool createIfMissing);

    // Payout file: replace the line with the same race key or add it; sorted;
    // created when missing. The record is stored as given: the setup import
    // blanks positions 3-11 to "000000000" itself before calling, the results
    // fetch does not. A race number below 1 is not stored. Returns whether the
    // file was written.
    bool storePayout(QByteArrayView record);

    // Snapshot admission of one odds record ("O1".."O6", "OA"): skips as the
    // outcome says; otherwise position 3 becomes "0", the race day's folder is
    // created, and the line is stored when its announcement minute differs
    // from every stored one and either S minutes have passed since the newest
    // or the post is less than T minutes away.
    SnapshotResult storeOddsSnapshot(QByteArrayView record, const SnapshotAdmission &in);

    // Change file: the notice replaces the line with the same race key in
    // place, or is inserted in order; created when missing; a blank first line
    // is removed.
    void storeChange(QByteArrayView record);

    // Whether the last storeRace, storeRunner, storePayout or storeChange
    // changed what its file holds: false when the file held the record as
    // given already (the service sends the same records at every fetch), or
    // when nothing was written.
    bool lastStoreChanged() const { return m_lastStoreChanged; }

    // Applies the change notices of a day to its race-day file: at most the
    // first 36 notices, only those announced later than the threshold (4th
    // line of the threshold file when that file has exactly 5 lines), each
    // writing its new post time (36-39) into 874-877 of every race-day line
    // with the same venue code and race number. Saves the race-day file and
    // returns every write in order. Nothing happens (empty result) when the
    // change file or the race-day file is missing.
    std::vector<PostTimeChange> applyChanges(const QString &dayName);

    // Keeps the files of the operations that follow in memory until the
    // matching commitBatch(); batches nest, and the outermost commit saves.
    void beginBatch();
    // Ends a batch; the outermost one saves every changed file (each
    // atomically) and syncs the snapshot lines appended in the batch. Every
    // file is tried; StoreError for the first that could not be saved or
    // synced (the others are in takeWarnings()). The files not saved keep
    // their old content; a snapshot file whose sync failed is cut back to
    // what it held before the batch (removed, when the batch created it).
    void commitBatch();
    // Lets the snapshot lines appended by batches wait up to `window` of real
    // time for their sync, so that the fetches of a busy stretch (a day
    // caught up at full speed) share one flush of the file system instead of
    // one each. Whole files are still synced when saved. The default, zero,
    // syncs at every outermost commit. A caller that sets a window calls
    // syncPending() before it waits for anything and when it is done.
    void setSyncWindow(std::chrono::milliseconds window) { m_syncWindow = window; }
    // Syncs the appended lines that are waiting; a failure is handled and
    // reported as in commitBatch().
    void syncPending();
    bool hasPendingSync() const { return !m_unsynced.empty(); }
    // Bytes the store has handed to the file system since it was made
    // (whole files saved and lines appended), for measurements.
    qint64 bytesWritten() const { return m_bytesWritten; }

    // What the store read past since the last call (damaged lines, change
    // notices it could not apply), one text per file and cause, each once.
    QStringList takeWarnings();

private:
    enum class Layout { Lines, RunnerSlots };
    // The parts of a file that its rewrite leaves out, for its quarantine file.
    struct Damage
    {
        QByteArray bytes;
        int lines = 0;
    };
    // A record file held in memory by the operations on it.
    struct HeldFile
    {
        Layout layout = Layout::Lines;
        int lineLength = 0;
        lines::FileStamp stamp;
        QByteArray onDisk;       // the bytes loaded; an equal save is skipped
        bool present = false;    // loaded, or started by an operation
        QList<QByteArray> lines;
        Damage damage;           // what the save moves to the quarantine file
        // The edits made to it, in order, to apply again over another
        // writer's newer file.
        std::vector<std::function<void(HeldFile &)>> edits;
    };
    // The announcement times of a snapshot file as stored, kept while the
    // file keeps the size they were read at.
    struct SnapshotTimes
    {
        qint64 size = 0;
        QList<QByteArray> hhmm;   // of the lines that count (lines::countedTimes), in file order
        QByteArray lastHeader;    // leading bytes of the last line, up to the announcement time
        // Looked at (or written) by this store since the last news of the
        // file from its watched folder: then the file is as kept, unseen.
        bool checked = false;
    };

    std::optional<QList<QByteArray>> loadLines(const QString &path, int lineLength, Damage &damage);
    void quarantine(const QString &path, const Damage &damage);
    std::optional<SnapshotTimes> storedTimes(const QString &path, QByteArrayView kind);
    void countTimes(SnapshotTimes &times, const QList<QByteArray> &lines, const QString &path);
    template <typename Build>
    QString knownPath(const QByteArray &key, Build build);
    enum class DayFile { Races, Runners, Payouts, Changes };
    QString dayFile(DayFile which, QByteArrayView line);
    HeldFile &hold(const QString &path, Layout layout, int lineLength);
    void load(const QString &path, HeldFile &file);
    void edit(HeldFile &file, std::function<void(HeldFile &)> change);
    void saveHeld();
    void takeNews();
    void syncAppended(std::optional<StoreError> &first);
    void writeWhole(const QString &path, const QList<QByteArray> &lines, const Damage &damage);
    void warn(const QString &text, const QString &file);

    DataFolder m_folder;
    QStringList m_warnings;
    QSet<QString> m_warned;
    int m_batchDepth = 0;
    bool m_lastStoreChanged = false;
    std::map<QString, HeldFile> m_held;
    QHash<QString, SnapshotTimes> m_snapshotTimes;
    // Snapshot files appended to or created in a batch and not yet synced:
    // the size before the first such append, or kCreatedInBatch.
    std::map<QString, qint64> m_unsynced;
    std::chrono::milliseconds m_syncWindow{0};
    QElapsedTimer m_unsyncedSince; // the first append still waiting
    // The snapshot files batches look at and append to, and their folders.
    lines::AppendHandles m_appendHandles;
    lines::FolderWatch m_watch;
    QElapsedTimer m_newsTaken;
    // Record file paths by the fields that name them: a snapshot file's by
    // race day, race of the day and kind (18 bytes); a race-day, runner,
    // payout or change file's by its kind's digit, day and venue (9 or 11).
    QHash<QByteArray, QString> m_paths;
    qint64 m_bytesWritten = 0;
    bool m_rejudging = false; // a snapshot judged again after its file was replaced
};

// How long a collector catching up lets appended snapshots wait for their
// sync (RecordStore::setSyncWindow).
inline constexpr std::chrono::milliseconds kCollectSyncWindow{250};

// One batch of store operations: commit() saves; a batch left without a commit
// (an exception) saves in the destructor and puts any failure into the store's
// warnings.
class StoreBatch final
{
public:
    explicit StoreBatch(RecordStore &store) : m_store(store) { m_store.beginBatch(); }
    ~StoreBatch();
    Q_DISABLE_COPY_MOVE(StoreBatch)
    void commit();

private:
    RecordStore &m_store;
    bool m_open = true;
};

} // namespace quorvex
