#include "autoimport.h"

#include "guard.h"
#include "prompter.h"
#include "startup.h"
#include "tmainform.h"

#include "raceview/raceview.h"
#include "shell/clock.h"
#include "shell/settingskeys.h"
#include "shell/tinigt.h"
#include "store/datafolder.h"
#include "store/recordstore.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QScopeGuard>
#include <QTimer>

namespace quorvex::app {

AutoImport::AutoImport(TMainForm &main, CancelFlag &cancel)
    : QObject(&main), m_main(main), m_cancel(cancel),
      m_settings(std::make_unique<TIniGT>(TIniGT::pathIn(main.environment().baseFolder))),
      m_store(std::make_unique<RecordStore>(DataFolder(main.environment().baseFolder)))
{
    setObjectName(QStringLiteral("AutoImport"));
    auto *timer = new QTimer(this);
    timer->setInterval(1000);
    connect(timer, &QTimer::timeout, this, [this] {
        guarded(*m_main.environment().prompter, &m_main, [this] { check(); });
    });
    timer->start();
}

AutoImport::~AutoImport() = default;

QDateTime AutoImport::newestDue(const QString &feedFolder, const QDateTime &now)
{
    QDateTime newest;
    const QDir setup(feedFolder + QStringLiteral("/setup"));
    for (const QString &name : setup.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        const QDateTime stamp = QDateTime::fromString(name.left(14), QStringLiteral("yyyyMMddHHmmss"));
        if (stamp.isValid() && stamp <= now && (!newest.isValid() || stamp > newest))
            newest = stamp;
    }
    return newest;
}

bool AutoImport::check()
{
    const AppEnvironment &env = m_main.environment();
    if (m_running || !env.nvlink)
        return false;
    // After a failed import (the service refused to open) the next try waits
    // a minute, so that the status text is not rewritten every second.
    if (m_sinceFailure.isValid() && !m_sinceFailure.hasExpired(kRetryMs))
        return false;
    const QDateTime now = env.clock->now();
    const QDateTime due = newestDue(feedFolderOf(env.baseFolder), now);
    if (!due.isValid() || (m_attempted.isValid() && due <= m_attempted))
        return false;
    const QDateTime last = QDateTime::fromString(m_settings->read(kJvDataGetLastTime), QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    // A LastTime later than now is no import done: importFromTime says so
    // and starts from before it.
    if (last.isValid() && last <= now && due <= last)
        return false;

    m_running = true;
    m_attempted = due;
    m_lastMessage.clear();
    const auto done = qScopeGuard([this] { m_running = false; });
    SetupImport import(*env.nvlink, *m_store, *m_settings, m_cancel, static_cast<ImportObserver &>(*this),
                       [] { QCoreApplication::processEvents(); });
    QString problem;
    const QDateTime from = importFromTime(*m_settings, now, &problem);
    if (!problem.isEmpty())
        m_main.statusText()->setText(problem);
    SetupImport::State state = import.start(from);
    while (state == SetupImport::State::Downloading)
        state = import.pollDownload();
    ++m_importsRun;
    const SetupImport::Summary &summary = import.summary();
    const bool nothingNew = m_lastMessage == QStringLiteral("最新のデータがありません。");
    if (summary.filesToRead == 0 && !summary.complete && !nothingNew) {
        // The service refused to open: the same files are tried again later.
        m_attempted = {};
        m_sinceFailure.start();
        return true;
    }
    m_sinceFailure.invalidate();
    if (summary.complete) {
        m_main.statusText()->setText(QStringLiteral("%1 出馬表を自動取込しました（レース %2、出走馬 %3）")
                                         .arg(now.toString(QStringLiteral("HH:mm")))
                                         .arg(summary.races.size())
                                         .arg(summary.runners.size()));
    }

    // The day list as it is now, and today's race day loaded (again) so that
    // the automatic odds fetching is armed with the final cards.
    const QString today = DataFolder::dayName(now.date().toString(QStringLiteral("yyyyMMdd")).toLatin1());
    const QString shown = m_main.raceView().dayName();
    m_main.MakeDataListBtnClick();
    auto *days = m_main.findChild<QComboBox *>(QStringLiteral("DateCombo"));
    const int index = days ? days->findText(today) : -1;
    if (index >= 0 && (shown.isEmpty() || shown == today)) {
        days->setCurrentIndex(index);
        m_main.DateComboChange();
    } else if (days && !shown.isEmpty()) {
        // Another day is being looked at: keep it chosen in the selector.
        days->setCurrentIndex(days->findText(shown));
    }
    return true;
}

void AutoImport::progressText(const QString &text)
{
    m_main.statusText()->setText(text);
}

void AutoImport::message(const QString &text)
{
    // "最新のデータがありません。" and the service's errors: shown, not asked.
    m_lastMessage = text;
    m_main.statusText()->setText(text);
}

void AutoImport::failed(const QString &text)
{
    m_main.statusText()->setText(text);
    m_main.environment().prompter->beep();
}

} // namespace quorvex::app
