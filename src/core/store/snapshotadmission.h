#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace quorvex {

// What the odds fetch knows about the race when an odds record arrives.
struct SnapshotAdmission
{
    QByteArray loadedRaceDay; // yyyymmdd of the race day shown; other days are skipped
    QByteArray postTime;      // hhmm of the race in the loaded race table; blank when absent
    int spacingS = 10;        // minimum minutes between stored snapshots far from the post
    int prePostT = 15;        // within this many minutes of the post every new minute is stored
    bool skipTrifecta = false;// "O6" records are not stored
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

// The outcomes decided by the record and the inputs alone, before its file
// is looked at: data kind, race number, race day, trifecta. `line` is an odds
// record without its line end.
std::optional<SnapshotOutcome> skippedBeforeLook(QByteArrayView line, const SnapshotAdmission &in);

// Whether an odds record becomes a snapshot, given what its file holds:
// `fileHasLines` is false for a missing file or one without a line, and
// `storedHhmm` are the announcement hhmm of its lines that count, in file
// order. A new line is stored when its minute differs from every stored one
// and either S minutes have passed since the newest stored before it (the
// newest, when none is before it) or the post is less than T minutes away.
// The result's file is left empty.
SnapshotResult admitSnapshot(QByteArrayView line, const SnapshotAdmission &in, bool fileHasLines,
                             const QList<QByteArray> &storedHhmm);

} // namespace quorvex
