#pragma once

#include "pages/racepage.h"

class QFrame;
class QLabel;
class QListWidget;

namespace quorvex::app {

// The snapshot times of the race shown in the left panel: the list
// (JikokuList, the latest item on azure, the chosen one on red) and below it
// the latest odds time (Panel8, TFWtimeLabel). The list is rebuilt when a
// race is shown; a time applied or refused, or a reloaded latest side (which
// may add snapshots to the race shown), bring its items and its current row
// in step with the race view and repaint it.
class SnapshotPanel final : public RacePage
{
    Q_OBJECT

public:
    explicit SnapshotPanel(QWidget *parent = nullptr);

    void showRace(const RaceView &view) override;
    void clearRace() override;
    // Follows the race view: rebuilt when a race is shown, kept in step on the
    // other changes.
    void follow(const RaceView &view);

    QListWidget *list() const { return m_list; }

private:
    // The items and the current row as the race view has them, then repaint.
    void syncList(const RaceView &view);
    void repaint(const RaceView &view);

    QListWidget *m_list;
    QFrame *m_panel8;
    QLabel *m_latestTime;
};

} // namespace quorvex::app
