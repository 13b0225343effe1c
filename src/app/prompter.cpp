#include "prompter.h"

#include "apptitle.h"

#include <QApplication>
#include <QMessageBox>

namespace quorvex::app {

void DialogPrompter::beep()
{
    QApplication::beep();
}

void DialogPrompter::information(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, applicationTitle(), text, QMessageBox::Ok);
}

void DialogPrompter::critical(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, applicationTitle(), text, QMessageBox::Ok);
}

bool DialogPrompter::confirm(QWidget *parent, const QString &text)
{
    return QMessageBox::question(parent, applicationTitle(), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

} // namespace quorvex::app
