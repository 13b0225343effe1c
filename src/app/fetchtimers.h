#pragma once

#include "acquisition/fetcher.h"

#include <QObject>

#include <functional>
#include <memory>

class QTimer;

namespace quorvex {
class FetchScheduler;
class RaceViewDay;
class RecordStore;
class TIniGT;
} // namespace quorvex

namespace quorvex::app {

class TMainForm;

// The automatic fetching of the main window: one timer ticking every second
// drives the odds, results, change and hourly timers of the scheduler in the
// clock's time (an accelerated clock fires them at the same simulated
// moments), and the hidden commands "ｵｯｽﾞ取得（自動）", "ｵｯｽﾞ取得間隔",
// "変更情報", "開催読込" and the button "結果情報" run the fetches. Failures go to
// the download status text, the error log and the beep; the handlers run
// under the general error report.
class FetchTimers final : public QObject
{
    Q_OBJECT

public:
    explicit FetchTimers(TMainForm &main);
    ~FetchTimers() override;

    // Shared with the import window, whose cancel stops every read loop.
    CancelFlag &cancelFlag() { return m_cancel; }
    // Whether the time-series view is computing; the odds fetch then reads
    // nothing.
    void setBusyQuery(std::function<bool()> busy) { m_busy = std::move(busy); }

    FetchScheduler &scheduler() { return *m_scheduler; }
    Fetcher &fetcher() { return *m_fetcher; }

    // The one-second tick.
    void FetchTimerTimer();
    void KekkaBtnClick();

private:
    class Sink;
    template <typename Handler>
    void guardedRun(Handler &&handler);
    void planNextTick();

    TMainForm &m_main;
    CancelFlag m_cancel;
    std::function<bool()> m_busy;
    std::unique_ptr<Sink> m_sink;
    std::unique_ptr<TIniGT> m_settings;
    std::unique_ptr<RecordStore> m_store;
    std::unique_ptr<RaceViewDay> m_day;
    std::unique_ptr<Fetcher> m_fetcher;
    std::unique_ptr<FetchScheduler> m_scheduler;
    QTimer *m_timer = nullptr;
};

} // namespace quorvex::app
