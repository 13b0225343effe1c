/*
 * Turns race restriction codes into CP932 display text through lookup tables built on first use.
 * The regional reading splits the code into three one-byte sub-codes and looks each up in its own
 * table. It uses baneiTables when isBaneiVenue holds for the venue, and joins the three texts with
 * ASCII spaces. The national reading looks the whole three-byte code up in a table prebuilt from
 * kNationalKeys, where each text is padded with full-width spaces to 24 bytes.
 */
#include "codetables.h"

#include "codetables_p.h"
#include "cp932.h"

#include <QStringView>

namespace quorvex {
namespace {

using detail::CodeTable;
using detail::wideSpaces;

// Regional reading: three one-byte sub-codes, each with its own table; the
// heavy-horse venues use their own three tables.
struct RegionalTables {
    CodeTable first;
    CodeTable second;
    CodeTable third;
};

const RegionalTables &baneiTables()
{
    // The table is built on the first call and kept for the life of the program, like the other
    // tables here.
    static const RegionalTables tables{
        {{"A", u"決勝"}, {"B", u"勝入"}, {"C", u"選抜"}, {"D", u"混合"}, {"E", u"決勝混合"},
         {"F", u"勝入混合"}, {"G", u"選抜混合"}},
        {{"1", u"牡"}, {"2", u"牝"}, {"3", u"牡・セン"}, {"4", u"牡・牝"}},
        {{"A", u"釧路・根室管内産駒選抜"}, {"B", u"十勝管内産駒選抜"}, {"C", u"網走管内産駒選抜"},
         {"D", u"足寄町産駒選抜"}, {"E", u"幕別町産駒選抜"}, {"F", u"南北海道産駒選抜"},
         {"G", u"産駒特別競走選抜"}, {"H", u"芦毛馬選抜"}, {"I", u"栗毛馬選抜"},
         {"J", u"鹿毛馬選抜"}, {"K", u"青毛馬選抜"}, {"L", u"重馬体重馬選抜"},
         {"M", u"指定特別競走優勝馬"}, {"N", u"重賞特別競走優勝馬"}, {"O", u"馬齢選抜"},
         {"P", u"騎手指定選抜"}, {"Q", u"ファン投票選抜"}},
    };
    return tables;
}

const RegionalTables &regionalTables()
{
    static const RegionalTables tables{
        {{"M", u"九州産馬"}, {"N", u"(国際)"}, {"a", u"奨励馬・抽選馬"}, {"b", u"補助馬"},
         {"c", u"北海道産馬"}, {"d", u"東北産馬"}, {"e", u"千葉県産馬"}, {"f", u"熊本県産馬"},
         {"g", u"門別・平取産馬"}, {"h", u"浦賀・荻伏・様似産馬"}, {"i", u"新冠・静内・三石産馬"},
         {"j", u"青毛・青鹿毛・黒鹿毛"}, {"k", u"栗毛"}, {"l", u"栗毛・栃栗毛"}, {"m", u"芦毛"},
         {"n", u"白毛・芦毛"}, {"o", u"地元デビュー馬"}},
        {{"1", u"牡"}, {"2", u"牝"}, {"3", u"牡・セン"}, {"4", u"牡・牝"}, {"A", u"選抜牝馬"},
         {"B", u"選定牝馬"}},
        {{"1", u"(指定)"}, {"7", u"認定競走"}, {"8", u"指定競走"}, {"9", u"選定競走"},
         {"A", u"地方全国交流"}, {"B", u"北海道・東北交流"}, {"C", u"北海道・東北・北関東交流"},
         {"D", u"北海道・東北・南関東交流"}, {"E", u"北海道・東北・九州交流"},
         {"F", u"北海道・東北・北関東・南関東交流"}, {"G", u"北海道・東北・北関東・南関東・九州交流"},
         {"M", u"東北交流"}, {"N", u"東北・南関東交流"}, {"O", u"東北・九州交流"},
         {"P", u"東北・南関東・東海交流"}, {"Q", u"東北・北陸・東海交流"}, {"V", u"北関東交流"},
         {"W", u"北関東・南関東交流"}, {"X", u"南関東交流"}, {"Y", u"南関東・北陸・東海・近畿交流"},
         {"Z", u"南関東・北陸・東海・近畿・中国交流"},
         {"a", u"南関東・北陸・東海・近畿・中国・四国交流"}, {"e", u"北陸・東海交流"},
         {"f", u"北陸・近畿交流"}, {"g", u"北陸・中国交流"}, {"h", u"北陸・東海・近畿交流"},
         {"i", u"北陸・東海・近畿・中国交流"}, {"j", u"北陸・東海・近畿・中国・四国・九州交流"},
         {"m", u"東海・近畿交流"}, {"q", u"近畿・中国交流"}, {"r", u"近畿・四国交流"},
         {"s", u"近畿・中国・四国交流"}, {"v", u"中国交流"}, {"w", u"中国・四国交流"},
         {"y", u"四国・九州交流"}, {"z", u"九州交流"}},
    };
    return tables;
}

// Sub-code i (0-based) of the field, or an empty view when the field is short.
QByteArrayView subCode(QByteArrayView code, qsizetype i)
{
    // A code shorter than the index gives an empty view rather than a read past its end.
    return i < code.size() ? code.sliced(i, 1) : QByteArrayView();
}

// National reading: the text of every recognised key, padded to 24 bytes.
// Only these combinations occur; other keys are not built from the parts.
constexpr const char *kNationalKeys[] = {
    "001", "002", "003", "004", "020", "021", "023", "024", "030", "031", "033", "034",
    "040", "041", "043", "044", "A00", "A01", "A02", "A03", "A04", "A10", "A11", "A13",
    "A14", "A20", "A21", "A23", "A24", "A30", "A31", "A33", "A34", "A40", "A41", "B00",
    "B01", "B03", "B04", "C00", "C01", "C03", "C04", "D00", "D01", "D03", "E00", "E01",
    "E03", "F00", "F01", "F03", "F04", "G00", "G01", "G03", "H00", "H01", "I00", "I01",
    "I03", "J00", "J01", "K00", "K01", "K03", "L00", "L01", "L03", "M00", "M01", "M03",
    "M04", "N00", "N01", "N03", "N04", "N20", "N21", "N30", "N31", "N40", "N41",
};
constexpr int kNationalWidth = 24;

const CodeTable &nationalTable()
{
    // Each entry joins the texts of its three sub-codes: "A02" gives the 'A' text, nothing for
    // '0', a dot and the young-jockey text, while "002" gets no dot because nothing precedes it.
    static const CodeTable table = [] {
        const CodeTable first{
            {"A", u"(混合)"}, {"B", u"(父)"}, {"C", u"(市)"}, {"D", u"(抽)"}, {"E", u"[抽]"},
            {"F", u"(市)(抽)"}, {"G", u"(抽)関西配布馬"}, {"H", u"(抽)関東配布馬"},
            {"I", u"[抽]関西配布馬"}, {"J", u"[抽]関東配布馬"}, {"K", u"(市)(抽)関西配布馬"},
            {"L", u"(市)(抽)関東配布馬"}, {"M", u"九州産馬"}, {"N", u"(国際)"}};
        // Sub-codes with no entry give an empty text, so a '0' in any place adds nothing.
        const CodeTable second{{"1", u"牡"}, {"2", u"牝"}, {"3", u"牡・ｾﾝ"}, {"4", u"牡・牝"}};
        const CodeTable third{{"1", u"(指定)"}, {"2", u"若手騎手"}, {"3", u"[指定]"}, {"4", u"(特指)"}};
        const QByteArray dot = toCp932(u"・");
        CodeTable t{};
        for (const char *k : kNationalKeys) {
            const QByteArrayView key(k);
            // Every key in kNationalKeys is three bytes, so all three one-byte slices exist.
            QByteArray text = first.value(key.sliced(0, 1)) + second.value(key.sliced(1, 1));
            // The young-jockey condition is joined to what precedes it.
            if (key[2] == '2' && !text.isEmpty())
                text += dot;
            text += third.value(key.sliced(2, 1));
            // Every recognised text has an even number of bytes, at most 24,
            // so full-width spaces fill it exactly.
            text += wideSpaces((kNationalWidth - int(text.size())) / 2);
            // Only the listed keys are stored; any other code falls back to the padding in
            // nationalRestrictionName.
            t.insert(key, text);
        }
        return t;
    }();
    return table;
}

} // namespace

QByteArray regionalRestrictionName(QByteArrayView venueCode, QByteArrayView code)
{
    const RegionalTables &t = isBaneiVenue(venueCode) ? baneiTables() : regionalTables();
    // Both spaces are added unconditionally, so a code with an unlisted part keeps the separators:
    // "c1b" gives the 'c' and '1' texts, then an empty third text after the second space.
    return t.first.value(subCode(code, 0)) + ' ' + t.second.value(subCode(code, 1)) + ' '
         + t.third.value(subCode(code, 2));
}

QByteArray nationalRestrictionName(QByteArrayView code)
{
    // Twelve full-width spaces make 24 bytes, so an unlisted code keeps the same width as a listed
    // one.
    static const QByteArray fallback = wideSpaces(kNationalWidth / 2);
    return nationalTable().value(code, fallback);
}

} // namespace quorvex
