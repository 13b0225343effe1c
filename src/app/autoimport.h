#pragma once

#include "acquisition/importer.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <memory>

namespace quorvex {
struct CancelFlag;
class RecordStore;
class TIniGT;
} // namespace quorvex

namespace quorvex::app {

class TMainForm;

// The stored data imported as a user would press データ取得 after each
// announcement: once the clock has passed the time of a stored-data file of
// the feed newer than the last import (LastTime), the import runs without its
// dialogs (progress and errors in the download status text), the race-day
// list is rebuilt and today's race day is loaded again, so that the automatic
// odds fetching starts with the day's final cards. Runs with the demo clock
// and on the first run of a simulated feed.
class AutoImport final : public QObject, private ImportObserver
{
    Q_OBJECT

public:
    AutoImport(TMainForm &main, CancelFlag &cancel);
    ~AutoImport() override;

    // The newest stored-data file of the feed stamped at or before `now`;
    // invalid when there is none.
    static QDateTime newestDue(const QString &feedFolder, const QDateTime &now);

    // One check (every second of real time); true when an import ran.
    bool check();
    int importsRun() const { return m_importsRun; }
    // Ends the wait after a refused open (the next check tries again).
    void retryNow() { m_sinceFailure.invalidate(); }

private:
    // ImportObserver: the status text instead of the window's labels and boxes.
    void progressText(const QString &text) override;
    void message(const QString &text) override;
    void failed(const QString &text) override;

    TMainForm &m_main;
    CancelFlag &m_cancel;
    std::unique_ptr<TIniGT> m_settings;
    std::unique_ptr<RecordStore> m_store;
    static constexpr qint64 kRetryMs = 60000;

    QDateTime m_attempted; // the newest file an import was started for
    QString m_lastMessage;
    QElapsedTimer m_sinceFailure;
    bool m_running = false;
    int m_importsRun = 0;
};

} // namespace quorvex::app
