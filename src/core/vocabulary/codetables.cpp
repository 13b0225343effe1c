/*
 * Maps the fixed-width codes of race and runner records to their display texts, already encoded as
 * CP932 bytes. CodeTable compares a code as text by packing its length and up to three bytes into
 * one integer key, while NumberTable first reads the code as an integer. Both convert every text
 * once, when the function-local static table is first built. Each lookup function owns its tables
 * and its fallback, and raceConditionName builds its text for 1..99 instead of listing those
 * codes.
 */
#include "codetables.h"

#include "codetables_p.h"
#include "cp932.h"
#include "record.h"

#include <QStringView>

namespace quorvex {

namespace detail {

CodeTable::CodeTable(std::initializer_list<CodeText> entries)
{
    // Only converted texts are stored, so a lookup returns bytes without encoding anything again.
    m_texts.reserve(qsizetype(entries.size()));
    for (const CodeText &e : entries)
        insert(QByteArrayView(e.code), toCp932(QStringView(e.text)));
}

void CodeTable::insert(QByteArrayView code, const QByteArray &text)
{
    m_texts.insert(keyOf(code), text);
}

QByteArray CodeTable::value(QByteArrayView code, const QByteArray &fallback) const
{
    const auto it = m_texts.constFind(keyOf(code));
    return it == m_texts.cend() ? fallback : *it;
}

bool CodeTable::contains(QByteArrayView code) const
{
    return m_texts.contains(keyOf(code));
}

// Length in the top byte, the (up to three) code bytes below it; anything
// longer maps to 0, a key no table holds.
quint32 CodeTable::keyOf(QByteArrayView code)
{
    if (code.isEmpty() || code.size() > 3)
        return 0;
    // The length in the top byte keeps "1" and "01" apart: "1" gives 1 there with '1' below it,
    // while "01" gives 2 with '0' and '1' below.
    quint32 key = quint32(code.size()) << 24;
    for (qsizetype i = 0; i < code.size(); ++i)
        key |= quint32(quint8(code[i])) << (8 * (2 - i));
    return key;
}

QByteArray wideSpaces(int count)
{
    QByteArray out;
    // Each space is two bytes, so count spaces take 2 × count bytes, the width the fixed-width
    // fallbacks rely on.
    out.reserve(2 * count);
    for (int i = 0; i < count; ++i)
        out.append("\x81\x40", 2);
    return out;
}

} // namespace detail

namespace {

using detail::CodeTable;
using detail::wideSpaces;

struct NumberEntry {
    int number;
    const char16_t *text;
};

// A table keyed by the integer reading of the code.
class NumberTable final
{
public:
    NumberTable(std::initializer_list<NumberEntry> entries)
    {
        for (const NumberEntry &e : entries)
            m_texts.insert(e.number, toCp932(QStringView(e.text)));
    }
    // A code that reads as an unlisted number gives an empty text, since QHash::value returns a
    // default-constructed value; a code that reads as 0 finds the entry for 0 where one exists, as
    // in weekdayName.
    QByteArray value(QByteArrayView code) const { return m_texts.value(toInt(code)); }

private:
    QHash<int, QByteArray> m_texts;
};

} // namespace

QByteArray raceTypeName(QByteArrayView code)
{
    static const CodeTable table{
        {"01", u"混合２歳"}, {"02", u"混合３歳"}, {"03", u"混合４歳"}, {"04", u"混合３上"},
        {"05", u"混合４上"}, {"06", u"混合５上"}, {"07", u"混２・３"}, {"08", u"混３・４"},
        {"09", u"混合一般"}, {"11", u"サラ２歳"}, {"12", u"サラ３歳"}, {"13", u"サラ３上"},
        {"14", u"サラ４上"}, {"18", u"障害３上"}, {"19", u"障害４上"}, {"21", u"アラ２歳"},
        {"22", u"アラ３歳"}, {"23", u"アラ３上"}, {"24", u"アラ４上"}, {"43", u"サラ４歳"},
        {"46", u"サラ５上"}, {"47", u"サ２・３"}, {"48", u"サ３・４"}, {"49", u"サラ一般"},
    };
    // Four two-byte spaces fill eight bytes, the width of the four full-width characters in each
    // listed name.
    static const QByteArray fallback = wideSpaces(4);
    return table.value(code, fallback);
}

QByteArray gradeName(QByteArrayView code)
{
    static const CodeTable table{
        {"A", u"G1   "}, {"B", u"G2   "}, {"C", u"G3   "}, {"D", u"重賞 "},
        {"E", u"特別 "}, {"F", u"JG1  "}, {"G", u"JG2  "}, {"H", u"JG3  "},
    };
    // Two two-byte spaces and one blank make five bytes, the width of every grade text above.
    static const QByteArray fallback = wideSpaces(2) + ' ';
    return table.value(code, fallback);
}

QByteArray weightKindName(QByteArrayView code)
{
    static const CodeTable table{
        {"1", u"ﾊﾝﾃﾞ"}, {"2", u"別定"}, {"3", u"馬齢"}, {"4", u"定量"},
        {"6", u"騎手ﾊﾝﾃﾞ"}, {"7", u"賞金ﾊﾝﾃﾞ"}, {"8", u"規定"}, {"9", u"見込"},
    };
    return table.value(code);
}

QByteArray weekdayName(QByteArrayView code)
{
    static const NumberTable table{
        {0, u"　"}, {1, u"土"}, {2, u"日"}, {3, u"祝"}, {4, u"月"},
        {5, u"火"}, {6, u"水"}, {7, u"木"}, {8, u"金"},
    };
    return table.value(code);
}

QByteArray trackName(QByteArrayView code)
{
    static const NumberTable table{
        {10, u"芝 直線"}, {11, u"芝 左回り"}, {12, u"芝 左回り 外回り"},
        {13, u"芝 左回り 内→外回り"}, {14, u"芝 左回り 外→内回り"}, {15, u"芝 左回り 内２周"},
        {16, u"芝 左回り 外２周"}, {17, u"芝 右回り"}, {18, u"芝 右回り 外回り"},
        {19, u"芝 右回り 内→外回り"}, {20, u"芝 右回り 外→内回り"}, {21, u"芝 右回り 内２周"},
        {22, u"芝 右回り 外２周"}, {23, u"ﾀﾞｰﾄ 左回り"}, {24, u"ﾀﾞｰﾄ 右回り"},
        {25, u"ﾀﾞｰﾄ 左回り 内回り"}, {26, u"ﾀﾞｰﾄ 右回り 外回り"}, {27, u"ｻﾝﾄﾞ 左回り"},
        {28, u"ｻﾝﾄﾞ 右回り"}, {29, u"ﾀﾞｰﾄ 直線"}, {51, u"障害 芝　襷"},
        {52, u"障害 芝→ﾀﾞｰﾄ"}, {53, u"障害 芝　左"}, {54, u"障害 芝"},
        {55, u"障害 芝 外回り"}, {56, u"障害 芝 外→内回り"}, {57, u"障害 芝 内→外回り"},
        {58, u"障害 内２周"}, {59, u"障害 外２周"}, {90, u"ばんえい障害"},
    };
    return table.value(code);
}

QByteArray weatherName(QByteArrayView code)
{
    static const CodeTable table{
        {"1", u"晴"}, {"2", u"曇"}, {"3", u"雨"}, {"4", u"小雨"}, {"5", u"雪"}, {"6", u"小雪"},
    };
    return table.value(code);
}

QByteArray goingName(QByteArrayView code, GoingForm form)
{
    // The three forms share their codes and differ only in the surface prefix.
    static const CodeTable plain{{"1", u"良"}, {"2", u"稍重"}, {"3", u"重"}, {"4", u"不良"}};
    static const CodeTable turf{{"1", u"芝:良"}, {"2", u"芝:稍重"}, {"3", u"芝:重"}, {"4", u"芝:不良"}};
    static const CodeTable dirt{{"1", u"ダ:良"}, {"2", u"ダ:稍重"}, {"3", u"ダ:重"}, {"4", u"ダ:不良"}};
    switch (form) {
    case GoingForm::Turf: return turf.value(code);
    case GoingForm::Dirt: return dirt.value(code);
    // Plain breaks out to the shared return below, so both it and any unlisted form value read the
    // plain table.
    case GoingForm::Plain: break;
    }
    return plain.value(code);
}

QByteArray sexName(QByteArrayView code)
{
    static const CodeTable table{{"1", u"牡"}, {"2", u"牝"}, {"3", u"ｾﾝ"}};
    return table.value(code);
}

QByteArray blinkerName(QByteArrayView code)
{
    static const CodeTable table{{"1", u"ﾌﾞﾘﾝ"}};
    // An unlisted code yields a single blank, so the column keeps its width.
    return table.value(code, QByteArrayLiteral(" "));
}

QByteArray printRaceTypeName(QByteArrayView code)
{
    static const CodeTable table{
        {"11", u"ｻﾗ系2歳        "}, {"12", u"ｻﾗ系3歳        "}, {"13", u"ｻﾗ系3歳以上    "},
        {"14", u"ｻﾗ系4歳以上    "}, {"18", u"ｻﾗ系障害3歳以上"}, {"19", u"ｻﾗ系障害4歳以上"},
        {"21", u"ｱﾗ系2歳        "}, {"22", u"ｱﾗ系3歳        "}, {"23", u"ｱﾗ系3歳以上    "},
        {"24", u"ｱﾗ系4歳以上    "},
    };
    return table.value(code);
}

QByteArray raceConditionName(QByteArrayView code)
{
    static const NumberTable table{
        {100, u"1億下"}, {701, u"新馬"}, {702, u"未出走"}, {703, u"未勝利"}, {999, u"オープン"},
    };
    // Converted once, so each call only appends these bytes.
    static const QByteArray below = toCp932(u"万下");
    const int value = toInt(code);
    // Checked before the table, so 1..99 never reach it: 5 becomes 500, printed " 500", then the
    // suffix. Values of 100 and above fall through to the listed codes.
    if (value >= 1 && value <= 99)
        return QByteArray::number(value * 100).rightJustified(4, ' ') + below;
    return table.value(code);
}

} // namespace quorvex
