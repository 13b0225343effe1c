#pragma once

#include <QString>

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

// QMessageBox and QApplication::beep.
class DialogPrompter final : public Prompter
{
public:
    void beep() override;
    void information(QWidget *parent, const QString &text) override;
    void critical(QWidget *parent, const QString &text) override;
    bool confirm(QWidget *parent, const QString &text) override;
};

} // namespace quorvex::app
