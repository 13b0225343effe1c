// Qt's own texts in Japanese: the standard buttons and the file dialog.

#include "japanese.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>

using namespace quorvex::app;

class TstJapanese : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void qtTextsAreJapanese()
    {
        QVERIFY(installJapaneseTranslations());
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes
                             | QDialogButtonBox::No);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
        QCOMPARE(box.button(QDialogButtonBox::Yes)->text(), QStringLiteral("はい(&Y)"));
        // A text of Qt's own file dialog, translated (into katakana here).
        const QString lookIn = QCoreApplication::translate("QFileDialog", "Look in:");
        QVERIFY2(lookIn != QLatin1String("Look in:") && lookIn.front().unicode() >= 0x3000, qPrintable(lookIn));
        QCOMPARE(QLocale().language(), QLocale::Japanese);
    }
};

QTEST_MAIN(TstJapanese)
#include "tst_japanese.moc"
