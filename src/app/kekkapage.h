#pragma once

#include "raceview/racetable.h"

#include <QWidget>

#include <array>
#include <vector>

class QLabel;

namespace quorvex::app {

// The "結果" tab: per bet type a heading, the captions "結果：", "人気：",
// "配当：" and one row of three labels (result, popularity, payout) per
// payout entry. Bet types are numbered in the order of their headings:
// 単勝, 複勝, 枠連, 馬連, ﾜｲﾄﾞ, 馬単, 三連複, 三連単, 枠単.
class KekkaPage final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kGroups = kBetTypeCount;
    static constexpr std::array<int, kGroups> kEntries = kPayoutEntries;

    explicit KekkaPage(QWidget *parent = nullptr);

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
