#pragma once

#include <QDialog>

namespace quorvex::app {

// The setup-data import window ("データ取込"), opened modally by "データ取得".
// Its controls come with the import.
class TGetDataForm final : public QDialog
{
    Q_OBJECT

public:
    explicit TGetDataForm(QWidget *parent = nullptr);
};

} // namespace quorvex::app
