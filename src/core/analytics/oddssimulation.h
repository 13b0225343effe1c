#pragma once

// The odds simulation ("ｵｯｽﾞｼﾐｭﾚｰｼｮﾝ"): for one chosen horse, its win and
// place odds and every combination of the other bet types that holds it (or
// its bracket), each at the selected and at the latest time.

#include "analytics/analysisinput.h"
#include "presentation/table.h"

#include <array>
#include <optional>

namespace quorvex::analytics {

// The seven grids in their order: 枠連, 枠単, 馬連, ﾜｲﾄﾞ, 馬単, 3連複, 3連単.
inline constexpr int kSimulationGrids = 7;
inline constexpr std::array<BetType, kSimulationGrids> kSimulationTypes = {
    BetType::BracketQuinella, BetType::BracketExacta, BetType::Quinella, BetType::Wide,
    BetType::Exacta,          BetType::Trio,          BetType::Trifecta};

// One label of the simulation: its text and background.
struct SimulationLabel {
    QString text;
    BgrColor background = bgr::White;
};

// The six labels, in the order TanLabel, FukLabel, TanOzPLabel, TanOzNLabel,
// FukOzPLabel, FukOzNLabel.
inline constexpr int kSimulationLabels = 6;
using SimulationLabels = std::array<SimulationLabel, kSimulationLabels>;

struct OddsSimulation {
    SimulationLabels labels;
    std::array<Table, kSimulationGrids> grids;   // in the order of kSimulationTypes
};

// The colour of a value against the other moment's value, both above 0:
// twice or more the other 0xCF17FD, one and a half times 0xECA3FE; half or
// less 0xFFFF00, two thirds or less 0xFFFFA2; else white.
BgrColor oddsLadder(double value, double other);

// Rebuilds the simulation for horse `horse` (1..N). An odds label whose
// odds are not above 0 (a scratched horse, no votes yet, no snapshot) is
// empty on a white background: it never shows another horse's odds.
OddsSimulation simulateHorse(const AnalysisInput &race, int horse);

} // namespace quorvex::analytics
