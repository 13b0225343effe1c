#pragma once

#include "prompter.h"

#include <QStringList>

namespace quorvex::testing {

// Answers every box at once and remembers what was said, so that no test
// waits on a modal box. Entries read "beep", "info:<text>", "error:<text>",
// "confirm:<text>".
class RecordingPrompter final : public app::Prompter
{
public:
    QStringList said;
    bool confirmAnswer = true;

    void beep() override { said << QStringLiteral("beep"); }
    void information(QWidget *, const QString &text) override { said << QStringLiteral("info:") + text; }
    void critical(QWidget *, const QString &text) override { said << QStringLiteral("error:") + text; }
    bool confirm(QWidget *, const QString &text) override
    {
        said << QStringLiteral("confirm:") + text;
        return confirmAnswer;
    }
    QStringList take()
    {
        QStringList out;
        out.swap(said);
        return out;
    }
};

} // namespace quorvex::testing
