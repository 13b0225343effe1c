/*
 * Computes the watch board's per-race numbers straight from each race's stored win/place file.
 * latestWinPlaceInput starts from the race view's analysis input and clears every odds side and
 * extreme, so nothing the view computed carries over. It then loads all snapshots and recomputes
 * only the latest side from the chosen record. BoardDay holds one BoardNumbers per race list item;
 * rebuild and update read the settings file once per call, so every race in one pass uses the same
 * thresholds.
 */
#include "analytics/boardday.h"

#include "raceview/oddsloading.h"
#include "raceview/raceview.h"
#include "shell/settingskeys.h"
#include "shell/tinigt.h"
#include "store/recordfile.h"
#include "vocabulary/oddsfields.h"
#include "vocabulary/record.h"
#include "vocabulary/recordlayout.h"

namespace quorvex {

AnalysisInput latestWinPlaceInput(const RaceView &view, int race, const AnomalyThresholds &thresholds,
                                  int latestOffset)
{
    const RaceSlot &slot = view.slot(race);
    const QByteArrayView venue = field(slot.race, rec::kVenue);
    AnalysisInput in = analysisInput(slot, venue);
    in.selected = OddsSide{};
    in.latest = OddsSide{};
    in.latestTime.clear();
    in.extremes = RaceExtremes{};
    in.selectedWinPopularity = {};
    in.selectedPlacePopularity = {};
    in.thresholds = thresholds;
    // The snapshots are reset to none first, so an early return below leaves the input with no
    // series.
    in.series = SnapshotSeries::of(std::nullopt);

    const QString path = view.winPlaceFile(race);
    // An empty path or a failed open returns the input with empty sides and no latestTime;
    // boardNumbers then reports all zeros.
    const auto file = path.isEmpty() ? std::optional<RecordFile>() : RecordFile::open(path, recordSizeOf(oddsKindName(0)));
    if (!file)
        return in;
    const QList<QByteArray> records = file->readAll();
    WinPlaceSeries series;
    series.reserve(records.size());
    for (const QByteArray &record : records)
        series.append(parseWinPlaceSnapshot(record));
    in.series = SnapshotSeries::of(std::move(series));

    const int r = latestWinPlaceRecord(records, latestOffset);
    // The record picked by the offset is used only if its race key matches the slot's race. A
    // record of another race therefore yields no latest side.
    if (r < 0 || raceKey4Of(records[r]) != raceKey4Of(slot.race))
        return in;
    OddsRecords latest;
    // Only the first pool slot is filled, so ComputeSide sees win/place odds alone.
    latest[0] = records[r];
    ComputeSide(in.latest, latest, in.runners, venue, view.dayKey(), true, true);
    const QByteArrayView hhmm = field(records[r], odds::kAnnouncedTime);
    // A blank announced time leaves latestTime empty, and boardNumbers then returns nothing even
    // though the latest side was computed.
    if (!isBlank(hhmm))
        in.latestTime = hhmm.toByteArray();
    return in;
}

// The view is held by reference and must outlive this BoardDay.
BoardDay::BoardDay(const RaceView &view, int windowMinutes) : m_view(view), m_window(windowMinutes) {}

BoardDay::Settings BoardDay::settings() const
{
    const TIniGT ini(TIniGT::pathIn(m_view.baseFolder()));
    return {readAnomalyThresholds(ini), ini.read(kSelectTimeHowB4newest)};
}

BoardNumbers BoardDay::compute(int race, const Settings &settings) const
{
    return boardNumbers(latestWinPlaceInput(m_view, race, settings.thresholds, settings.latestOffset), m_window);
}

void BoardDay::rebuild()
{
    const Settings t = settings();
    m_rows.clear();
    const int races = int(m_view.raceList().size());
    m_rows.reserve(races);
    for (int race = 0; race < races; ++race)
        m_rows.append(compute(race, t));
}

void BoardDay::update(const QList<int> &races)
{
    // If the race list size has changed, the stored rows no longer line up with race indexes, so a
    // full rebuild replaces the partial update.
    if (m_rows.size() != m_view.raceList().size()) {
        rebuild();
        return;
    }
    const Settings t = settings();
    for (const int race : races) {
        if (race >= 0 && race < m_rows.size())
            m_rows[race] = compute(race, t);
    }
}

} // namespace quorvex
