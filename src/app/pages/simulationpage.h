#pragma once

#include "pages/pagetab.h"
#include "pages/racepage.h"

#include "analytics/oddssimulation.h"

#include <QString>

#include <array>
#include <optional>

class QButtonGroup;
class QGridLayout;
class QGroupBox;
class QLabel;
class QTableView;

namespace quorvex {
class RaceView;
} // namespace quorvex

namespace quorvex::app {

class Prompter;

// The tab "ｵｯｽﾞｼﾐｭﾚｰｼｮﾝ": the horse chosen in RadioGroup2 ("馬番"), its win
// and place odds at both times (TanOzPLabel ...), and the seven grids of the
// combinations that hold it. A newly shown race gets one item per runner and
// item 0 chosen; every change of what it shows reruns the simulation.
class SimulationPage final : public RacePage
{
    Q_OBJECT

public:
    explicit SimulationPage(const PageContext &context, QWidget *parent = nullptr);

    void showRace(const RaceView &view) override;
    void clearRace() override;
    // Both sides and the runners of the race record are simulated.
    static constexpr unsigned kFollows = RaceShown | TimeApplied | LatestReloaded | ResultsReloaded;
    static const PageTab kTab;

    // A click on item `item` (0-based) of RadioGroup2.
    void RadioGroup2Click(int item);
    int chosenItem() const;

private:
    struct Shown {
        QString day;
        int race = -1;
        int runners = 0;
        bool operator==(const Shown &) const = default;
    };

    void fillItems(int runners);
    void simulate();

    ShownAnalysis &m_analysis;
    const RaceView *m_view = nullptr;
    std::optional<Shown> m_shown;
    QGroupBox *m_radioGroup = nullptr;
    QGridLayout *m_radioLayout = nullptr;
    QButtonGroup *m_buttons = nullptr;
    std::array<QLabel *, analytics::kSimulationLabels> m_labels{};
    std::array<QTableView *, analytics::kSimulationGrids> m_grids{};
    std::array<QGroupBox *, analytics::kSimulationGrids> m_boxes{};   // a grid and its caption
};

} // namespace quorvex::app
