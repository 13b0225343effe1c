#pragma once

// What every analysis of one race reads: the runners with their names decoded,
// both sides of the odds model, the series extremes, the payouts, the race's
// win/place snapshots and the anomaly thresholds. Built once per change of the
// race or the time (ShownAnalysis for the race shown, analysisInput() for any
// race) and shared by the analyses, the grid table and the race card; none of
// them reads a record field of its own.
//
// Numbers are kept as numbers; the only texts are the names and the race
// card's runner texts, decoded here once.

#include "presentation/racecard.h"
#include "raceview/racetable.h"
#include "raceview/winplaceseries.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace quorvex {

class RaceView;
class TIniGT;

// The four anomaly search thresholds, as their spin boxes hold them.
struct AnomalyThresholds {
    int changeRate = 200;      // percent, time-difference search (SpinEdit2)
    int rankChange = 3;        // places, time-difference search (SpinEdit3)
    int divergence = 130;      // percent, win/place search (SpinEdit4)
    int winPlaceRank = 3;      // places, win/place search (SpinEdit5)

    friend bool operator==(const AnomalyThresholds &, const AnomalyThresholds &) = default;
};

// The thresholds stored in the settings file (defaults when absent), brought
// into their spin boxes' ranges.
AnomalyThresholds readAnomalyThresholds(const TIniGT &settings);

// One runner of the race, from its runner record.
struct AnalysisRunner {
    int horse = 0;              // the horse number as stored
    int bracket = 0;
    QString bracketMark;        // the bracket character as stored
    QString name;               // the whole 36-byte name field
    QString shortName;          // its first 18 bytes (whole characters)
    int finish = 0;             // finishing position, 0 = none
    int popularity = 0;         // final win popularity, 0 = none
    int finalOddsTenths = -1;   // final win odds in tenths; -1 when blank or "0000"
    RunnerTexts card;           // the race card's texts of columns 0 to 3
};

// The race's win/place snapshots, read from their file when first asked for
// (a race card or a gap table does not need them). Not safe to share between
// threads before read() has been called once.
class SnapshotSeries final
{
public:
    SnapshotSeries() = default;
    // The snapshots of the file at `path`, read on first use; none when the
    // path is empty.
    static SnapshotSeries file(QString path);
    // Snapshots already in memory (nullopt: the race has no file), read from
    // the file at `path` when there is one.
    static SnapshotSeries of(std::optional<WinPlaceSeries> series, QString path = {});

    // nullopt when the file does not exist. Throws StoreError when it cannot
    // be read; the next call tries again.
    const std::optional<WinPlaceSeries> &read() const;
    const QString &path() const { return m_path; }

private:
    QString m_path;
    mutable std::optional<std::optional<WinPlaceSeries>> m_series;
};

struct AnalysisInput {
    int runners = 0;                                 // N, 0..18
    std::array<AnalysisRunner, kRunnerSlots> runner; // [horse - 1]; the first N are read

    OddsSide selected;                               // selected.selectedTime: hhmm, empty when none
    OddsSide latest;
    QByteArray latestTime;                           // hhmm of the latest side's win/place snapshot; empty when none
    RaceExtremes extremes;                           // of the selected side
    // The data service's own win and place popularity in the selected
    // snapshot ([horse - 1]), as every snapshot of the series has it: the
    // anomaly searches compare like with like (the model's ranks split ties,
    // the service's share them).
    std::array<int, kRunnerSlots> selectedWinPopularity{};
    std::array<int, kRunnerSlots> selectedPlacePopularity{};

    PayoutTable payouts;
    // The race card's trifecta column (and the 3連単 chart series and grid)
    // shows: RaceView::trifectaColumnVisible of the race shown.
    bool trifectaVisible = false;

    SnapshotSeries series;
    AnomalyThresholds thresholds;

    // Whether a snapshot is selected (a refused default time leaves none).
    bool hasSelectedSide() const { return !selected.selectedTime.isEmpty(); }
    // The selected time as shown, "hh:mm".
    QString selectedTimeText() const { return hhmmText(selected.selectedTime); }
    const AnalysisRunner &horse(int number) const { return runner[size_t(number - 1)]; }
};

// The input while no race is shown: no runners, no selected time, no
// snapshots; every analysis gives its empty grids.
const AnalysisInput &noRace();

// The input of a race slot: its runners, sides, extremes and payouts; the
// race card texts of `venue`. No series, default thresholds, trifecta hidden.
AnalysisInput analysisInput(const RaceSlot &slot, QByteArrayView venue = {});

// The input of race slot `race` of the view: the slot's as above, the
// snapshots of its win/place file (for the race shown those the view holds;
// for another race read when first asked for), the thresholds
// of the settings file and, for the race shown, the trifecta column's
// visibility (hidden for any other race).
AnalysisInput analysisInput(const RaceView &view, int race);

} // namespace quorvex
