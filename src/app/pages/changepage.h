#pragma once

#include "pages/pagetab.h"
#include "pages/racepage.h"

#include "analytics/changetable.h"

#include <QString>

#include <optional>

class QTableView;

namespace quorvex {
class RaceView;
} // namespace quorvex

namespace quorvex::app {

class Prompter;

// The tab "ｵｯｽﾞ変動表": the odds change table StringGrid26, refilled in horse
// order when a race is shown and after every applied time (a refused time
// keeps the table and its order); a click on the header cell of
// the horse column or of a rank column sorts it (the hand cursor shows
// which). The sort directions live as long as the page.
class ChangePage final : public RacePage
{
    Q_OBJECT

public:
    explicit ChangePage(const PageContext &context, QWidget *parent = nullptr);

    void showRace(const RaceView &view) override;
    void clearRace() override;
    // The table is refilled once per time applied (and for another race).
    static constexpr unsigned kFollows = RaceShown | TimeApplied;
    static const PageTab kTab;

    // A click on header cell `column`; other columns do nothing.
    void StringGrid26HeaderClick(int column);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Shown {
        QString day;
        int race = -1;
        QByteArray time; // hhmm of the selected values
        bool operator==(const Shown &) const = default;
    };

    void show();

    ShownAnalysis &m_analysis;
    std::optional<Shown> m_shown;
    QTableView *m_grid = nullptr;
    Table m_table;   // as the grid shows it, its heading row first
    analytics::ChangeTableSort m_sort;
};

} // namespace quorvex::app
