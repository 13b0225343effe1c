#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace quorvex::app {

// Everything the windows say to the user goes through here: the default beep,
// modal information boxes with an OK button, the general error report and the
// yes/no confirmations. Tests substitute a recording implementation so that no
// test ever waits on a modal box.
class Prompter
{
public:
    virtual ~Prompter() = default;
    virtual void beep() = 0;
    virtual void information(QWidget *parent, const QString &text) = 0;
    virtual void critical(QWidget *parent, const QString &text) = 0;
    virtual bool confirm(QWidget *parent, const QString &text) = 0;
};

class AlertSound;

// QMessageBox, and the alert sound for the beep (the platform's beep when no
// sound can be played).
class DialogPrompter final : public Prompter
{
public:
    DialogPrompter();
    ~DialogPrompter() override;
    void beep() override;
    void information(QWidget *parent, const QString &text) override;
    void critical(QWidget *parent, const QString &text) override;
    bool confirm(QWidget *parent, const QString &text) override;

private:
    std::unique_ptr<AlertSound> m_alert;
};

} // namespace quorvex::app
