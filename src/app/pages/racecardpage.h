#pragma once

#include "pages/racecardgrid.h"
#include "pages/racepage.h"

namespace quorvex::app {

class RaceCardModel;

// The "出馬表" tab: the race card grid (StringGrid6) of the race shown, at the
// selected and the latest time.
class RaceCardPage final : public RacePage
{
    Q_OBJECT

public:
    explicit RaceCardPage(QWidget *parent = nullptr);

    void showRace(const RaceView &view) override;
    void clearRace() override;
    static constexpr unsigned kFollows = EveryChange;

    const RaceCardModel &model() const { return *m_model; }
    RaceCardGrid *grid() const { return m_grid; }

private:
    RaceCardGrid *m_grid;
    RaceCardModel *m_model;
};

} // namespace quorvex::app
