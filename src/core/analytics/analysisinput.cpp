/*
 * Turns a race slot's fixed-layout records into AnalysisInput: runner fields as numbers, names
 * decoded from CP932 (with a short name cut on whole characters), both odds sides, extremes,
 * payouts and popularity arrays. For a race of a RaceView, it adds the snapshot series: the view's
 * snapshots for the race shown; otherwise a series held by the slot while its file is unchanged,
 * or else the file read lazily through SnapshotSeries. It also adds the thresholds from the
 * settings file in the view's base folder.
 */
#include "analytics/analysisinput.h"

#include "raceview/raceview.h"
#include "shell/settingskeys.h"
#include "shell/tinigt.h"
#include "vocabulary/cp932.h"
#include "vocabulary/record.h"
#include "vocabulary/recordlayout.h"

#include <QFileInfo>

#include <algorithm>

namespace quorvex {

namespace {

constexpr int kShortNameWidth = 18;

// CP932 lead bytes: a byte in these ranges starts a two-byte character.
bool isLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The first `width` bytes of a CP932 text, without splitting a double-byte
// character.
QByteArrayView leadingBytes(QByteArrayView text, int width)
{
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype step = isLeadByte(uchar(text[i])) ? 2 : 1;
        if (i + step > width)
            break;
        i += step;
    }
    // A lone lead byte at the end can push i one past the size; the min keeps the view inside the
    // text.
    return text.first(std::min(i, text.size()));
}

AnalysisRunner readRunner(QByteArrayView record, QByteArrayView venue)
{
    AnalysisRunner r;
    const QByteArrayView bracket = field(record, se::kBracket);
    r.bracketMark = QString::fromLatin1(bracket);
    r.bracket = toInt(bracket);
    r.horse = fieldInt(record, se::kHorse);
    const QByteArrayView name = field(record, se::kHorseName);
    r.name = fromCp932(name);
    r.shortName = fromCp932(leadingBytes(name, kShortNameWidth));
    r.finish = fieldInt(record, se::kFinish);
    r.popularity = fieldInt(record, se::kFinalPopularity);
    const QByteArrayView finalOdds = field(record, se::kFinalWinOdds);
    // Blank or "0000" odds leave finalOddsTenths at -1.
    if (!isBlank(finalOdds) && finalOdds != "0000")
        r.finalOddsTenths = toInt(finalOdds);
    r.card = runnerTexts(record, venue);
    return r;
}

} // namespace

AnomalyThresholds readAnomalyThresholds(const TIniGT &settings)
{
    AnomalyThresholds t;
    // Each value is clamped into its spin box's range.
    t.changeRate = kIjoJisahendo.clamp(settings.read(kIjoJisahendo));
    t.rankChange = kIjoNinkihendo.clamp(settings.read(kIjoNinkihendo));
    t.divergence = kIjoTFkairi.clamp(settings.read(kIjoTFkairi));
    t.winPlaceRank = kIjoTFninkiSa.clamp(settings.read(kIjoTFninkiSa));
    return t;
}

SnapshotSeries SnapshotSeries::file(QString path)
{
    SnapshotSeries s;
    s.m_path = std::move(path);
    return s;
}

SnapshotSeries SnapshotSeries::of(std::optional<WinPlaceSeries> series, QString path)
{
    SnapshotSeries s;
    s.m_path = std::move(path);
    s.m_series = std::move(series);
    return s;
}

const std::optional<WinPlaceSeries> &SnapshotSeries::read() const
{
    // The outer optional marks whether the read was done, and the inner nullopt means there is no
    // file. An empty path stores nullopt without reading, and if readWinPlaceSeries throws,
    // nothing is stored, so the next call tries again.
    if (!m_series)
        m_series = m_path.isEmpty() ? std::nullopt : readWinPlaceSeries(m_path);
    return *m_series;
}

const AnalysisInput &noRace()
{
    static const AnalysisInput none;
    return none;
}

AnalysisInput analysisInput(const RaceSlot &slot, QByteArrayView venue)
{
    AnalysisInput in;
    // The registered count is clamped to 0..kRunnerSlots, keeping the loop inside the record and
    // runner arrays.
    in.runners = std::clamp(fieldInt(slot.race, ra::kRegistered), 0, kRunnerSlots);
    for (int i = 0; i < in.runners; ++i)
        in.runner[size_t(i)] = readRunner(slot.runners[size_t(i)], venue);
    in.selected = slot.selected;
    in.latest = slot.latest;
    // The latest time is taken from the announced time of the first latest-odds record.
    const QByteArrayView latestTime = field(slot.latestOdds[0], odds::kAnnouncedTime);
    if (!isBlank(latestTime))
        in.latestTime = latestTime.toByteArray();
    in.extremes = slot.extremes;
    const WinPlaceSnapshot selected = parseWinPlaceSnapshot(slot.selectedOdds[0]);
    // Popularity is copied for all slots, not only the first N runners.
    for (size_t h = 0; h < size_t(kRunnerSlots); ++h) {
        in.selectedWinPopularity[h] = selected.horses[h].winPopularity;
        in.selectedPlacePopularity[h] = selected.horses[h].placePopularity;
    }
    in.payouts = slot.payouts;
    in.series = SnapshotSeries::of(std::nullopt);
    return in;
}

AnalysisInput analysisInput(const RaceView &view, int race)
{
    const RaceSlot &slot = view.slot(race);
    AnalysisInput in = analysisInput(slot, field(slot.race, rec::kVenue));
    const QString path = view.winPlaceFile(race);
    if (race == view.currentRace()) {
        // The race shown: the snapshots the view has already read.
        in.series = SnapshotSeries::of(view.shownSnapshots().series(), path);
    } else {
        in.series = SnapshotSeries::file(path);
        // The snapshots the selected side was loaded with, while the file is
        // as it was then (a fetch appends to it).
        if (slot.selectedSeries && !path.isEmpty()) {
            const QFileInfo file(path);
            // Both size and modification time must match the values recorded when the selected
            // side was loaded; otherwise the file is read again when first asked for.
            if (file.exists() && file.size() == slot.selectedSeriesBytes
                && file.lastModified() == slot.selectedSeriesModified)
                in.series = SnapshotSeries::of(*slot.selectedSeries, path);
        }
    }
    // The settings file is opened again on each call.
    in.thresholds = readAnomalyThresholds(TIniGT(TIniGT::pathIn(view.baseFolder())));
    in.trifectaVisible = race == view.currentRace() && view.trifectaColumnVisible();
    return in;
}

} // namespace quorvex
