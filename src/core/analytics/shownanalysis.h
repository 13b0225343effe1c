#pragma once

#include "analytics/analysisinput.h"

#include <QString>

#include <memory>

namespace quorvex {

class RaceView;

// The analysis input of the race shown, shared by the pages of the main
// window: built when a page first asks for it after the race view changed,
// and kept while the view holds what it was built from.
//
// It does not listen to the view's signals: each ask compares what the input
// was built from (the day, the race, its race and runner records, both sides
// of the model, the extremes, the selected snapshot, the payouts, the
// trifecta column and the win/place snapshots the view holds) with what the
// view holds now, which costs far less than a rebuild and cannot miss a
// change whatever signal announced it. The thresholds are those of the
// settings file at the rebuild; the anomaly page passes its spin boxes' own.
class ShownAnalysis final
{
public:
    ShownAnalysis() = default;
    Q_DISABLE_COPY_MOVE(ShownAnalysis)

    // The input of the race shown; the empty input when no race is shown.
    // The pointer stays valid after a rebuild for whoever keeps it.
    std::shared_ptr<const AnalysisInput> of(const RaceView &view);
    // How many times the input was built (a test counts the rebuilds).
    int builds() const { return m_builds; }

private:
    struct Source {
        QString day;
        int race = -1;
        QByteArray raceRecord;
        std::array<QByteArray, kRunnerSlots> runners;
        QByteArray selectedWinPlace;
        QByteArray payoutRecord;
        bool payoutPresent = false;
        bool trifectaVisible = false;
        quint64 snapshots = 0; // ShownSnapshots::generation

        bool operator==(const Source &) const = default;
    };
    static Source sourceOf(const RaceView &view);
    bool sidesMatch(const RaceSlot &slot) const;

    std::shared_ptr<const AnalysisInput> m_input;
    Source m_source;
    int m_builds = 0;
};

} // namespace quorvex
