#include "store/snapshotadmission.h"

#include "vocabulary/record.h"
#include "vocabulary/recordlayout.h"
#include "vocabulary/texthelpers.h"

namespace quorvex {

namespace {

int minutesOf(QByteArrayView hhmm) { return fieldInt(hhmm, timetext::kHour) * 60 + fieldInt(hhmm, timetext::kMinute); }

} // namespace

std::optional<SnapshotOutcome> skippedBeforeLook(QByteArrayView line, const SnapshotAdmission &in)
{
    const QByteArrayView dataKind = field(line, rec::kDataKind);
    if (dataKind == "0" || dataKind == "9")
        return SnapshotOutcome::SkippedDataKind;
    if (fieldInt(line, rec::kRaceNumber) < 1)
        return SnapshotOutcome::SkippedRaceNumber;
    if (field(line, rec::kDate) != QByteArrayView(in.loadedRaceDay))
        return SnapshotOutcome::SkippedOtherDay;
    if (field(line, rec::kKind) == "O6" && in.skipTrifecta)
        return SnapshotOutcome::SkippedTrifecta;
    return std::nullopt;
}

SnapshotResult admitSnapshot(QByteArrayView line, const SnapshotAdmission &in, bool fileHasLines,
                             const QList<QByteArray> &storedHhmm)
{
    SnapshotResult result;
    if (const std::optional<SnapshotOutcome> skipped = skippedBeforeLook(line, in)) {
        result.outcome = *skipped;
        return result;
    }
    const QByteArrayView hhmm = field(line, odds::kAnnouncedTime);
    result.minutesToPost = MinutesBetween(in.postTime, hhmm);
    if (!fileHasLines) {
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
    if (!storedHhmm.isEmpty()) {
        const QByteArray *since = &storedHhmm.last();
        for (const QByteArray &stored : storedHhmm) {
            if (stored == hhmm)
                sameMinute = true;
            else if (QByteArrayView(stored) < hhmm)
                since = &stored;
        }
        result.minutesSinceLast = minutesOf(hhmm) - minutesOf(*since);
    }
    if (sameMinute)
        result.outcome = SnapshotOutcome::SkippedSameMinute;
    else if (!storedHhmm.isEmpty() && result.minutesSinceLast < in.spacingS && result.minutesToPost >= in.prePostT)
        result.outcome = SnapshotOutcome::SkippedTooSoon;
    else
        result.outcome = SnapshotOutcome::Stored;
    return result;
}

} // namespace quorvex
