// The two odds snapshots of a race: the latest (LoadLatest) and the selected
// one (LoadSelected), the snapshot list and the choice of the selected time.

#include "raceview/raceview.h"

#include "raceview/oddsrecords.h"
#include "raceview/raceview_p.h"
#include "shell/tinigt.h"
#include "store/datafolder.h"
#include "store/recordfile.h"
#include "store/storeerror.h"
#include "vocabulary/texthelpers.h"

#include <QFileInfo>

#include <cstdlib>

namespace quorvex {

using namespace raceview_detail;

namespace {

constexpr int kTrifecta = 5;    // "O6" among the kinds "O1".."O6", "OA"
constexpr int kBestStart = 1000; // nearest-snapshot search: minutes
// Leading bytes of an odds record that the nearest-snapshot search compares:
// venue code 20-21, race number 26-27, announcement hhmm 32-35.
constexpr int kHeaderBytes = 35;

// An hhmm time in minutes; parts that are not numbers read as 0.
int minutesOf(QByteArrayView hhmm)
{
    return fieldInt(hhmm, timetext::kHour) * 60 + fieldInt(hhmm, timetext::kMinute);
}

// How a snapshot time is shown: "hh:mm".
QString shownTime(QByteArrayView hhmm)
{
    return text(field(hhmm, timetext::kHour).toByteArray() + ':' + field(hhmm, timetext::kMinute).toByteArray());
}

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

// The odds file of kind slot `kind` at `path`; nothing when the race key named
// no file (empty path) or the file does not exist.
std::optional<RecordFile> openOddsFile(const QString &path, int kind)
{
    if (path.isEmpty())
        return std::nullopt;
    return RecordFile::open(path, recordSizeOf(oddsKindName(kind)));
}

} // namespace

QString RaceView::oddsPath(int index, int kind) const
{
    const QByteArray &race = (*m_table)[index].race;
    try {
        return DataFolder(m_base).oddsFile(field(race, rec::kDate), field(race, rec::kRaceOfDay), oddsKindName(kind));
    } catch (const StoreError &) {
        return {}; // a race key that cannot name a file has no odds files
    }
}

void RaceView::buildSnapshotList()
{
    m_snapshots.clear();
    m_snapshotTimes.clear();
    m_selectedItem = -1;
    if (const auto file = openOddsFile(oddsPath(m_currentRace, 0), 0)) {
        for (const QByteArray &record : file->readAll()) {
            m_snapshotTimes << field(record, odds::kAnnouncedTime).toByteArray();
            m_snapshots << shownTime(m_snapshotTimes.last());
        }
    }
}

void RaceView::clearSelectedSide(int index)
{
    RaceSlot &slot = (*m_table)[index];
    OddsRecords blank;
    for (int k = 0; k < kOddsKindCount; ++k)
        blank[k] = QByteArray(recordSizeOf(oddsKindName(k)), ' ');
    slot.selectedOdds = blank;
    slot.selected = OddsSide{};
    slot.extremes = RaceExtremes{};
}

int RaceView::latestItem() const
{
    const int n = int(m_snapshots.size());
    return m_latestOffset < n ? n - 1 - m_latestOffset : -1;
}

QString RaceView::latestTimeOf(int index) const
{
    if (index < 0 || index >= kRaceSlots)
        return {};
    const QByteArray &record = (*m_table)[index].latestOdds[0];
    const QByteArrayView hhmm = field(record, odds::kAnnouncedTime);
    return isBlank(hhmm) ? QString() : shownTime(hhmm);
}

BgrColor RaceView::snapshotItemColor(int item) const
{
    if (item == latestItem())
        return bgr::Azure;
    if (item == m_selectedItem)
        return bgr::Red;
    return bgr::White;
}

void RaceView::reloadLatest(int index)
{
    if (index < 0 || index >= m_racesLoaded)
        return;
    if (index != m_currentRace) {
        m_latestStale[size_t(index)] = true;
        return;
    }
    loadLatest(index);
    if (index == m_currentRace) {
        // The new snapshots join the list at once, so that the list, its
        // latest item and the latest time caption agree; the chosen item
        // stays chosen.
        const QByteArray chosen = m_selectedItem >= 0 ? m_snapshotTimes.value(m_selectedItem) : QByteArray();
        buildSnapshotList();
        if (!chosen.isEmpty())
            m_selectedItem = int(m_snapshotTimes.indexOf(chosen));
        if (m_selectedItem < 0)
            clearSelectedSide(index);
    }
    Q_EMIT latestReloaded(index);
}

void RaceView::refreshLatest(int index)
{
    if (isLatestStale(index) && index < m_racesLoaded)
        loadLatest(index);
}

Notice RaceView::refreshShownRace()
{
    return m_currentRace >= 0 ? SelectRace(m_currentRace) : Notice{};
}

void RaceView::loadLatest(int target)
{
    RaceSlot &slot = (*m_table)[target];
    const QByteArray key4 = raceKey4Of(slot.race);
    if (isBlank(key4) || key4 == "0000")
        return;
    const TIniGT ini = settings();
    const bool ignoreTrifecta = ini.read(kIgnoreTrifecta);
    // A negative setting would point past the newest record.
    int offset = qMax(0, ini.read(kSelectTimeHowB4newest));

    SideRecords in{slot.latestOdds, {}, {}};
    QByteArray latestTime;
    for (int k = 0; k < kOddsKindCount; ++k) {
        if (k == kTrifecta && ignoreTrifecta)
            continue;
        in.files[k] = oddsPath(target, k);
        const auto file = openOddsFile(in.files[k], k);
        // An empty file is treated as a missing one: the store never leaves one.
        if (file && file->count() > 0) {
            const int n = file->count();
            if (n < offset)
                offset = n;
            const int r = offset >= n ? 0 : n - 1 - offset;
            const QByteArray record = file->record(r);
            if (raceKey4Of(record) == key4) {
                in.records[k] = record;
                in.recordNumbers[k] = r;
            }
        }
        if (k == 0 && !isBlank(field(in.records[0], odds::kAnnouncedTime)))
            latestTime = field(in.records[0], odds::kAnnouncedTime).toByteArray();
    }

    const OddsSide side = computed(slot.latest, in, runnersOf(slot.race), venueOf(slot.race),
                                   m_dayKey, ignoreTrifecta, true);
    slot.latestOdds = in.records;
    slot.latest = side;
    slot.extremes = RaceExtremes{};
    m_latestStale[size_t(target)] = false;
    // The caption and the latest item are those of the race shown: a fetch
    // reloads the latest side of every race it fetched.
    if (target == m_currentRace) {
        m_latestOffset = offset;
        m_latestHhmm = latestTime;
        m_latestTime = latestTime.isEmpty() ? QString() : shownTime(latestTime);
    }
}

void RaceView::loadSelected(int target, const QByteArray &hhmm)
{
    RaceSlot &slot = (*m_table)[target];
    const QByteArray key4 = raceKey4Of(slot.race);
    if (isBlank(key4) || key4 == "0000")
        return;
    const bool ignoreTrifecta = settings().read(kIgnoreTrifecta);

    SideRecords in{slot.selectedOdds, {}, {}};
    QList<QByteArray> winPlaceSeries;
    for (int k = 0; k < kOddsKindCount; ++k) {
        if (k == kTrifecta && ignoreTrifecta)
            continue;
        in.files[k] = oddsPath(target, k);
        const auto file = openOddsFile(in.files[k], k);
        if (!file)
            continue;
        if (k == 0) {
            // The win/place record is found by its exact time; the list items
            // are built from this file, so each item has one.
            winPlaceSeries = file->readAll();
            for (int n = 0; n < winPlaceSeries.size(); ++n) {
                const QByteArray &record = winPlaceSeries[n];
                if (raceKey4Of(record) == key4 && field(record, odds::kAnnouncedTime) == hhmm) {
                    in.records[k] = record;
                    in.recordNumbers[k] = n;
                }
            }
            continue;
        }
        // The other kinds: the snapshot nearest in time, the earlier one on a
        // tie, and less than 1000 minutes away. The distance counts every
        // record; only a record of this race is taken. The search reads only
        // the header of each record (these records run to 83 KB); the one
        // chosen is read whole afterwards.
        int best = kBestStart;
        int chosen = -1;
        for (int n = 0; n < file->count(); ++n) {
            const QByteArray header = file->recordBytes(n, 1, kHeaderBytes);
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
    side = computed(side, in, runners, venueOf(slot.race), m_dayKey, ignoreTrifecta, false);
    RaceExtremes extremes = computeSeriesExtremes(winPlaceSeries, runners);
    slot.selectedOdds = in.records;
    slot.selected = side;
    slot.extremes = extremes;
}

Notice RaceView::chooseDefaultTime()
{
    if (m_snapshots.isEmpty())
        return {};
    const TIniGT ini = settings();
    QByteArray target;
    if (ini.read(kSelectTimeDefault) != 0) {
        target = AddMinutes(postTime(m_currentRace), -ini.read(kSelectTimeBeforeMin));
    } else {
        target = QByteArray::number(ini.read(kSelectTimeHour)).rightJustified(2, '0')
                 + QByteArray::number(ini.read(kSelectTimeMinute)).rightJustified(2, '0');
    }
    const int m = minutesOf(target);
    int best = 10000;
    int chosen = 0;
    for (int i = 0; i < m_snapshots.size(); ++i) {
        const int d = std::abs(m - minutesOf(m_snapshotTimes[i]));
        if (d < best) {
            best = d;
            chosen = i;
            if (d == 0)
                break;
        }
    }
    return ApplySelectedTime(chosen);
}

Notice RaceView::ApplySelectedTime(int item)
{
    if (m_currentRace < 0 || item < 0 || item >= m_snapshots.size())
        return {};
    const QByteArray &chosen = m_snapshotTimes[item];
    if (m_latestHhmm.isEmpty() || chosen > m_latestHhmm) {
        // The chosen item stays where the selected values come from.
        Q_EMIT selectedTimeRefused(item);
        return {QStringLiteral("最新時刻より後の時刻を選択することはできません。")};
    }
    loadSelected(m_currentRace, chosen);
    m_selectedItem = item;
    ++m_timeSelections;
    Q_EMIT selectedTimeApplied(item);
    return {};
}

bool RaceView::trifectaColumnVisible() const
{
    if (m_currentRace < 0 || settings().read(kIgnoreTrifecta))
        return false;
    const QString trifectaFile = oddsPath(m_currentRace, kTrifecta);
    return !trifectaFile.isEmpty() && QFileInfo::exists(trifectaFile);
}

} // namespace quorvex
