#pragma once

#include <QDialog>

namespace quorvex::app {

// The version box ("ﾊﾞｰｼﾞｮﾝ情報"): the program's name and version.
class TAboutBox final : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *parent = nullptr);
};

} // namespace quorvex::app
