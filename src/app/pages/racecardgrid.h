#pragma once

#include <QTableView>

namespace quorvex::app {

class RaceCardModel;

// The race card grid (StringGrid6). Its bet-type columns share whatever width
// the viewport has beyond the card's own widths; when the viewport is
// narrower than the card, it scrolls sideways while the runner's columns
// (bracket, horse number, name, popularity) stay in place in a frozen view
// laid over its left edge (StringGrid6Frozen).
class RaceCardGrid final : public QTableView
{
    Q_OBJECT

public:
    // Runner columns that stay in place while the bet types scroll.
    static constexpr int kFrozenColumns = 4;

    explicit RaceCardGrid(RaceCardModel *model, QWidget *parent = nullptr);

    // Row height, hidden columns and widths after a new card.
    void applyCard();
    QTableView *frozenView() const { return m_frozen; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    bool viewportEvent(QEvent *event) override;

private:
    void fitColumns();
    void placeFrozenView();

    RaceCardModel *m_model;
    QTableView *m_frozen;
    bool m_fitting = false;
};

} // namespace quorvex::app
