/*
 * Tests the vocabulary code lookups: venue names in screen and padded widths, regional and
 * national restriction labels, and the single-field lookups, all compared as CP932 bytes. Each
 * data-driven slot pairs a `_data` row table with a slot that fetches the columns and checks one
 * call. The exhaustive slots walk every code built from a fixed alphabet. They pin the output
 * widths and the exact number of codes that are recognised. Expected texts are written as Unicode
 * and converted with toCp932, so the results here also depend on that codec's mapping.
 */
#include "vocabulary/codetables.h"
#include "vocabulary/cp932.h"

#include <QTest>

#include <functional>

using namespace quorvex;

class TestCodeTables final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void venues_data();
    void venues();
    void venueWidthsForEveryCode();
    void regionalRestriction_data();
    void regionalRestriction();
    void nationalRestriction_data();
    void nationalRestriction();
    void nationalRestrictionRecognisesExactlyItsKeys();
    void lookups_data();
    void lookups();
};

namespace {

// Returns count copies of the two bytes that the codec test pairs with the full-width space, which
// is the filler the lookups give for unknown codes; wide(12) is 24 bytes.
QByteArray wide(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += QByteArray("\x81\x40");
    return out;
}

// Lets expected names be written as Unicode in the row tables and compared as the CP932 bytes the
// lookups return.
QByteArray sjis(const QString &text)
{
    return toCp932(text);
}

} // namespace

void TestCodeTables::venues_data()
{
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QByteArray>("padded");
    // A two-character name is 4 bytes, so the padded form adds two half-width spaces to reach 6
    // bytes.
    QTest::newRow("Oi") << QByteArray("44") << QStringLiteral("大井") << sjis(QStringLiteral("大井  "));
    // With three characters, the screen form keeps only the first two (4 bytes) and the padded
    // form keeps all three (6 bytes), with no spaces.
    QTest::newRow("three-character name") << QByteArray("48") << QStringLiteral("名古")
                                          << sjis(QStringLiteral("名古屋"));
    QTest::newRow("Utsunomiya") << QByteArray("40") << QStringLiteral("宇都") << sjis(QStringLiteral("宇都宮"));
    QTest::newRow("heavy-horse") << QByteArray("83") << QStringLiteral("帯ば") << sjis(QStringLiteral("帯広ば"));
    QTest::newRow("Kawasaki") << QByteArray("45") << QStringLiteral("川崎") << sjis(QStringLiteral("川崎  "));
    QTest::newRow("Chukyo 61") << QByteArray("61") << QStringLiteral("中京") << sjis(QStringLiteral("中京  "));
    QTest::newRow("overseas") << QByteArray("A4") << QStringLiteral("アメ") << sjis(QStringLiteral("アメ  "));
    QTest::newRow("Macau") << QByteArray("M2") << QStringLiteral("澳門") << sjis(QStringLiteral("澳門  "));
    // Unknown codes give half-width blanks: four on screen and six padded, not the full-width
    // filler.
    QTest::newRow("reserved") << QByteArray("F4") << QStringLiteral("    ") << QByteArray(6, ' ');
    QTest::newRow("unlisted") << QByteArray("99") << QStringLiteral("    ") << QByteArray(6, ' ');
    // The code is matched as text, so "4" does not match any two-character code the way the number
    // 4 might.
    QTest::newRow("compared as text") << QByteArray("4") << QStringLiteral("    ") << QByteArray(6, ' ');
    // The match is case-sensitive, so "a4" does not find the "A4" entry.
    QTest::newRow("lower case") << QByteArray("a4") << QStringLiteral("    ") << QByteArray(6, ' ');
    QTest::newRow("empty") << QByteArray() << QStringLiteral("    ") << QByteArray(6, ' ');
}

void TestCodeTables::venues()
{
    QFETCH(QByteArray, code);
    QFETCH(QString, screen);
    QFETCH(QByteArray, padded);
    // venueText and the default venueName must give the same name, once as a QString and once as
    // CP932 bytes.
    QCOMPARE(venueText(code), screen);
    QCOMPARE(venueName(code), sjis(screen));
    QCOMPARE(venueName(code, VenueForm::Padded), padded);
}

// Whatever the code, the screen name takes four bytes and the padded name six,
// so the race header's columns never shift.
void TestCodeTables::venueWidthsForEveryCode()
{
    // The alphabet is 10 digits, 26 capitals and a space, 37 characters in all, so the loops try
    // 37 × 37 = 1369 codes.
    const QByteArray chars("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ ");
    int listed = 0;
    for (const char a : chars) {
        for (const char b : chars) {
            const char code[2] = {a, b};
            const QByteArray screen = venueName(QByteArrayView(code, 2));
            const QByteArray padded = venueName(QByteArrayView(code, 2), VenueForm::Padded);
            QCOMPARE(screen.size(), 4);
            QCOMPARE(padded.size(), 6);
            QVERIFY(!screen.contains('?'));
            // Any code whose screen name is not the four-blank result counts as listed.
            if (screen != "    ")
                ++listed;
        }
    }
    // Exactly 106 codes in this alphabet must be listed, so adding or dropping a table entry fails
    // here even when its width is right.
    QCOMPARE(listed, 47 + 59);
}

void TestCodeTables::regionalRestriction_data()
{
    QTest::addColumn<QByteArray>("venue");
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QString>("label");
    // Adds one row from plain C strings, so that each row below fits on a line.
    const auto row = [](const char *name, const char *venue, const char *code, const QString &label) {
        QTest::newRow(name) << QByteArray(venue) << QByteArray(code) << label;
    };
    // The three code bytes are looked up one at a time and their texts joined, so this label is
    // the concatenation of the texts for 'N', '1' and 'A' at venue 44.
    row("each byte alone", "44", "N1A", QStringLiteral("(国際) 牡 地方全国交流"));
    row("heavy-horse tables", "83", "A2B", QStringLiteral("決勝 牝 十勝管内産駒選抜"));
    // Venue 83 uses its own tables, where 'N' in first place gives no text, while '1' and 'A'
    // still add theirs.
    row("N unknown to heavy-horse", "83", "N1A", QStringLiteral(" 牡 釧路・根室管内産駒選抜"));
    // Three blanks give two spaces, not an empty label.
    row("all blank", "44", "   ", QStringLiteral("  "));
    // Lower-case 'a' and 'z' are looked up as themselves and are not folded to capitals.
    row("letter case matters", "30", "aAz", QStringLiteral("奨励馬・抽選馬 選抜牝馬 九州交流"));
    row("A second is regional only", "81", "EA ", QStringLiteral("決勝混合  "));
    // 'E' in first place is known only to the venue-83 table, so at venue 44 it adds nothing and
    // the label starts with the text for '3'.
    row("heavy-horse first unknown elsewhere", "44", "E3Q",
        QStringLiteral(" 牡・セン 東北・北陸・東海交流"));
    row("third only", "35", "  1", QStringLiteral("  (指定)"));
    // A one-byte code is accepted and still yields a label.
    row("short field", "44", "M", QStringLiteral("九州産馬  "));
}

void TestCodeTables::regionalRestriction()
{
    QFETCH(QByteArray, venue);
    QFETCH(QByteArray, code);
    QFETCH(QString, label);
    // The venue picks the tables, and the expected label goes through sjis before it is compared.
    QCOMPARE(regionalRestrictionName(venue, code), sjis(label));
}

void TestCodeTables::nationalRestriction_data()
{
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QByteArray>("text");
    // The national label is always 24 bytes, with full-width spaces added after the text: here 16
    // bytes of text plus wide(4) (8 bytes) make 24.
    QTest::newRow("young jockeys after text") << QByteArray("A02")
                                             << sjis(QStringLiteral("(混合)・若手騎手")) + wide(4);
    QTest::newRow("young jockeys alone") << QByteArray("002") << sjis(QStringLiteral("若手騎手")) + wide(8);
    // Half-width katakana take one byte each, so "牡・ｾﾝ" is 2+2+1+1 = 6 bytes and needs wide(9) (18
    // bytes) to reach 24.
    QTest::newRow("half-width katakana") << QByteArray("030") << sjis(QStringLiteral("牡・ｾﾝ")) + wide(9);
    // This text is 4+4+10+6 = 24 bytes, so no filler is added.
    QTest::newRow("fills 24 bytes") << QByteArray("L01") << sjis(QStringLiteral("(市)(抽)関東配布馬(指定)"));
    QTest::newRow("international") << QByteArray("N41") << sjis(QStringLiteral("(国際)牡・牝(指定)")) + wide(3);
    // An unknown key gives wide(12): 24 bytes of full-width spaces.
    QTest::newRow("not a key") << QByteArray("999") << wide(12);
    // 'A' and '2' each appear in known keys, but the lookup is by the whole three-byte key, so
    // "A12" is unknown.
    QTest::newRow("parts known, key not") << QByteArray("A12") << wide(12);
    QTest::newRow("plain") << QByteArray("000") << wide(12);
    QTest::newRow("lower case") << QByteArray("a02") << wide(12);
    QTest::newRow("blank") << QByteArray("   ") << wide(12);
}

void TestCodeTables::nationalRestriction()
{
    QFETCH(QByteArray, code);
    QFETCH(QByteArray, text);
    QCOMPARE(nationalRestrictionName(code), text);
}

void TestCodeTables::nationalRestrictionRecognisesExactlyItsKeys()
{
    // 26 characters give 26³ = 17576 codes, and each one must come back as exactly 24 bytes.
    const QByteArray chars("0123456789ABCDEFGHIJKLMNO ");
    const QByteArray unknown = wide(12);
    int recognised = 0;
    for (const char a : chars) {
        for (const char b : chars) {
            for (const char c : chars) {
                const char code[3] = {a, b, c};
                const QByteArray text = nationalRestrictionName(QByteArrayView(code, 3));
                QCOMPARE(text.size(), 24);
                if (text != unknown)
                    ++recognised;
            }
        }
    }
    // Exactly 83 keys give something other than the blank filler, so the table cannot gain or lose
    // keys without this count changing.
    QCOMPARE(recognised, 83);
}

void TestCodeTables::lookups_data()
{
    using Lookup = std::function<QByteArray(QByteArrayView)>;
    QTest::addColumn<Lookup>("lookup");
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QByteArray>("text");
    // Each lookup, including the goingName overloads with their form bound, is wrapped in one
    // std::function type so that a single slot can check them all.
    const Lookup raceType = [](QByteArrayView c) { return raceTypeName(c); };
    const Lookup grade = [](QByteArrayView c) { return gradeName(c); };
    const Lookup weight = [](QByteArrayView c) { return weightKindName(c); };
    const Lookup weekday = [](QByteArrayView c) { return weekdayName(c); };
    const Lookup track = [](QByteArrayView c) { return trackName(c); };
    const Lookup weather = [](QByteArrayView c) { return weatherName(c); };
    const Lookup going = [](QByteArrayView c) { return goingName(c); };
    const Lookup turf = [](QByteArrayView c) { return goingName(c, GoingForm::Turf); };
    const Lookup dirt = [](QByteArrayView c) { return goingName(c, GoingForm::Dirt); };
    const Lookup sex = [](QByteArrayView c) { return sexName(c); };
    const Lookup blinker = [](QByteArrayView c) { return blinkerName(c); };
    const Lookup printType = [](QByteArrayView c) { return printRaceTypeName(c); };
    const Lookup condition = [](QByteArrayView c) { return raceConditionName(c); };
    const auto row = [](const char *name, const Lookup &f, const char *code, const QByteArray &text) {
        QTest::newRow(name) << f << QByteArray(code) << text;
    };
    const auto s = [](const QString &t) { return toCp932(t); };

    row("race type", raceType, "11", s(QStringLiteral("サラ２歳")));
    row("race type mixed", raceType, "07", s(QStringLiteral("混２・３")));
    row("race type last", raceType, "49", s(QStringLiteral("サラ一般")));
    // "7" is not read as "07", because race-type codes are matched as text.
    row("race type compared as text", raceType, "7", wide(4));
    row("race type unlisted", raceType, "99", wide(4));
    // Grade texts fill 5 bytes: "G1" plus three spaces, "重賞" (4 bytes) plus one space, and two
    // full-width spaces plus one space for an unknown code.
    row("grade G1", grade, "A", "G1   ");
    row("grade kanji", grade, "D", s(QStringLiteral("重賞")) + ' ');
    row("grade JG3", grade, "H", "JG3  ");
    row("grade unlisted", grade, " ", wide(2) + ' ');
    row("weight handicap", weight, "1", s(QStringLiteral("ﾊﾝﾃﾞ")));
    row("weight jockey handicap", weight, "6", s(QStringLiteral("騎手ﾊﾝﾃﾞ")));
    // Unlike the grade and race-type lookups, unknown weight codes give an empty result rather
    // than filler.
    row("weight unlisted", weight, "5", "");
    // The weekday code is read as a number. 0, and also text that is not a number such as "x",
    // give one full-width space, while 9 and -1 are out of range and give nothing.
    row("weekday 0", weekday, "0", wide(1));
    row("weekday Saturday", weekday, "1", s(QStringLiteral("土")));
    row("weekday Friday", weekday, "8", s(QStringLiteral("金")));
    // "03" is parsed as the number 3, so leading zeros do not matter here.
    row("weekday read as number", weekday, "03", s(QStringLiteral("祝")));
    row("weekday 9", weekday, "9", "");
    row("weekday negative", weekday, "-1", "");
    row("weekday not a number", weekday, "x", wide(1));
    row("track 25", track, "25", s(QStringLiteral("ﾀﾞｰﾄ 左回り 内回り")));
    // A full-width space inside a track name is part of the text and is kept.
    row("track full-width space", track, "51", s(QStringLiteral("障害 芝　襷")));
    row("track heavy-horse", track, "90", s(QStringLiteral("ばんえい障害")));
    row("track unlisted", track, "30", "");
    row("track blank", track, "  ", "");
    row("weather", weather, "4", s(QStringLiteral("小雨")));
    row("weather unlisted", weather, "7", "");
    row("going plain", going, "2", s(QStringLiteral("稍重")));
    row("going turf", turf, "4", s(QStringLiteral("芝:不良")));
    row("going dirt", dirt, "1", s(QStringLiteral("ダ:良")));
    row("going unlisted", dirt, "0", "");
    row("sex gelding", sex, "3", s(QStringLiteral("ｾﾝ")));
    row("sex unlisted", sex, "0", "");
    row("blinker", blinker, "1", s(QStringLiteral("ﾌﾞﾘﾝ")));
    // "No blinker" and a blank code both give one half-width space, not an empty result.
    row("no blinker", blinker, "0", " ");
    row("blinker blank", blinker, " ", " ");
    // Print race-type texts are padded with half-width spaces to 15 bytes: "ｻﾗ系2歳" is 7 bytes plus
    // 8 spaces.
    row("print type short", printType, "11", s(QStringLiteral("ｻﾗ系2歳")) + QByteArray(8, ' '));
    row("print type mid", printType, "24", s(QStringLiteral("ｱﾗ系4歳以上")) + QByteArray(4, ' '));
    row("print type full", printType, "18", s(QStringLiteral("ｻﾗ系障害3歳以上")));
    row("print type unlisted", printType, "01", "");
    // Codes 1 to 99 give the code times 100, right-aligned in four characters before "万下": 5 gives
    // " 500" and 99 gives "9900". Code 100 has its own text, and 0 and 101 give nothing.
    row("condition 5", condition, "005", s(QStringLiteral(" 500万下")));
    row("condition 10", condition, "010", s(QStringLiteral("1000万下")));
    row("condition 99", condition, "099", s(QStringLiteral("9900万下")));
    row("condition 100", condition, "100", s(QStringLiteral("1億下")));
    row("condition newcomer", condition, "701", s(QStringLiteral("新馬")));
    row("condition unraced", condition, "702", s(QStringLiteral("未出走")));
    row("condition maiden", condition, "703", s(QStringLiteral("未勝利")));
    row("condition open", condition, "999", s(QStringLiteral("オープン")));
    row("condition none", condition, "000", "");
    row("condition unlisted", condition, "101", "");
}

void TestCodeTables::lookups()
{
    using Lookup = std::function<QByteArray(QByteArrayView)>;
    QFETCH(Lookup, lookup);
    QFETCH(QByteArray, code);
    QFETCH(QByteArray, text);
    // Every lookup row is checked the same way: the bound function applied to the code must equal
    // the expected bytes exactly.
    QCOMPARE(lookup(code), text);
}

QTEST_GUILESS_MAIN(TestCodeTables)
#include "tst_codetables.moc"
