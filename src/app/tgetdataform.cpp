/*
 * Runs the setup-data import from a modal dialog: the user picks a from-time, and the start,
 * cancel and service-settings buttons drive a SetupImport, which exists only when the environment
 * has an nvlink service. The dialog is the import's ImportObserver, so the import pushes progress
 * texts, bar values, messages, the busy state and from-time changes back into its widgets. While
 * the import reports Downloading, a 10 ms timer polls it. The import is given a callback that runs
 * processEvents, so clicks such as cancel or close can arrive while an import call is still
 * running; m_closeWhenStopped and closeIfAsked hold such a close until the import is Idle.
 */
#include "tgetdataform.h"

#include "guard.h"
#include "prompter.h"

#include "acquisition/fetcher.h"
#include "shell/clock.h"
#include "shell/errorlog.h"
#include "shell/tinigt.h"
#include "store/datafolder.h"
#include "store/recordstore.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

namespace quorvex::app {

namespace {

// The poll period of the download timer, which runs only while the import reports Downloading.
constexpr std::chrono::milliseconds kDownloadTick{10};

// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression.
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// The settings, store and log are all rooted at env.baseFolder and are declared before m_import.
// They are therefore built before the import and destroyed after it, which matters because the
// import holds references to the store and settings and a pointer to the log.
TGetDataForm::TGetDataForm(const AppEnvironment &env, CancelFlag &cancel, QWidget *parent)
    : QDialog(parent), m_env(env), m_settings(std::make_unique<TIniGT>(TIniGT::pathIn(env.baseFolder))),
      m_store(std::make_unique<RecordStore>(DataFolder(env.baseFolder))),
      m_log(std::make_unique<ErrorLog>(env.baseFolder, *env.clock))
{
    setObjectName(QStringLiteral("GetDataForm"));
    setWindowTitle(QStringLiteral("データ取込"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    auto *fromBox = new QGroupBox(QStringLiteral("取得開始日付"), this);
    auto *fromLayout = new QHBoxLayout(fromBox);
    m_picker = named(new QDateTimeEdit(fromBox), "DateTimePicker1");
    m_picker->setDisplayFormat(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    m_picker->setCalendarPopup(true);
    m_dateLabel = named(new QLabel(fromBox), "DateLabel");
    fromLayout->addWidget(m_picker);
    fromLayout->addWidget(m_dateLabel, 1);
    layout->addWidget(fromBox);

    auto *buttons = new QHBoxLayout;
    m_getBtn = named(new QPushButton(QStringLiteral("データ取込"), this), "GetBtn");
    m_cancelBtn = named(new QPushButton(QStringLiteral("データ取込中止"), this), "CancelBtn");
    m_umaConnBtn = named(new QPushButton(QStringLiteral("UmaConn設定"), this), "UmaConnBtn");
    buttons->addWidget(m_getBtn);
    buttons->addWidget(m_cancelBtn);
    buttons->addStretch(1);
    buttons->addWidget(m_umaConnBtn);
    layout->addLayout(buttons);

    auto *progress = new QGridLayout;
    m_downloadBar = named(new QProgressBar(this), "DownloadBar");
    m_readBar = named(new QProgressBar(this), "ReadBar");
    progress->addWidget(new QLabel(QStringLiteral("ダウンロード"), this), 0, 0);
    progress->addWidget(m_downloadBar, 0, 1);
    progress->addWidget(new QLabel(QStringLiteral("読込み"), this), 1, 0);
    progress->addWidget(m_readBar, 1, 1);
    layout->addLayout(progress);
    m_progressLabel = named(new QLabel(this), "ProgressLabel");
    layout->addWidget(m_progressLabel);
    auto *recordRow = new QHBoxLayout;
    recordRow->addWidget(new QLabel(QStringLiteral("作成データ"), this));
    m_recordLabel = named(new QLabel(this), "RecordLabel");
    recordRow->addWidget(m_recordLabel, 1);
    layout->addLayout(recordRow);

    m_downloadTimer = named(new QTimer(this), "DownloadTimer");
    // The interval is set here, but the timer starts only in GetBtnClick, once start() reports
    // Downloading.
    m_downloadTimer->setInterval(kDownloadTick);

    // Without nvlink no import object exists; the buttons are disabled and every handler returns
    // early on a null m_import.
    if (m_env.nvlink) {
        // The dialog inherits ImportObserver privately, so the cast names that base explicitly.
        // The processEvents callback keeps the window handling events during long import work.
        m_import = std::make_unique<SetupImport>(*m_env.nvlink, *m_store, *m_settings, cancel,
                                                 static_cast<ImportObserver &>(*this),
                                                 [] { QCoreApplication::processEvents(); });
        m_import->setErrorLog(m_log.get());
    }
    const bool service = m_import != nullptr;
    m_getBtn->setEnabled(service);
    m_cancelBtn->setEnabled(service);
    m_umaConnBtn->setEnabled(service);

    connect(m_picker, &QDateTimeEdit::dateTimeChanged, this, [this] { updateDateLabel(); });
    connect(m_getBtn, &QPushButton::clicked, this, [this] { GetBtnClick(); });
    connect(m_cancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(m_umaConnBtn, &QPushButton::clicked, this, [this] { UmaConnBtnClick(); });
    connect(m_downloadTimer, &QTimer::timeout, this, [this] { DownloadTimerTimer(); });

    // The initial from-time comes from the stored settings and the clock's current time;
    // setFromTime also refreshes the date label.
    setFromTime(importFromTime(*m_settings, m_env.clock->now()));
}

// Restores the override cursor only when busy(true) set it and no busy(false) followed, so Qt's
// cursor stack stays balanced after the dialog is gone.
TGetDataForm::~TGetDataForm()
{
    if (m_busyCursor)
        QApplication::restoreOverrideCursor();
}

template <typename Handler>
void TGetDataForm::guardedRun(Handler &&handler)
{
    // With no prompter, the handler runs directly and any exception passes to the caller.
    if (m_env.prompter)
        guarded(*m_env.prompter, this, std::forward<Handler>(handler));
    else
        handler();
}

void TGetDataForm::GetBtnClick()
{
    if (!m_import)
        return;
    // The timer is stopped before start() so polling from an earlier download cannot overlap. It
    // is restarted only when start returns Downloading, so a start that ends or fails at once
    // leaves it off.
    guardedRun([this] {
        m_env.prompter->information(this, importStartMessage(fromTime()));
        m_downloadTimer->stop();
        if (m_import->start(fromTime()) == SetupImport::State::Downloading)
            m_downloadTimer->start();
    });
    // A close requested during start(), through processEvents, is carried out here if the import
    // is now Idle.
    closeIfAsked();
}

// The main window rebuilds its day list once this window is closed, so the
// window never closes under a running import: closing it asks to cancel the
// import, and closes once the import has stopped.
void TGetDataForm::reject()
{
    // Only a non-Idle import holds the close back; declining the confirmation keeps the window
    // open and the import running.
    if (m_import && m_import->state() != SetupImport::State::Idle) {
        if (!m_env.prompter->confirm(this, QStringLiteral("データ取込を中止します。実行しますか？")))
            return;
        m_downloadTimer->stop();
        guardedRun([this] { m_import->cancel(); });
        // cancel() can return while the import is still leaving its loop; the flag then leaves the
        // close to closeIfAsked.
        if (m_import->state() != SetupImport::State::Idle) {
            // A read loop is still on its way out: it closes the window.
            m_closeWhenStopped = true;
            return;
        }
    }
    QDialog::reject();
}

void TGetDataForm::closeIfAsked()
{
    // Called after start and after each poll. The flag is cleared before closing, so the dialog
    // closes once; a null import also counts as stopped.
    if (m_closeWhenStopped && (!m_import || m_import->state() == SetupImport::State::Idle)) {
        m_closeWhenStopped = false;
        QDialog::reject();
    }
}

void TGetDataForm::DownloadTimerTimer()
{
    if (!m_import)
        return;
    guardedRun([this] { m_import->pollDownload(); });
    // Once a poll leaves the Downloading state, for example when the download ends or fails, the
    // timer stops.
    if (m_import->state() != SetupImport::State::Downloading)
        m_downloadTimer->stop();
    closeIfAsked();
}

void TGetDataForm::CancelBtnClick()
{
    if (!m_import)
        return;
    guardedRun([this] {
        // Unlike reject(), this cancel does not set m_closeWhenStopped, so the window stays open
        // afterwards.
        if (!m_env.prompter->confirm(this, QStringLiteral("データ取込を中止します。実行しますか？")))
            return;
        m_downloadTimer->stop();
        m_import->cancel();
    });
}

void TGetDataForm::UmaConnBtnClick()
{
    if (m_import)
        guardedRun([this] { m_import->setUiProperties(); });
}

QDateTime TGetDataForm::fromTime() const
{
    return m_picker->dateTime();
}

void TGetDataForm::setFromTime(const QDateTime &at)
{
    m_picker->setDateTime(at);
    updateDateLabel();
}

// Reports the timer, not the import state: true between a start that returned Downloading and the
// poll that leaves that state.
bool TGetDataForm::downloading() const
{
    return m_downloadTimer->isActive();
}

void TGetDataForm::updateDateLabel()
{
    m_dateLabel->setText(importDateLabel(m_picker->dateTime()));
}

void TGetDataForm::progressText(const QString &text)
{
    m_progressLabel->setText(text);
}

void TGetDataForm::downloadBar(int value, int maximum)
{
    // A maximum of 0 is raised to 1, because a QProgressBar whose range is 0 to 0 shows a busy
    // indicator instead of a value.
    m_downloadBar->setMaximum(std::max(1, maximum));
    m_downloadBar->setValue(value);
}

void TGetDataForm::readBar(int value, int maximum)
{
    m_readBar->setMaximum(std::max(1, maximum));
    m_readBar->setValue(value);
}

void TGetDataForm::recordText(const QString &text)
{
    m_recordLabel->setText(text);
}

void TGetDataForm::beep()
{
    m_env.prompter->beep();
}

void TGetDataForm::message(const QString &text)
{
    m_env.prompter->information(this, text);
}

void TGetDataForm::failed(const QString &text)
{
    m_env.prompter->critical(this, text);
}

void TGetDataForm::fromTimeChanged(const QDateTime &at)
{
    setFromTime(at);
}

void TGetDataForm::busy(bool on)
{
    // Repeated calls with the same state are ignored, so each setOverrideCursor is matched by
    // exactly one restore.
    if (on == m_busyCursor)
        return;
    m_busyCursor = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace quorvex::app
