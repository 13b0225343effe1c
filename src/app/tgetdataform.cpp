#include "tgetdataform.h"

namespace quorvex::app {

TGetDataForm::TGetDataForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GetDataForm"));
    setWindowTitle(QStringLiteral("データ取込"));
    setModal(true);
}

} // namespace quorvex::app
