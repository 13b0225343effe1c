#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QThread;

namespace quorvex::app {

class Prompter;

// True when `folder` holds a feed: a setup/ or a realtime/ folder.
bool isFeedFolder(const QString &folder);

// The data service's settings window ("UmaConn設定"): the feed folder (typed or
// chosen, checked to be a feed), the software ID, the download page, and the
// making of a simulated race day for a chosen date, which is written into the
// feed folder and selected. OK writes DataService/Feed, SoftwareId and
// DownloadPage to the settings file; Cancel (or closing the window) writes
// nothing.
class DataServiceForm final : public QDialog
{
    Q_OBJECT

public:
    // quitText: the caption of the Cancel button ("キャンセル" in the running
    // program, "終了" at a start-up without a service).
    DataServiceForm(QString baseFolder, Prompter &prompter, const QString &quitText = QString(),
                    QWidget *parent = nullptr);
    ~DataServiceForm() override;

    // The controls' values, as OK would write them.
    QString feedFolder() const;          // absolute
    QString softwareId() const;
    QString downloadPage() const;
    void setFeedFolder(const QString &folder);
    void setSimulationDate(const QDate &day);

    // The buttons, as a click runs them.
    void Confirm();                      // OK: checks the feed, writes, closes
    void ChooseFolderClick();
    void OpenPageClick();
    // Writes the simulated day in the background; simulationFinished follows.
    void SimulateClick();

    bool simulating() const;
    // True once a simulated day has been written and selected.
    bool madeSimulatedDay() const { return m_madeSimulatedDay; }

Q_SIGNALS:
    void simulationFinished(bool ok);

private:
    void updateFeedCheck();
    void simulationDone();

    QString m_baseFolder;
    Prompter &m_prompter;
    QLineEdit *m_feed = nullptr;
    QLabel *m_feedCheck = nullptr;
    QLineEdit *m_softwareId = nullptr;
    QLineEdit *m_page = nullptr;
    QPushButton *m_openPage = nullptr;
    QDateEdit *m_simDate = nullptr;
    QPushButton *m_simulate = nullptr;
    QProgressBar *m_simProgress = nullptr;
    QLabel *m_simText = nullptr;
    QPushButton *m_ok = nullptr;

    QThread *m_worker = nullptr;
    QString m_simFolder;
    QString m_simError;
    QString m_simSummary;
    bool m_simReplace = false;
    bool m_madeSimulatedDay = false;
};

} // namespace quorvex::app
