#pragma once

#include "pages/racepage.h"

#include "raceview/racetable.h"

#include <array>
#include <vector>

class QLabel;

namespace quorvex::app {

// The "結果" tab (objectName KekkaPage): per bet type a heading, the captions
// "結果：", "人気：", "配当：" and one row of three labels (result, popularity,
// payout) per payout entry, groups in the canonical bet type order.
class ResultsPage final : public RacePage
{
    Q_OBJECT

public:
    static constexpr int kGroups = kBetTypeCount;
    static constexpr std::array<int, kGroups> kEntries = kPayoutEntries;

    explicit ResultsPage(QWidget *parent = nullptr);

    void showRace(const RaceView &view) override;
    static constexpr unsigned kFollows = RaceShown | ResultsReloaded;

    // Empties every label of the tab.
    void clear();
    // Fills one row; group and entry count from 0.
    void setEntry(int group, int entry, const QString &result, const QString &popularity,
                  const QString &payout);
    // column 0 result, 1 popularity, 2 payout.
    QLabel *label(int group, int entry, int column) const;

private:
    std::array<std::vector<std::array<QLabel *, 3>>, kGroups> m_labels;
};

} // namespace quorvex::app
