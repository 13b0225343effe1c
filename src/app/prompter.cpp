/*
 * Implements Prompter with QMessageBox boxes titled with the application title, and an AlertSound
 * for the beep. The AlertSound is built on the audio output sink, with QApplication::beep as its
 * fallback.
 */
#include "prompter.h"

#include "alertsound.h"
#include "apptitle.h"

#include <QApplication>
#include <QMessageBox>

namespace quorvex::app {

DialogPrompter::DialogPrompter()
    : m_alert(std::make_unique<AlertSound>(makeAudioOutputSink(), [] { QApplication::beep(); }))
{
}

DialogPrompter::~DialogPrompter() = default;

void DialogPrompter::beep()
{
    m_alert->sound();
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
    // Answers true only for Yes. No is the default button, so pressing Enter answers false.
    return QMessageBox::question(parent, applicationTitle(), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

} // namespace quorvex::app
