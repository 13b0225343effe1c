#include "raceview/oddsloading.h"

#include "vocabulary/oddsfields.h"
#include "raceview/raceview_p.h"
#include "raceview/winplaceseries.h"
#include "shell/tinigt.h"
#include "store/datafolder.h"
#include "store/linefile.h"
#include "store/recordfile.h"
#include "store/storeerror.h"
#include "vocabulary/texthelpers.h"

#include <QFileInfo>

#include <cstdlib>
#include <memory>

namespace quorvex {

using namespace raceview_detail;

namespace {

constexpr int kBestStart = 1000; // nearest-snapshot search: minutes
// Leading bytes of an odds record that the nearest-snapshot search compares:
// up to the announcement time, the last of them (the venue code and race
// number come before it).
constexpr int kHeaderBytes = odds::kAnnouncedTime.position + odds::kAnnouncedTime.width - 1;
static_assert(rec::kVenue.position < kHeaderBytes && rec::kRaceNumber.position < kHeaderBytes);

// The records read for one side, with where each came from (for errors).
struct SideRecords {
    OddsRecords records;
    std::array<QString, kOddsKindCount> files;
    std::array<int, kOddsKindCount> recordNumbers{-1, -1, -1, -1, -1, -1, -1};
};

// Computes a side into a copy so that a record that cannot be read leaves the
// slot as it was; the error names the file and the record.
OddsSide computed(const OddsSide &from, const SideRecords &in, int runners, QByteArrayView venue,
                  QByteArrayView dayKey, bool ignoreTrifecta, bool latestSide)
{
    OddsSide side = from;
    try {
        ComputeSide(side, in.records, runners, venue, dayKey, ignoreTrifecta, latestSide);
    } catch (const OddsFieldError &e) {
        int k = 0;
        while (k < kOddsKindCount && oddsKindName(k) != e.kind())
            ++k;
        const QString file = k < kOddsKindCount ? in.files[k] : QString();
        const int number = k < kOddsKindCount ? in.recordNumbers[k] : -1;
        throw OddsLoadError(file, number, e.position(), e.message());
    }
    return side;
}

} // namespace

OddsLoadError::OddsLoadError(const QString &file, int recordNumber, int position,
                             const QString &detail)
    : std::runtime_error(QStringLiteral("オッズファイルを読めません: %1（レコード %2、%3 バイト目）: %4")
                             .arg(file)
                             .arg(recordNumber)
                             .arg(position)
                             .arg(detail)
                             .toStdString())
{
}

QString oddsFilePath(const QString &baseFolder, QByteArrayView race, int kind)
{
    try {
        return DataFolder(baseFolder).oddsFile(field(race, rec::kDate), field(race, rec::kRaceOfDay),
                                               oddsKindName(kind));
    } catch (const StoreError &) {
        return {}; // a race key that cannot name a file has no odds files
    }
}

QList<QByteArray> snapshotTimesOf(const QList<QByteArray> &records)
{
    QList<QByteArray> times;
    QList<QByteArrayView> announced;
    announced.reserve(records.size());
    for (const QByteArray &record : records)
        announced << field(record, odds::kAnnounced);
    const QList<bool> counted = lines::countedTimes(announced);
    for (qsizetype n = 0; n < records.size(); ++n) {
        if (counted[n])
            times << field(records[n], odds::kAnnouncedTime).toByteArray();
    }
    return times;
}

QList<QByteArray> snapshotTimesIn(const QString &path)
{
    if (path.isEmpty())
        return {};
    const auto file = RecordFile::open(path, recordSizeOf(oddsKindName(0)));
    return file ? snapshotTimesOf(file->readAll()) : QList<QByteArray>();
}

int latestWinPlaceRecord(const QList<QByteArray> &records, int offset)
{
    const int n = int(records.size());
    if (n == 0)
        return -1;
    int r = offset >= n ? 0 : n - 1 - qMax(0, offset);
    while (r > 0 && !isAnnouncementTime(field(records[r], odds::kAnnounced)))
        --r;
    return r;
}

RaceOddsFiles::RaceOddsFiles(const QString &baseFolder, QByteArrayView race)
{
    for (int k = 0; k < kOddsKindCount; ++k)
        m_paths[size_t(k)] = oddsFilePath(baseFolder, race, k);
}

const RecordFile *RaceOddsFiles::file(int kind)
{
    const size_t k = size_t(kind);
    if (!m_opened[k]) {
        if (!m_paths[k].isEmpty())
            m_files[k] = RecordFile::open(m_paths[k], recordSizeOf(oddsKindName(kind)));
        m_opened[k] = true;
    }
    return m_files[k] ? &*m_files[k] : nullptr;
}

void clearSelectedSide(RaceSlot &slot)
{
    OddsRecords blank;
    for (int k = 0; k < kOddsKindCount; ++k)
        blank[k] = QByteArray(recordSizeOf(oddsKindName(k)), ' ');
    slot.selectedOdds = blank;
    slot.selected = OddsSide{};
    slot.extremes = RaceExtremes{};
    slot.selectedSeries = nullptr;
    slot.selectedSeriesBytes = -1;
    slot.selectedSeriesModified = QDateTime();
}

std::optional<LatestSnapshot> loadLatestSide(RaceOddsFiles &files, RaceSlot &slot,
                                             QByteArrayView dayKey, const TIniGT &settings,
                                             const QList<QByteArray> *winPlace)
{
    const QByteArray key4 = raceKey4Of(slot.race);
    if (isBlank(key4) || key4 == "0000")
        return std::nullopt;
    const bool ignoreTrifecta = settings.read(kIgnoreTrifecta);
    // A negative setting would point past the newest record.
    LatestSnapshot latest;
    latest.offset = qMax(0, settings.read(kSelectTimeHowB4newest));

    SideRecords in{slot.latestOdds, {}, {}};
    for (int k = 0; k < kOddsKindCount; ++k) {
        if (k == kTrifectaKind && ignoreTrifecta)
            continue;
        in.files[k] = files.path(k);
        const bool kept = k == 0 && winPlace;
        const RecordFile *file = kept ? nullptr : files.file(k);
        const int n = kept ? int(winPlace->size()) : file ? file->count() : 0;
        const auto recordAt = [&](int r) { return kept ? winPlace->at(r) : file->record(r); };
        // An empty file is treated as a missing one: the store never leaves one.
        if (n > 0) {
            if (n < latest.offset)
                latest.offset = n;
            int r = latest.offset >= n ? 0 : n - 1 - latest.offset;
            QByteArray record = recordAt(r);
            // A record whose announcement time is not a time (it sorts after
            // every snapshot) is damage, not the newest snapshot.
            while (r > 0 && !isAnnouncementTime(field(record, odds::kAnnounced)))
                record = recordAt(--r);
            if (raceKey4Of(record) == key4) {
                in.records[k] = record;
                in.recordNumbers[k] = r;
            }
        }
        if (k == 0 && !isBlank(field(in.records[0], odds::kAnnouncedTime)))
            latest.hhmm = field(in.records[0], odds::kAnnouncedTime).toByteArray();
    }

    const OddsSide side = computed(slot.latest, in, runnersOf(slot.race), venueOf(slot.race),
                                   dayKey, ignoreTrifecta, true);
    slot.latestOdds = in.records;
    slot.latest = side;
    slot.extremes = RaceExtremes{};
    return latest;
}

void loadSelectedSide(RaceOddsFiles &files, RaceSlot &slot, QByteArrayView dayKey,
                      const QByteArray &hhmm, const TIniGT &settings,
                      const QList<QByteArray> *winPlace)
{
    const QByteArray key4 = raceKey4Of(slot.race);
    if (isBlank(key4) || key4 == "0000")
        return;
    const bool ignoreTrifecta = settings.read(kIgnoreTrifecta);

    SideRecords in{slot.selectedOdds, {}, {}};
    QList<QByteArray> winPlaceRecords;
    auto series = std::make_shared<WinPlaceSeries>();
    bool seriesRead = false;
    qint64 seriesBytes = -1;
    QDateTime seriesModified;
    for (int k = 0; k < kOddsKindCount; ++k) {
        if (k == kTrifectaKind && ignoreTrifecta)
            continue;
        in.files[k] = files.path(k);
        const RecordFile *file = k == 0 && winPlace ? nullptr : files.file(k);
        if (k == 0) {
            // The win/place record is found by its exact time; the list items
            // are built from this file, so each item has one. Read from the
            // file (not the records the view keeps of the race shown), it is
            // parsed once here for the series extremes and for the analyses.
            if (file) {
                winPlaceRecords = file->readAll();
                // What was read, to be compared with the file later: a file
                // that grew since it was opened reads as changed.
                seriesBytes = qint64(file->count()) * file->recordSize();
                seriesModified = QFileInfo(in.files[k]).lastModified();
                series->reserve(winPlaceRecords.size());
                for (const QByteArray &record : winPlaceRecords)
                    series->append(parseWinPlaceSnapshot(record));
                seriesRead = true;
            }
            const QList<QByteArray> &records = winPlace ? *winPlace : winPlaceRecords;
            for (int n = 0; n < records.size(); ++n) {
                const QByteArray &record = records[n];
                if (raceKey4Of(record) == key4 && field(record, odds::kAnnouncedTime) == hhmm) {
                    in.records[k] = record;
                    in.recordNumbers[k] = n;
                }
            }
            continue;
        }
        if (!file)
            continue;
        // The other kinds: the snapshot nearest in time, the earlier one on a
        // tie, and less than 1000 minutes away. The distance counts every
        // record; only a record of this race is taken. The search reads only
        // the header of each record (these records run to 83 KB); the one
        // chosen is read whole afterwards.
        int best = kBestStart;
        int chosen = -1;
        const QByteArray headers = file->column(1, kHeaderBytes);
        for (int n = 0; n < file->count(); ++n) {
            const QByteArrayView header(headers.constData() + qsizetype(n) * kHeaderBytes, kHeaderBytes);
            const int between = MinutesBetween(field(header, odds::kAnnouncedTime), hhmm);
            if (between == kNoMinutes)
                continue;
            const int d = std::abs(between);
            if (d < best) {
                best = d;
                if (raceKey4Of(header) == key4)
                    chosen = n;
            }
        }
        if (chosen >= 0) {
            in.records[k] = file->record(chosen);
            in.recordNumbers[k] = chosen;
        }
    }

    OddsSide side = slot.selected;
    side.selectedTime = hhmm;
    const int runners = runnersOf(slot.race);
    side = computed(side, in, runners, venueOf(slot.race), dayKey, ignoreTrifecta, false);
    const RaceExtremes extremes = seriesRead ? computeSeriesExtremes(*series, runners)
                                  : computeSeriesExtremes(winPlace ? *winPlace : winPlaceRecords, runners);
    slot.selectedOdds = in.records;
    slot.selected = side;
    slot.extremes = extremes;
    slot.selectedSeries = seriesRead ? std::move(series) : nullptr;
    slot.selectedSeriesBytes = seriesRead ? seriesBytes : -1;
    slot.selectedSeriesModified = seriesRead ? seriesModified : QDateTime();
}

} // namespace quorvex
