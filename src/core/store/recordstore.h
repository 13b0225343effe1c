#pragma once

#include "store/datafolder.h"
#include "store/heldfiles.h"
#include "store/recordchecks.h"
#include "store/snapshotadmission.h"
#include "store/snapshotindex.h"
#include "store/storelog.h"
#include "store/storepaths.h"
#include "store/syncwindow.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <chrono>
#include <initializer_list>
#include <mutex>
#include <vector>

namespace quorvex {

class StoreError;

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
// MMDDhhmm, the odds fields), otherwise StoreError::refused is thrown and
// nothing is touched. Every failure to read or write throws StoreError; a file
// is replaced atomically (temporary file, sync, rename) or, for a snapshot
// that becomes the newest line (or, in a batch, the first line of a new file),
// appended to, so stored data is never lost or half written.
//
// The race-day, runner, payout and change files are edited in memory
// (HeldFiles): an operation loads the file once, changes its lines and saves
// it when the operation ends, and only when its bytes changed (a record equal
// to what is stored writes nothing). Between beginBatch() and commitBatch() (a
// StoreBatch) the files stay in memory across operations: a whole import or
// fetch loads each file once and saves it once, with the same bytes as one
// operation after the other would have written.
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
//
// The store's operations may be called from one thread at a time; the sync
// window's own thread (SyncWindow) waits for each of them to end.
class RecordStore final
{
public:
    explicit RecordStore(DataFolder folder);
    // Syncs what is still waiting (flush()); a failure here can only go to
    // the program's warning output.
    ~RecordStore();
    Q_DISABLE_COPY_MOVE(RecordStore)

    const DataFolder &folder() const { return m_paths.folder(); }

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
    // outcome says (admitSnapshot); otherwise position 3 becomes "0", the race
    // day's folder is created, and the line is stored when its announcement
    // minute differs from every stored one and either S minutes have passed
    // since the newest or the post is less than T minutes away. A record whose
    // odds fields the readers could not read is refused.
    SnapshotResult storeOddsSnapshot(const QByteArray &record, const SnapshotAdmission &in);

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
    // atomically) and syncs the snapshot lines appended in batches when they
    // are due (SyncWindow). Every file is tried; StoreError for the first
    // that could not be saved or synced, now or by the window since (the
    // others are in takeWarnings()). The files not saved keep their old
    // content; a snapshot file whose sync failed is cut back to what it held
    // before (removed, when the batch created it).
    void commitBatch();
    // Lets the snapshot lines appended by batches wait up to `window` of real
    // time for their sync; the store syncs them when the window ends, by
    // itself. The default, zero, syncs at every outermost commit.
    void setSyncWindow(std::chrono::milliseconds window);
    // Syncs the appended lines that are waiting, at shutdown, where the
    // caller reports a failure as commitBatch() does.
    void flush();
    bool hasPendingSync();
    // Bytes the store has handed to the file system since it was made
    // (whole files saved and lines appended), for measurements.
    qint64 bytesWritten() const { return m_log.bytesWritten(); }

    // What the store read past since the last call (damaged lines, change
    // notices it could not apply), one text per file and cause, each once.
    QStringList takeWarnings();

private:
    std::unique_lock<std::mutex> enter();
    SnapshotResult storeSnapshot(const QByteArray &record, QByteArrayView line, const SnapshotAdmission &in,
                                 const QString &path);
    bool applyEdit(HeldFiles::File &file, HeldFiles::Edit change);
    void saveHeld();
    void syncFailed(std::vector<SyncWindow::Failure> failures, std::optional<StoreError> &first);
    void writeWhole(const QString &path, const QList<QByteArray> &lines, const Damage &damage);

    StorePaths m_paths;
    StoreLog m_log;
    HeldFiles m_held{m_log};
    SnapshotIndex m_index{m_log};
    OddsBodyCheck m_oddsBodies;
    bool m_lastStoreChanged = false;
    bool m_rejudging = false; // a snapshot judged again after its file was replaced
    SyncWindow m_sync;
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
