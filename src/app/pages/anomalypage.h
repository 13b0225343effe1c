#pragma once

#include "pages/pagetab.h"
#include "pages/racepage.h"

#include "analytics/timedifference.h"
#include "analytics/winplacedivergence.h"
#include "shell/settingskeys.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QPushButton;
class QHBoxLayout;
class QSpinBox;
class QTableView;

namespace quorvex {
class GridRequest;
class RaceView;
} // namespace quorvex

namespace quorvex::app {

class Prompter;
class TableModel;

// The tab "異常ｵｯｽﾞ発見": the summary grid over the sub-tabs "時差異常" (the
// time-difference search) and "単複異常" (the win/place search), their
// threshold spin boxes and "更新" buttons.
//
// Both searches run when a time has been applied to the race shown (and so
// when a race is selected); "更新" reruns one search. A changed threshold is
// written to the settings file at once and used from the next run on.
class AnomalyPage final : public RacePage
{
    Q_OBJECT

public:
    explicit AnomalyPage(const PageContext &context, QWidget *parent = nullptr);

    // The race view after a change: reruns both searches (a click in the
    // time list, a race selection, a fetch that loaded the selected side
    // anew); a refused time or a reloaded latest snapshot alone changes
    // nothing. Empties the grids when no race is shown.
    void showRace(const RaceView &view) override;
    void clearRace() override;
    // A time applied, or another race: the searches run once per time applied.
    static constexpr unsigned kFollows = RaceShown | TimeApplied;
    static const PageTab kTab;

    // Handlers of the two "更新" buttons.
    void IjoSearchBtnClick();
    void IjoTFSearchBtnClick();

private:
    QWidget *buildTimeDifferenceTab();
    QWidget *buildWinPlaceTab();
    QSpinBox *thresholdBox(const char *name, const IntKey &key, int step);
    struct Threshold {
        const char *lead;
        QSpinBox *box;
        const char *tail = nullptr;
    };
    QHBoxLayout *searchControls(QWidget *page, const Threshold &percent, const Threshold &rankGap,
                                const char *buttonName, void (AnomalyPage::*search)());
    QTableView *grid(const char *name);
    void setGrid(QTableView *view, Table table);
    AnomalyThresholds thresholds() const;
    // Reruns the searches named over `input`: their grids emptied first (so
    // that a win/place file that cannot be read leaves empty grids, not the
    // last race's), then filled; the summary shows the last run of each.
    enum Search : unsigned { TimeDifference = 1u << 0, WinPlace = 1u << 1, BothSearches = 3u };
    void run(const AnalysisInput &input, unsigned searches);
    void show(const GridRequest &request, unsigned searches);

    QString m_settingsPath;
    Prompter &m_prompter;
    ShownAnalysis &m_analysis;
    const RaceView *m_view = nullptr;
    std::optional<TimeDifferenceResult> m_timeDifference;
    std::optional<WinPlaceResult> m_winPlace;

    QSpinBox *m_spinEdit2 = nullptr;
    QSpinBox *m_spinEdit3 = nullptr;
    QSpinBox *m_spinEdit4 = nullptr;
    QSpinBox *m_spinEdit5 = nullptr;
    QTableView *m_summary = nullptr;                   // StringGrid19
    std::array<QTableView *, 6> m_timeGrids{};         // StringGrid10..15
    std::array<QTableView *, 3> m_winPlaceGrids{};     // StringGrid16..18
};

} // namespace quorvex::app
