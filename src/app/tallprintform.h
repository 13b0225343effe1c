#pragma once

#include <QWidget>

namespace quorvex::app {

// The print preview ("全買い目印刷"); the page composition comes with printing.
class TAllPrintForm final : public QWidget
{
    Q_OBJECT

public:
    explicit TAllPrintForm(QWidget *parent = nullptr);
};

} // namespace quorvex::app
