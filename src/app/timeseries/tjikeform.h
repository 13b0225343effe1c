#pragma once

#include "timeseries/timeseries.h"

#include <QWidget>

#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimer;

namespace quorvex {
class RaceView;
}

namespace quorvex::app {

class BetTypePage;
class Prompter;

// The time-series window ("時系列表示"): the race chosen in its race list
// (`DatList`, item i = race i of the race view, kept in step with the race
// view's list) computed over every stored snapshot, one tab per bet type.
// While it computes, busy() holds off the automatic odds fetch.
class TJikeForm final : public QWidget
{
    Q_OBJECT

public:
    TJikeForm(RaceView &view, Prompter &prompter, QWidget *parent = nullptr);
    ~TJikeForm() override;

    bool busy() const { return m_series.busy(); }

    // "時系列画面" of the main window: selects race `index`, computes it and
    // shows the window.
    void showRace(int index);

    // Handlers, public so that tests run them as a click does.
    void DatListChange();
    void ReFreshBtnClick();
    void ClipBtnClick();
    void SpinEdit1Change(int value);

    QComboBox *raceList() const { return m_datList; }
    QTabWidget *pageControl() const { return m_pageControl; }
    BetTypePage *page(BetType type) const { return m_pages[size_t(type)]; }
    // The active bet type, 1..9 in the canonical order.
    int betTypeIndicator() const { return m_betTypeIndicator; }
    const TimeSeriesResult &result() const { return *m_result; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Keeps the race list in step with the race view's (dayLoading, dayLoaded).
    void follow();
    void syncRaceItems();
    void clearRaceItems();
    void updateClipButton();
    void recordBetType();
    void compute(int race);

    RaceView &m_view;
    Prompter &m_prompter;
    TimeSeries m_series;
    std::unique_ptr<TimeSeriesResult> m_result;
    int m_betTypeIndicator = 1;

    QComboBox *m_datList;
    QPushButton *m_reFreshBtn;
    QLabel *m_caption;
    QLabel *m_progress;
    QSpinBox *m_spinEdit1;
    QPushButton *m_clipBtn;
    QLabel *m_clipLabel;
    QTimer *m_timer1;
    QTabWidget *m_pageControl;
    std::array<BetTypePage *, kBetTypeCount> m_pages{};
};

} // namespace quorvex::app
