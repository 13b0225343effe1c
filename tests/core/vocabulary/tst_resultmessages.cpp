/*
 * Tests nvResultMessage, which turns an operation name and a result code into a message that ends
 * with the code in parentheses. Messages are chosen per operation, and NVOpen and NVRTOpen share
 * one table. The same code can read differently under different operations. Operation names are
 * matched case-sensitively, and any pair not in a table falls back to the parenthesised code
 * alone.
 */
#include "vocabulary/resultmessages.h"

#include <QTest>

using namespace quorvex;

class TestResultMessages final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messages_data();
    void messages();
};

void TestResultMessages::messages_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // The operation is given as a UTF-16 literal and turned into a QString for the column.
    const auto row = [](const char *name, const char16_t *op, int code, const QString &message) {
        QTest::newRow(name) << QString::fromUtf16(op) << code << message;
    };
    row("open maintenance", u"NVOpen", -504, QStringLiteral("サーバーがメンテナンス中です。(-504)"));
    row("real-time open shares the table", u"NVRTOpen", -504,
        QStringLiteral("サーバーがメンテナンス中です。(-504)"));
    // The leading blank is part of the stored text and is not trimmed.
    row("leading blank kept", u"NVOpen", -1, QStringLiteral(" 取得済みデータより最新のデータがありません。(-1)"));
    row("open ok", u"NVRTOpen", 0, QStringLiteral("正常に実行されました。(0)"));
    row("open already open", u"NVRTOpen", -202,
        QStringLiteral("前回のNVOpen/NVRTOpen/NVMVOpen に対してNVClose が呼ばれていません。（オープン中）(-202)"));
    row("open unlisted code", u"NVOpen", -3, QStringLiteral("(-3)"));
    row("init sid", u"NVInit", -103, QStringLiteral("sid が不正（sid の１桁目がスペース）です。(-103)"));
    row("init unlisted", u"NVInit", -1, QStringLiteral("(-1)"));
    row("ui properties key registered", u"NVSetUIProperties", -101,
        QStringLiteral("すでにサービスキーが登録されています。(-101)"));
    row("ui properties bad", u"NVSetUIProperties", -100,
        QStringLiteral("パラメータが不正あるいはレジストリへの保存に失敗しました。(-100)"));
    row("ui properties ok", u"NVSetUIProperties", 0, QStringLiteral("正常に実行されました。(0)"));
    // NVStatus has its own text for -201, while NVClose has none for that code (see "close
    // failure").
    row("status own wording", u"NVStatus", -201, QStringLiteral("NVInitが行なわれていません。(-201)"));
    row("status download", u"NVStatus", -502,
        QStringLiteral("ダウンロードに失敗しました。（通信エラーやディスクエラーなど）(-502)"));
    row("read eof", u"NVRead", 0, QStringLiteral("全ファイルの読み込みが終了しました。（ＥＯＦ ）(0)"));
    row("read downloading", u"NVRead", -3, QStringLiteral("ファイルダウンロード中(-3)"));
    // NVRead and NVStatus word -502 differently, with half-width and full-width brackets, so the
    // tables cannot be merged.
    row("read download", u"NVRead", -502,
        QStringLiteral("ダウンロードに失敗しました。(通信エラーやディスクエラー)(-502)"));
    // A positive NVRead result has no text, only the number.
    row("read positive size", u"NVRead", 962, QStringLiteral("(962)"));
    row("close ok", u"NVClose", 0, QStringLiteral("正常に実行されました。(0)"));
    row("close failure", u"NVClose", -201, QStringLiteral("(-201)"));
    // JVClose is not one of the listed operations, so even code 0 gives only "(0)".
    row("change fetch close", u"JVClose", 0, QStringLiteral("(0)"));
    row("case matters", u"nvopen", -504, QStringLiteral("(-504)"));
    row("empty operation", u"", 0, QStringLiteral("(0)"));
}

void TestResultMessages::messages()
{
    QFETCH(QString, operation);
    QFETCH(int, code);
    QFETCH(QString, message);
    QCOMPARE(nvResultMessage(operation, code), message);
}

QTEST_GUILESS_MAIN(TestResultMessages)
#include "tst_resultmessages.moc"
