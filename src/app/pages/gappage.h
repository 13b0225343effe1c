#pragma once

#include "pages/pagetab.h"
#include "pages/racepage.h"

#include <QString>

#include <array>
#include <optional>

class QTableView;

namespace quorvex {
class RaceView;
} // namespace quorvex

namespace quorvex::app {

class Prompter;

// The tab "断層発見": the gap tables of win and place, at the selected time
// (sub-tab "選択時刻", StringGrid20 and 21) and at the latest time (sub-tab
// "最新時刻", StringGrid22 and 23).
class GapPage final : public RacePage
{
    Q_OBJECT

public:
    explicit GapPage(const PageContext &context, QWidget *parent = nullptr);

    // The race view after a change. A newly shown race empties the four
    // grids to one row first; a selected-time grid with no ranked horse
    // keeps its row count, emptied.
    void showRace(const RaceView &view) override;
    void clearRace() override;
    // Both sides and the runner records are shown.
    static constexpr unsigned kFollows = RaceShown | TimeApplied | LatestReloaded | ResultsReloaded;
    static const PageTab kTab;

private:
    struct Shown {
        QString day;
        int race = -1;
        bool operator==(const Shown &) const = default;
    };

    ShownAnalysis &m_analysis;
    std::optional<Shown> m_shown;
    std::array<QTableView *, 4> m_grids{};   // StringGrid20..23
};

} // namespace quorvex::app
