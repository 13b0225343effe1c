/*
 * Turns a data-service operation name and its integer result code into display text: the matching
 * sentence, then the code in parentheses. `rowsOf` picks one constant table by exact operation
 * name, and "NVRTOpen" shares the "NVOpen" table. `nvResultMessage` scans that table for the code
 * and always appends "(code)". An unknown operation gets an empty span, so only the parenthesised
 * code is left. The tables are constexpr arrays of UTF-16 pointers, so nothing is built at
 * startup.
 */
#include "resultmessages.h"

#include <QStringView>

#include <span>

namespace quorvex {
namespace {

// One result code paired with a null-terminated UTF-16 literal. The pointer refers to static
// storage and is only read, by `QString::fromUtf16`.
struct Row {
    int code;
    const char16_t *sentence;
};

// The sentences are the service's own wording, kept exactly (including the
// leading blank of the "no newer data" sentence and the full-width letters).
constexpr Row kInit[] = {
    {-103, u"sid が不正（sid の１桁目がスペース）です。"},
    {-102, u"sid が64byte 以上あります。"},
    {-101, u"sid が設定されていません。"},
    {0, u"正常に実行されました。"},
};
constexpr Row kSetUIProperties[] = {
    {-101, u"すでにサービスキーが登録されています。"},
    {-100, u"パラメータが不正あるいはレジストリへの保存に失敗しました。"},
    {0, u"正常に実行されました。"},
};
constexpr Row kOpen[] = {
    {0, u"正常に実行されました。"},
    {-1, u" 取得済みデータより最新のデータがありません。"},
    {-2, u"セットアップダイアログでキャンセルが押されました。"},
    {-111, u"dataspec パラメータが不正です。"},
    {-112, u"fromdate パラメータが不正です。"},
    {-114, u"key パラメータが不正です。"},
    {-115, u"option パラメータが不正です。"},
    {-116, u"dataspec とoption の組み合わせが不正です。"},
    {-201, u"NVInit が行なわれていません。"},
    {-202, u"前回のNVOpen/NVRTOpen/NVMVOpen に対してNVClose が呼ばれていません。（オープン中）"},
    {-211, u"レジストリ内容が不正（レジストリ内容が不正に変更された）です。"},
    {-401, u"NV-Link 内部エラーが発生しました。"},
    {-411, u"サーバーエラー（HTTP ステータス404 NotFount ）が発生しました。"},
    {-412, u"サーバーエラー（HTTP ステータス403 Forbidden ）が発生しました。"},
    {-413, u"サーバーエラー（HTTP ステータス200,403,404 以外）が発生しました。"},
    {-421, u"サーバーエラー（サーバーの応答が不正）が発生しました。"},
    {-431, u"サーバーエラー（サーバーアプリケーション内部エラー）が発生しました。"},
    {-501, u"セットアップ処理においてＣＤ －ＲＯＭ が無効です。"},
    {-504, u"サーバーがメンテナンス中です。"},
};
constexpr Row kStatus[] = {
    {0, u"正常に実行されました。"},
    {-201, u"NVInitが行なわれていません。"},
    {-203, u"NVOpenが行なわれていません。"},
    {-502, u"ダウンロードに失敗しました。（通信エラーやディスクエラーなど）"},
};
constexpr Row kRead[] = {
    {0, u"全ファイルの読み込みが終了しました。（ＥＯＦ ）"},
    {-1, u"ファイルが切り替わりました。"},
    {-3, u"ファイルダウンロード中"},
    {-201, u"NVInitが行なわれていません。"},
    {-202, u"前回のNVOpen/NVRTOpen/NVMVOpen に対してNVClose が呼ばれていません。（オープン中）"},
    {-203, u"NVOpenが行なわれていません。"},
    {-402, u"ダウンロードしたファイルサイズが異常です。"},
    {-403, u"ダウンロードしたファイル内容が異常です。"},
    {-502, u"ダウンロードに失敗しました。(通信エラーやディスクエラー)"},
    {-503, u"ファイルが見つかりません。"},
};
constexpr Row kClose[] = {
    {0, u"正常に実行されました。"},
};

// The comparisons are exact and case-sensitive, so "nvopen" or "JVOpen" falls through to the empty
// span.
std::span<const Row> rowsOf(QStringView operation)
{
    if (operation == u"NVInit")
        return kInit;
    if (operation == u"NVSetUIProperties")
        return kSetUIProperties;
    if (operation == u"NVOpen" || operation == u"NVRTOpen")
        return kOpen;
    if (operation == u"NVStatus")
        return kStatus;
    if (operation == u"NVRead")
        return kRead;
    if (operation == u"NVClose")
        return kClose;
    return {};
}

} // namespace

QString nvResultMessage(const QString &operation, int code)
{
    QString text;
    // Codes are unique within each table, so the `break` stops at the only possible match, and the
    // order of rows does not matter.
    for (const Row &row : rowsOf(operation)) {
        if (row.code == code) {
            // `fromUtf16` with a bare pointer reads up to the terminating null of the literal.
            text = QString::fromUtf16(row.sentence);
            break;
        }
    }
    // With no sentence, `text` stays empty. For example, ("NVClose", -1) finds no row in the
    // one-row close table and yields "(-1)".
    return text + u'(' + QString::number(code) + u')';
}

} // namespace quorvex
