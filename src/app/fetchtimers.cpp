#include "fetchtimers.h"

#include "guard.h"
#include "prompter.h"
#include "tmainform.h"

#include "acquisition/raceviewday.h"
#include "acquisition/scheduler.h"
#include "acquisition/acquisitionhost.h"
#include "shell/clock.h"
#include "shell/errorlog.h"
#include "shell/tinigt.h"
#include "store/datafolder.h"
#include "store/recordstore.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace quorvex::app {

namespace {

constexpr std::chrono::seconds kTick{1};
// Ticks closer than this would only spin while the clock stands still.
constexpr std::chrono::milliseconds kShortestTick{10};

} // namespace

// The download status text keeps the last error in view, under the texts
// that follow, until a fetch goes through: an unattended user sees it later.
class FetchTimers::Sink final : public AcquisitionSink
{
public:
    explicit Sink(TMainForm &main) : m_main(main) {}

    void status(const QString &text) override
    {
        m_text = text;
        show();
    }
    void beep() override { m_main.environment().prompter->beep(); }
    void message(const QString &text) override { m_main.environment().prompter->information(&m_main, text); }
    void errorLogged(const QString &statusText) override
    {
        m_lastErrorText = statusText;
        m_lastError = QStringLiteral("最後のエラー（%1）：%2")
                          .arg(m_main.environment().clock->now().toString(QStringLiteral("HH:mm:ss")), statusText);
        show();
    }
    void fetched(const FetchEvent &event) override
    {
        if (event.error.isEmpty() && !m_lastError.isEmpty()) {
            m_lastError.clear();
            show();
        }
    }

private:
    void show()
    {
        // The error itself is shown as it stands; later texts carry it below.
        QString shown = m_text;
        if (!m_lastError.isEmpty() && m_text != m_lastErrorText)
            shown += (shown.isEmpty() ? QString() : QStringLiteral("\n")) + m_lastError;
        m_main.statusText()->setText(shown);
    }

    TMainForm &m_main;
    QString m_text;
    QString m_lastErrorText;
    QString m_lastError;
};

FetchTimers::FetchTimers(TMainForm &main) : QObject(&main), m_main(main)
{
    setObjectName(QStringLiteral("FetchTimers"));
    const AppEnvironment &env = main.environment();
    m_sink = std::make_unique<Sink>(main);
    m_settings = std::make_unique<TIniGT>(TIniGT::pathIn(env.baseFolder));
    m_store = std::make_unique<RecordStore>(DataFolder(env.baseFolder));
    m_day = std::make_unique<RaceViewDay>(main.raceView(), [this] { return m_busy && m_busy(); });
    if (env.nvlink) {
        m_fetcher = std::make_unique<Fetcher>(*env.nvlink, *m_store, *m_settings, main.errorLog(), *m_day, *m_sink,
                                              m_cancel, [] { QCoreApplication::processEvents(); });
    }
    // Without a data service nothing is fetched and no timer runs.
    if (!m_fetcher)
        return;
    m_scheduler = std::make_unique<FetchScheduler>(*m_settings, *m_day, *m_fetcher, *m_sink);
    m_settings->setOutOfRangeReport([&main](const QString &text) {
        try {
            main.errorLog().writeError(ErrorLog::Kind::Error, text);
        } catch (const std::exception &) {
        }
    });

    const Clock &clock = *env.clock;
    connect(&main, &TMainForm::dayLoading, this, [this] { m_scheduler->dayLoadStarted(); });
    // Each change of the timers plans the next tick anew.
    connect(&main, &TMainForm::dayLoaded, this, [this, &clock] {
        guardedRun([&] { m_scheduler->dayLoaded(clock.now()); });
        planNextTick();
    });
    connect(main.command(QStringLiteral("AutoOzBtn")), &QAction::triggered, this, [this, &clock] {
        guardedRun([&] { m_scheduler->runOddsCheck(clock.now()); });
        planNextTick();
    });
    connect(main.command(QStringLiteral("OzKankakuBtn")), &QAction::triggered, this, [this] {
        guardedRun([&] { m_scheduler->rebuildSchedule(); });
        planNextTick();
    });
    connect(main.command(QStringLiteral("HenkoJohoBtn")), &QAction::triggered, this,
            [this] { guardedRun([&] { m_fetcher->fetchChanges(); }); });
    connect(main.command(QStringLiteral("KaisaiReadBtn")), &QAction::triggered, this,
            [this] { guardedRun([&] { m_fetcher->applyChanges(); }); });
    if (auto *kekka = main.findChild<QPushButton *>(QStringLiteral("KekkaBtn")))
        connect(kekka, &QPushButton::clicked, this, [this] { KekkaBtnClick(); });

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("FetchTimer"));
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(kTick);
    connect(m_timer, &QTimer::timeout, this, [this] { FetchTimerTimer(); });
    m_timer->start();
    FetchTimerTimer();
}

FetchTimers::~FetchTimers() = default;

template <typename Handler>
void FetchTimers::guardedRun(Handler &&handler)
{
    guarded(*m_main.environment().prompter, &m_main, std::forward<Handler>(handler));
}

// A fetch run by the timer never raises a modal box: whatever escapes it
// goes to the status text and the error log, and the next tick goes on.
void FetchTimers::FetchTimerTimer()
{
    if (!m_scheduler)
        return;
    const Clock &clock = *m_main.environment().clock;
    try {
        m_scheduler->tick(clock.now());
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        m_main.statusText()->setText(text);
        try {
            m_main.errorLog().writeError(ErrorLog::Kind::Error, text);
        } catch (const std::exception &) {
            m_main.statusText()->setText(text + QStringLiteral("（エラーログに書き込めません）"));
        }
    }
    planNextTick();
}

// The next tick comes at the next due moment, at the latest a second on: a
// clock running faster than real time (the demo) would otherwise pass over
// several fetch times within one second.
void FetchTimers::planNextTick()
{
    const Clock &clock = *m_main.environment().clock;
    if (m_timer && m_scheduler) {
        const QDateTime now = clock.now();
        const QDateTime next = m_scheduler->nextEvent(now);
        qint64 wait = std::chrono::milliseconds(kTick).count();
        if (next.isValid()) {
            const double real = double(now.msecsTo(next)) / std::max(clock.speed(), 1e-3);
            wait = std::clamp<qint64>(qint64(std::ceil(real)), kShortestTick.count(), wait);
        }
        if (wait != m_timer->interval())
            m_timer->setInterval(int(wait));
    }
}

void FetchTimers::KekkaBtnClick()
{
    if (m_fetcher)
        guardedRun([this] { m_fetcher->fetchResults(false); });
}

} // namespace quorvex::app
