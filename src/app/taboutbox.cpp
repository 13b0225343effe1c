/*
 * Builds the modal version box: the application title in a bold 18-pixel font, the version after a
 * fixed prefix, and one OK button that accepts the dialog, stacked in a vertical layout.
 */
#include "taboutbox.h"

#include "apptitle.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvex::app {

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    setModal(true);
    auto *product = new QLabel(applicationTitle(), this);
    product->setObjectName(QStringLiteral("ProductName"));
    // The label's own font is copied, so only the size and weight change and the family stays what
    // the style gives.
    QFont big = product->font();
    big.setPixelSize(18);
    big.setBold(true);
    product->setFont(big);
    auto *version = new QLabel(QStringLiteral("バージョン ") + applicationVersion(), this);
    version->setObjectName(QStringLiteral("Version"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 12);
    layout->addWidget(product);
    layout->addWidget(version);
    layout->addWidget(buttons);
}

} // namespace quorvex::app
