#pragma once

// The watch board of the loaded day: one row of numbers per race of the race
// list, each computed from the race's stored win/place snapshots alone (its
// file read once), not from what the race view shows. After a fetch list
// only the races it touched are computed again.

#include "analytics/boardnumbers.h"

#include <QList>

namespace quorvex {

class RaceView;

// The input of race list item `race` at its latest snapshot, from its
// win/place file alone (opened once): the runners, the win/place part of the
// latest side as the race view takes it (`latestOffset`: the setting
// kSelectTimeHowB4newest), the snapshots and `thresholds`. The other pools
// and the selected side are left empty.
AnalysisInput latestWinPlaceInput(const RaceView &view, int race, const AnomalyThresholds &thresholds,
                                  int latestOffset);

class BoardDay final
{
public:
    explicit BoardDay(const RaceView &view, int windowMinutes = kBoardWindowMinutes);

    // Every race of the view's race list, the thresholds of the settings file.
    void rebuild();
    // The races of a fetch list (race list indexes; others are ignored):
    // only their rows are computed again.
    void update(const QList<int> &races);
    // Row i is race list item i.
    const QList<BoardNumbers> &rows() const { return m_rows; }

private:
    // What the settings file says at the start of a rebuild or update.
    struct Settings {
        AnomalyThresholds thresholds;
        int latestOffset = 0;
    };
    Settings settings() const;
    BoardNumbers compute(int race, const Settings &settings) const;

    const RaceView &m_view;
    int m_window;
    QList<BoardNumbers> m_rows;
};

} // namespace quorvex
