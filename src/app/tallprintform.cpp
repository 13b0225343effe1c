/*
 * Creates the print preview as a separate top-level window of 630 by 450 pixels.
 */
#include "tallprintform.h"

namespace quorvex::app {

TAllPrintForm::TAllPrintForm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("AllPrintForm"));
    setWindowTitle(QStringLiteral("全買い目印刷"));
    resize(630, 450);
}

} // namespace quorvex::app
