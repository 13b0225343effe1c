#pragma once

#include "pages/racepage.h"

class QFrame;
class QLabel;

namespace quorvex::app {

// The race header above the tabs (Panel3): date and conditions (Label1), race
// name (Label2), field and distance (Label3), class and restrictions (Label4),
// on the track's colour.
class HeaderPanel final : public RacePage
{
    Q_OBJECT

public:
    explicit HeaderPanel(QWidget *parent = nullptr);

    void showRace(const RaceView &view) override;
    // A fetch without the user's time rebuilds the header as a race selection does.
    static constexpr unsigned kFollows = RaceShown | LatestReloaded;

private:
    QFrame *m_panel;
    QLabel *m_dateAndConditions;
    QLabel *m_raceName;
    QLabel *m_fieldAndDistance;
    QLabel *m_classAndRestrictions;
};

} // namespace quorvex::app
