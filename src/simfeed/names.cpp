/*
 * Makes up the display text of a simulated meeting: horse names, short person names, owners, silks
 * colours, race names and condition names. Each one picks entries from fixed lists through the
 * caller's Rng, so the number and order of draws decide every later value, and adding a draw or
 * changing a list shifts all output that follows from the same seed. horseName alone carries state
 * across calls, through the caller's set of names already taken, which keeps horse names unique.
 */
#include "names.h"

#include "rng.h"

#include <QStringList>

namespace quorvex::sim {

namespace {

// Draws an index from 0 to the list size less one, so the list must not be empty.
QString pick(Rng &rng, const QStringList &list)
{
    return list.at(rng.between(0, int(list.size()) - 1));
}

// Katakana words used whole in horse names and in firm names of owners.
const QStringList &nameParts()
{
    static const QStringList parts = {
        QStringLiteral("サクラ"), QStringLiteral("ゴールド"), QStringLiteral("スター"),
        QStringLiteral("ハヤテ"), QStringLiteral("ミラクル"), QStringLiteral("ドリーム"),
        QStringLiteral("シルバー"), QStringLiteral("ブラック"), QStringLiteral("ホワイト"),
        QStringLiteral("キング"), QStringLiteral("クイーン"), QStringLiteral("プリンス"),
        QStringLiteral("ライト"), QStringLiteral("ムーン"), QStringLiteral("サン"),
        QStringLiteral("ウインド"), QStringLiteral("ファイア"), QStringLiteral("フラワー"),
        QStringLiteral("ロード"), QStringLiteral("ビクトリー"), QStringLiteral("ハート"),
        QStringLiteral("ソング"), QStringLiteral("ダンサー"), QStringLiteral("ルビー"),
        QStringLiteral("パール"), QStringLiteral("エース"), QStringLiteral("ブレイブ"),
        QStringLiteral("マリン"), QStringLiteral("ノース"), QStringLiteral("サウス"),
        QStringLiteral("カゼ"), QStringLiteral("ユメ"), QStringLiteral("ホシ"),
        QStringLiteral("ヒカリ"), QStringLiteral("ミライ"), QStringLiteral("ソラ"),
    };
    return parts;
}

// Single kana and a few two-character sounds for invented names; ン and ー get special handling in
// horseName.
const QStringList &syllables()
{
    static const QStringList list = {
        QStringLiteral("ア"), QStringLiteral("イ"), QStringLiteral("カ"), QStringLiteral("キ"),
        QStringLiteral("ク"), QStringLiteral("コ"), QStringLiteral("サ"), QStringLiteral("シ"),
        QStringLiteral("ス"), QStringLiteral("タ"), QStringLiteral("チ"), QStringLiteral("ト"),
        QStringLiteral("ナ"), QStringLiteral("ニ"), QStringLiteral("ノ"), QStringLiteral("ハ"),
        QStringLiteral("ヒ"), QStringLiteral("フ"), QStringLiteral("マ"), QStringLiteral("ミ"),
        QStringLiteral("ム"), QStringLiteral("ラ"), QStringLiteral("リ"), QStringLiteral("ル"),
        QStringLiteral("レ"), QStringLiteral("ロ"), QStringLiteral("ガ"), QStringLiteral("ジ"),
        QStringLiteral("ズ"), QStringLiteral("ダ"), QStringLiteral("ド"), QStringLiteral("バ"),
        QStringLiteral("ビ"), QStringLiteral("ボ"), QStringLiteral("パ"), QStringLiteral("ン"),
        QStringLiteral("ー"), QStringLiteral("ティ"), QStringLiteral("ファ"), QStringLiteral("ジョ"),
    };
    return list;
}

} // namespace

// Style 0 joins two words, style 1 a word and two to four syllables, style 2 syllables alone. The
// loop ends only when the name is newly inserted into taken, so the returned name is always
// recorded there.
QString horseName(Rng &rng, std::set<QString> &taken)
{
    for (int attempt = 0;; ++attempt) {
        QString name;
        const int style = rng.between(0, 2);
        if (style == 0) {
            name = pick(rng, nameParts()) + pick(rng, nameParts());
        } else {
            name = style == 1 ? pick(rng, nameParts()) : QString();
            const int count = rng.between(2, 4);
            for (int i = 0; i < count; ++i) {
                QString s = pick(rng, syllables());
                // A name neither starts with "ン" or "ー" nor repeats "ー".
                if ((name.isEmpty() || name.endsWith(QStringLiteral("ー")))
                    && (s == QStringLiteral("ン") || s == QStringLiteral("ー")))
                    s = QStringLiteral("ル");
                name += s;
            }
        }
        // Length counts UTF-16 units; two four-character words give 8 and pass. A rejected try
        // still counts as an attempt.
        if (name.size() < 2 || name.size() > 9)
            continue;
        // After 50 attempts one extra kana, stepping from ア by attempt % 40 code points, is
        // appended so repeated clashes can still end; this skips the length check above.
        if (attempt > 50)
            name += QString(QChar(u'ア' + (attempt % 40)));
        if (taken.insert(name).second)
            return name;
    }
}

QString personShortName(Rng &rng)
{
    static const QStringList family = {
        QStringLiteral("佐藤"), QStringLiteral("鈴木"), QStringLiteral("高橋"),
        QStringLiteral("田中"), QStringLiteral("渡辺"), QStringLiteral("伊藤"),
        QStringLiteral("山本"), QStringLiteral("中村"), QStringLiteral("小林"),
        QStringLiteral("加藤"), QStringLiteral("吉田"), QStringLiteral("山田"),
        QStringLiteral("松本"), QStringLiteral("井上"), QStringLiteral("木村"),
        QStringLiteral("清水"), QStringLiteral("森"), QStringLiteral("池田"),
        QStringLiteral("橋本"), QStringLiteral("石川"), QStringLiteral("前田"),
        QStringLiteral("岡田"), QStringLiteral("藤田"), QStringLiteral("原"),
    };
    static const QStringList given = {
        QStringLiteral("一"), QStringLiteral("健"), QStringLiteral("誠"), QStringLiteral("翔"),
        QStringLiteral("大輔"), QStringLiteral("和也"), QStringLiteral("拓"), QStringLiteral("亮"),
        QStringLiteral("勇"), QStringLiteral("修"), QStringLiteral("恵"), QStringLiteral("茂"),
        QStringLiteral("正"), QStringLiteral("隆"), QStringLiteral("智"), QStringLiteral("悠"),
    };
    QString name = pick(rng, family) + pick(rng, given);
    // With the lists as they stand, family and given names are one or two characters each, so the
    // sum is at most four and left(4) only cuts if longer entries are added.
    return name.left(4);
}

QString ownerName(Rng &rng)
{
    // Three owners in ten are firms, a firm mark plus a name word plus ファーム; the rest are a
    // person's name plus one suffix character.
    if (rng.chance(0.3)) {
        static const QStringList firms = {
            QStringLiteral("（有）"), QStringLiteral("（株）"), QStringLiteral("（合）"),
        };
        return pick(rng, firms) + pick(rng, nameParts()) + QStringLiteral("ファーム");
    }
    return personShortName(rng) + pick(rng, {QStringLiteral("夫"), QStringLiteral("男"),
                                             QStringLiteral("子"), QStringLiteral("雄")});
}

QString colours(Rng &rng)
{
    static const QStringList base = {
        QStringLiteral("青"), QStringLiteral("赤"), QStringLiteral("黄"), QStringLiteral("緑"),
        QStringLiteral("白"), QStringLiteral("黒"), QStringLiteral("紫"), QStringLiteral("桃"),
    };
    static const QStringList pattern = {
        QStringLiteral("星散らし"), QStringLiteral("縦縞"), QStringLiteral("山形一本輪"),
        QStringLiteral("襷"), QStringLiteral("菱山形"), QStringLiteral("元禄"),
    };
    // Body colour, then a second colour with a pattern, then the sleeve colour, separated by
    // full-width commas.
    return pick(rng, base) + QStringLiteral("，") + pick(rng, base) + pick(rng, pattern)
        + QStringLiteral("，袖") + pick(rng, base);
}

QString raceName(Rng &rng)
{
    static const QStringList words = {
        QStringLiteral("あじさい"), QStringLiteral("はなしょうぶ"), QStringLiteral("若葉"),
        QStringLiteral("新緑"), QStringLiteral("ほたる"), QStringLiteral("天の川"),
        QStringLiteral("すずらん"), QStringLiteral("夕凪"), QStringLiteral("朝霧"),
        QStringLiteral("さくら"), QStringLiteral("もみじ"), QStringLiteral("初雪"),
        QStringLiteral("銀河"), QStringLiteral("潮風"), QStringLiteral("若駒"),
    };
    static const QStringList kinds = {
        QStringLiteral("特別"), QStringLiteral("賞"), QStringLiteral("杯"),
        QStringLiteral("スプリント"), QStringLiteral("カップ"),
    };
    // Fifteen words by five kinds give 75 names, so races can share a name.
    return pick(rng, words) + pick(rng, kinds);
}

QString conditionName(Rng &rng, int raceType, bool banei)
{
    static const QStringList groups = {
        QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"),
    };
    if (banei) {
        static const QStringList classes = {
            QStringLiteral("Ａ１"), QStringLiteral("Ａ２"), QStringLiteral("Ｂ１"),
            QStringLiteral("Ｂ２"), QStringLiteral("Ｃ１"), QStringLiteral("Ｃ２"),
            QStringLiteral("オープン"),
        };
        // 0xFF10 is the full-width digit zero, so adding 1 to 3 gives full-width 1 to 3.
        return pick(rng, classes) + QStringLiteral("－") + QChar(0xFF10 + rng.between(1, 3));
    }
    // raceType 11 and 12 get their own wording; any other type draws a class and a group.
    if (raceType == 11)
        return rng.chance(0.5) ? QStringLiteral("２歳新馬") : QStringLiteral("２歳");
    if (raceType == 12)
        return QStringLiteral("３歳") + pick(rng, {QStringLiteral("Ａ"), QStringLiteral("Ｂ"),
                                                   QStringLiteral("Ｃ")});
    static const QStringList classes = {
        QStringLiteral("Ａ１"), QStringLiteral("Ａ２"), QStringLiteral("Ｂ１"),
        QStringLiteral("Ｂ２"), QStringLiteral("Ｂ３"), QStringLiteral("Ｃ１"),
        QStringLiteral("Ｃ２"), QStringLiteral("Ｃ３"),
    };
    // Eight classes and four groups, with the group inside full-width brackets.
    return pick(rng, classes) + QStringLiteral("（") + pick(rng, groups) + QStringLiteral("）");
}

} // namespace quorvex::sim
