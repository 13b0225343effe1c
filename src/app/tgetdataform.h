#pragma once

#include "acquisition/importer.h"
#include "appenvironment.h"

#include <QDialog>

#include <memory>

class QDateTimeEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace quorvex {
struct CancelFlag;
class ErrorLog;
class RecordStore;
class TIniGT;
} // namespace quorvex

namespace quorvex::app {

// The setup-data import window ("データ取込"), opened modally by "データ取得":
// the from-time picker with its date label, start, cancel, the service's own
// settings, and the download and read progress. The cancel flag is the one the
// real-time fetches watch.
class TGetDataForm final : public QDialog, private ImportObserver
{
    Q_OBJECT

public:
    TGetDataForm(const AppEnvironment &env, CancelFlag &cancel, QWidget *parent = nullptr);
    ~TGetDataForm() override;

    // The buttons, as a click runs them.
    void GetBtnClick();
    void CancelBtnClick();
    void UmaConnBtnClick();
    // The download timer (every 10 ms while files are downloaded).
    void DownloadTimerTimer();

    QDateTime fromTime() const;
    void setFromTime(const QDateTime &at);
    bool downloading() const;

    // Closing (Esc, the window's close button) while an import runs asks to
    // cancel it; the window closes once it has stopped.
    void reject() override;

private:
    void closeIfAsked();
    // ImportObserver
    void progressText(const QString &text) override;
    void downloadBar(int value, int maximum) override;
    void readBar(int value, int maximum) override;
    void recordText(const QString &text) override;
    void beep() override;
    void message(const QString &text) override;
    void failed(const QString &text) override;
    void fromTimeChanged(const QDateTime &fromTime) override;
    void busy(bool on) override;

    void updateDateLabel();
    template <typename Handler>
    void guardedRun(Handler &&handler);

    AppEnvironment m_env;
    std::unique_ptr<TIniGT> m_settings;
    std::unique_ptr<RecordStore> m_store;
    std::unique_ptr<ErrorLog> m_log;
    std::unique_ptr<SetupImport> m_import;

    QDateTimeEdit *m_picker = nullptr;
    QLabel *m_dateLabel = nullptr;
    QPushButton *m_getBtn = nullptr;
    QPushButton *m_cancelBtn = nullptr;
    QPushButton *m_umaConnBtn = nullptr;
    QProgressBar *m_downloadBar = nullptr;
    QProgressBar *m_readBar = nullptr;
    QLabel *m_progressLabel = nullptr;
    QLabel *m_recordLabel = nullptr;
    QTimer *m_downloadTimer = nullptr;
    bool m_busyCursor = false;
    bool m_closeWhenStopped = false;
};

} // namespace quorvex::app
