#pragma once

#include <QDialog>
#include <QString>

class QAction;
class QButtonGroup;
class QGroupBox;
class QSpinBox;

namespace quorvex::app {

class Prompter;

// The settings dialog ("諸設定"): the automatic fetch times, the default
// selected time and the default latest snapshot. Load() reads the settings
// file into the controls; OK writes every key of the three tabs and triggers
// the rebuild of the odds fetch-time list. Closing it any other way writes
// nothing.
class TFirstTimeForm final : public QDialog
{
    Q_OBJECT

public:
    // rebuildSchedule is the main window's "ｵｯｽﾞ取得間隔" command (may be null).
    TFirstTimeForm(QString settingsPath, QAction *rebuildSchedule, Prompter &prompter,
                   QWidget *parent = nullptr);

    // Reads the settings into the controls; a value out of a box's range is
    // brought to the nearest bound. Throws std::runtime_error when Time/First
    // or Time/Second does not start with digits: the dialog must not open then.
    void Load();
    // The OK button: writes the keys, rebuilds the schedule, closes.
    void Confirm();

private:
    void applyRadioRule();

    QString m_settingsPath;
    QAction *m_rebuildSchedule;
    Prompter &m_prompter;

    QSpinBox *m_firstHour;
    QSpinBox *m_firstMinute;
    QSpinBox *m_second;
    QSpinBox *m_hasso;
    QSpinBox *m_get2;
    QSpinBox *m_autoRdataGet;
    QButtonGroup *m_howGroup;
    QGroupBox *m_byClockGroup;
    QGroupBox *m_byPostGroup;
    QSpinBox *m_selectHour;
    QSpinBox *m_selectMinute;
    QSpinBox *m_beforeMin;
    QSpinBox *m_howB4newest;
};

} // namespace quorvex::app
