#pragma once

#include "pages/racepage.h"

#include "analytics/anomalyrace.h"
#include "shell/settingskeys.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QPushButton;
class QHBoxLayout;
class QSpinBox;
class QTableView;

namespace quorvex {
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
    AnomalyPage(QString settingsPath, Prompter &prompter, QWidget *parent = nullptr);

    // The race view after a change: reruns both searches (a click in the
    // time list, a race selection, a fetch that loaded the selected side
    // anew); a refused time or a reloaded latest snapshot alone changes
    // nothing. Empties the grids when no race is shown.
    void showRace(const RaceView &view) override;
    void clearRace() override;
    // A time applied, or another race: the searches run once per time applied.
    static constexpr unsigned kFollows = RaceShown | TimeApplied;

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
    void runTimeDifference(const std::optional<WinPlaceSeries> &series);
    void runWinPlace(const std::optional<WinPlaceSeries> &series);
    std::optional<WinPlaceSeries> readSeries() const;
    void showSummary();

    QString m_settingsPath;
    Prompter &m_prompter;
    const RaceView *m_view = nullptr;
    AnomalyRace m_race;
    SummaryLines<6> m_timeSummary{};
    SummaryLines<3> m_winPlaceSummary{};

    QSpinBox *m_spinEdit2 = nullptr;
    QSpinBox *m_spinEdit3 = nullptr;
    QSpinBox *m_spinEdit4 = nullptr;
    QSpinBox *m_spinEdit5 = nullptr;
    QTableView *m_summary = nullptr;                   // StringGrid19
    std::array<QTableView *, 6> m_timeGrids{};         // StringGrid10..15
    std::array<QTableView *, 3> m_winPlaceGrids{};     // StringGrid16..18
};

} // namespace quorvex::app
