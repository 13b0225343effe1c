#pragma once

#include "pages/pagetab.h"
#include "pages/racepage.h"

#include <QString>

#include <array>

class QSpinBox;

namespace quorvex {
class RaceView;
} // namespace quorvex

namespace quorvex::app {

class BetChartView;

// The tab "グラフ": the favourable bet-type charts. Sub-tab "得票別有利賭式"
// holds the share charts (Chart1 latest, Chart3 selected), "人気別有利賭式"
// the rank charts (Chart2 latest, Chart4 selected). SpinEdit1 sets the top
// of the share charts' left axis and is kept in the settings file.
class ChartPage final : public RacePage
{
    Q_OBJECT

public:
    explicit ChartPage(const PageContext &context, QWidget *parent = nullptr);

    void showRace(const RaceView &view) override;
    void clearRace() override;
    // Both sides and the runners of the race record are charted.
    static constexpr unsigned kFollows = RaceShown | TimeApplied | LatestReloaded | ResultsReloaded;
    static const PageTab kTab;

private:
    void SpinEdit1Change(int value);

    QString m_settingsPath;
    ShownAnalysis &m_analysis;
    QSpinBox *m_spinEdit1 = nullptr;
    std::array<BetChartView *, 4> m_charts{};   // Chart1..Chart4
};

} // namespace quorvex::app
