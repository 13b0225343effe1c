/*
 * Checks the race card model: the odds and rank marks, carried-weight text, each runner's row of
 * cells, bracket colours, a bet-type block in detail, column widths and heading cells, and the
 * tab-separated tables exported from the card and the odds model. runnerRecord builds a runner
 * record in which only the bracket, horse number, weight, popularity and finish vary. raceCardRow
 * and buildRaceCard take that record together with a selected and a latest OddsSide. The tests
 * fill only the OddsSide arrays that a case needs and leave the rest at their defaults.
 */
#include "presentation/modelviews.h"
#include "presentation/racecard.h"
#include "support/recordbuilder.h"

#include <QTest>

using namespace quorvex;
using quorvex::testing::RecordBuilder;

namespace {

// The race key, name, sex, age, trainer, blinkers and jockey are fixed. The name contains a wide
// space, which the card removes.
QByteArray runnerRecord(const char *bracket, const char *horse, const char *weight,
                        const char *popularity = "00", const char *finish = "00")
{
    return RecordBuilder::runner()
        .raceKey("2015060544010111")
        .at(28, bracket)
        .at(29, horse)
        .text(41, QStringLiteral("テスト　ホース"))
        .at(79, "2")
        .at(83, "04")
        .text(91, QStringLiteral("調教師"))
        .at(289, weight)
        .at(295, "1")
        .text(307, QStringLiteral("騎手太郎"))
        .at(335, finish)
        .at(364, popularity)
        .build();
}

// Returns the first text of the cell at this line and offset, or null if there is none.
const CardText *textAt(const CardCell &cell, int line, int offset)
{
    for (const CardText &t : cell.texts)
        if (t.line == line && t.offset == offset)
            return &t;
    return nullptr;
}

} // namespace

class TestRaceCard final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oddsMarks_data();
    void oddsMarks();
    void rankMarks_data();
    void rankMarks();
    void carriedWeight_data();
    void carriedWeight();
    void runnerColumns();
    void bracketColours_data();
    void bracketColours();
    void betTypeBlock();
    void columnWidthsAndHeading();
    void commandLineTables();
};

// The rows show which mark and colour a change from selected to latest odds gets. Shortening from
// 15.0 to 12.0 is 3 / 12 = a quarter of the latest odds, giving a magenta △; 3.0 to 1.5 halves
// them, giving red. A drift from 8.0 to 10.0 is 2 / 10 = a fifth, giving a magenta ▼.
void TestRaceCard::oddsMarks_data()
{
    QTest::addColumn<double>("selected");
    QTest::addColumn<double>("latest");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<BgrColor>("colour");
    QTest::newRow("shortened by a quarter") << 15.0 << 12.0 << QStringLiteral("△") << bgr::Magenta;
    QTest::newRow("halved") << 3.0 << 1.5 << QStringLiteral("△") << bgr::Red;
    QTest::newRow("drifted a little") << 2.0 << 2.2 << QStringLiteral("▼") << bgr::Black;
    QTest::newRow("drifted by half of latest") << 5.0 << 10.0 << QStringLiteral("▼") << bgr::Red;
    QTest::newRow("a fifth of latest") << 8.0 << 10.0 << QStringLiteral("▼") << bgr::Magenta;
    QTest::newRow("unchanged") << 4.5 << 4.5 << QStringLiteral("－") << bgr::Black;
}

void TestRaceCard::oddsMarks()
{
    QFETCH(double, selected);
    QFETCH(double, latest);
    QFETCH(QString, mark);
    QFETCH(BgrColor, colour);
    // Colours are compared by name so that a failure prints readable values.
    const Mark m = oddsMark(selected, latest);
    QCOMPARE(m.text, mark);
    QCOMPARE(colourName(m.color), colourName(colour));
}

// Changes in rank: rising from 7th to 2nd gives a red △, rising one place a black △, and falling
// two or four places a magenta ▼.
void TestRaceCard::rankMarks_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("latest");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<BgrColor>("colour");
    QTest::newRow("up five") << 7 << 2 << QStringLiteral("△") << bgr::Red;
    QTest::newRow("down two") << 2 << 4 << QStringLiteral("▼") << bgr::Magenta;
    QTest::newRow("down four") << 2 << 6 << QStringLiteral("▼") << bgr::Magenta;
    QTest::newRow("up one") << 5 << 4 << QStringLiteral("△") << bgr::Black;
    QTest::newRow("same") << 3 << 3 << QStringLiteral("－") << bgr::Black;
}

void TestRaceCard::rankMarks()
{
    QFETCH(int, selected);
    QFETCH(int, latest);
    QFETCH(QString, mark);
    QFETCH(BgrColor, colour);
    const Mark m = rankMark(selected, latest);
    QCOMPARE(m.text, mark);
    QCOMPARE(colourName(m.color), colourName(colour));
}

// At venues "83" and "81" the field is read as hexadecimal: 0x2EE = 750 and 0x2BC = 700,
// right-justified in four characters. Elsewhere it is read as tenths, so "560" gives "56.0" and
// "000" gives three blanks.
void TestRaceCard::carriedWeight_data()
{
    QTest::addColumn<QByteArray>("venue");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("heavy-horse hexadecimal") << QByteArray("83") << QByteArray("2EE") << QByteArray(" 750");
    QTest::newRow("heavy-horse other venue") << QByteArray("81") << QByteArray("2BC") << QByteArray(" 700");
    QTest::newRow("flat tenths") << QByteArray("44") << QByteArray("560") << QByteArray("56.0");
    QTest::newRow("flat zero") << QByteArray("44") << QByteArray("000") << QByteArray("   ");
    QTest::newRow("flat venue is not hex") << QByteArray("80") << QByteArray("545") << QByteArray("54.5");
}

void TestRaceCard::carriedWeight()
{
    QFETCH(QByteArray, venue);
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, shown);
    QCOMPARE(carriedWeightText(venue, field), shown);
}

void TestRaceCard::runnerColumns()
{
    const OddsSide none;
    // Horse 9 at venue "83", with hex weight 2EE, favourite, finishing 12th, and no odds on either
    // side.
    const RaceCardRow row = raceCardRow(runnerRecord("5", "09", "2EE", "01", "12"), 9, "83", none, none);
    // The horse number "09" is shown as " 9", and sex "2" with age "04" as "牝 4".
    QCOMPARE(row.runner.horse, QStringLiteral(" 9"));
    QCOMPARE(row.runner.name, QStringLiteral("テストホース"));
    QCOMPARE(row.runner.weight, QStringLiteral(" 750"));
    QCOMPARE(row.runner.sexAge, QStringLiteral("牝 4"));
    QCOMPARE(row.runner.blinker, QStringLiteral("ﾌﾞﾘﾝ"));

    // Cell 2 is the runner's information cell, which has no background of its own.
    const CardCell &c2 = row.cells[2];
    QVERIFY(!c2.background);   // info background
    QCOMPARE(textAt(c2, 2, 10)->text, QStringLiteral("騎手太郎 ") + QStringLiteral(" 750"));
    QCOMPARE(textAt(c2, 3, 10)->text, QStringLiteral("調教師  　　　ﾌﾞﾘﾝ"));
    const CardText *sex = textAt(c2, 2, 25);
    QVERIFY(sex && sex->fromRight);
    QCOMPARE(sex->text, QStringLiteral("牝 4"));

    // Cell 3 holds popularity, then finish. Popularity 1 is red, while a 12th-place finish stays
    // black.
    const CardCell &c3 = row.cells[3];
    QCOMPARE(c3.texts.at(0).text, QStringLiteral("人: 1"));
    QCOMPARE(colourName(c3.texts.at(0).color), QStringLiteral("red"));
    QCOMPARE(c3.texts.at(1).text, QStringLiteral("着:12"));
    QCOMPARE(colourName(c3.texts.at(1).color), QStringLiteral("black"));

    // A blank popularity field and a finish of "00" both show as a single space.
    const RaceCardRow blank = raceCardRow(runnerRecord("1", "03", "540", "  ", "00"), 3, "44", none, none);
    QCOMPARE(blank.runner.popularity, QStringLiteral(" "));
    QCOMPARE(blank.runner.finish, QStringLiteral(" "));
    QCOMPARE(blank.runner.weight, QStringLiteral("54.0"));
    // Third favourite and third place are both drawn blue.
    const RaceCardRow third = raceCardRow(runnerRecord("1", "03", "540", "03", "02"), 3, "44", none, none);
    QCOMPARE(colourName(third.cells[3].texts.at(0).color), QStringLiteral("blue"));
    QCOMPARE(colourName(third.cells[3].texts.at(1).color), QStringLiteral("blue"));
}

void TestRaceCard::bracketColours_data()
{
    QTest::addColumn<QByteArray>("bracket");
    QTest::addColumn<BgrColor>("background");
    QTest::addColumn<BgrColor>("digit");
    QTest::newRow("1") << QByteArray("1") << bgr::White << bgr::Black;
    QTest::newRow("2") << QByteArray("2") << bgr::Gray << bgr::White;
    QTest::newRow("3") << QByteArray("3") << bgr::Red << bgr::White;
    QTest::newRow("5") << QByteArray("5") << bgr::Yellow << bgr::Black;
    QTest::newRow("7") << QByteArray("7") << bgr::Orange << bgr::White;
    QTest::newRow("8") << QByteArray("8") << bgr::Magenta << bgr::White;
}

void TestRaceCard::bracketColours()
{
    QFETCH(QByteArray, bracket);
    QFETCH(BgrColor, background);
    QFETCH(BgrColor, digit);
    const OddsSide none;
    // The bracket cell holds only the bracket digit, drawn bold at offset 5.
    const RaceCardRow row = raceCardRow(runnerRecord(bracket.constData(), "01", "540"), 1, "44", none, none);
    const CardCell &c = row.cells[0];
    QCOMPARE(colourName(c.background.value()), colourName(background));
    QCOMPARE(c.texts.size(), 1);
    QCOMPARE(c.texts[0].text, QString::fromLatin1(bracket));
    QCOMPARE(colourName(c.texts[0].color), colourName(digit));
    QVERIFY(c.texts[0].bold);
    QCOMPARE(c.texts[0].offset, 5);
}

// Fills one horse's entries for win, quinella and place, then checks both the block values and the
// cell texts built from them.
void TestRaceCard::betTypeBlock()
{
    OddsSide selected;
    OddsSide latest;
    const int h = 2;
    // Indexes into OddsSide arrays per bet type; horses are indexed by h - 1, so horse 2 is index
    // 1.
    const auto win = size_t(BetType::Win);
    const auto quinella = size_t(BetType::Quinella);
    // Win: 15.0 (rank 7) -> 12.0 (rank 2).
    selected.winOdds[h - 1] = 15.0;
    selected.HorseRank[win][h - 1] = 7;
    latest.winOdds[h - 1] = 12.0;
    latest.HorseRank[win][h - 1] = 2;
    // Quinella: selected only -> line 1, no marks.
    selected.HorseOdds[quinella][h - 1] = 8.26;
    selected.HorseRank[quinella][h - 1] = 1;
    // Place: cancelled at the selected time, odds at the latest.
    selected.placeLow[h - 1] = -1.0;
    latest.placeLow[h - 1] = 1.4;
    latest.HorseRank[size_t(BetType::Place)][h - 1] = 3;
    // BetTypeRank picks the block letter: rank 1 gives "A" and rank 5 gives "E", while rank 9 for
    // the trio gives no letter.
    latest.BetTypeRank[h - 1][win] = 1;
    latest.BetTypeRank[h - 1][quinella] = 5;
    latest.BetTypeRank[h - 1][size_t(BetType::Trio)] = 9;   // beyond H: no letter

    const RaceCardRow row = raceCardRow(runnerRecord("1", "02", "540"), h, "44", selected, latest);
    const BetTypeBlock &w = row.blocks[win];
    QCOMPARE(w.selectedValue, QStringLiteral("  15.0"));
    QCOMPARE(w.selectedRank, QStringLiteral(" 7人"));
    // Rank 7 is black, rank 2 blue and rank 1 red.
    QCOMPARE(colourName(w.selectedRankColor), QStringLiteral("black"));
    QCOMPARE(w.latestValue, QStringLiteral("  12.0"));
    QCOMPARE(w.latestRank, QStringLiteral(" 2人"));
    QCOMPARE(colourName(w.latestRankColor), QStringLiteral("blue"));
    QCOMPARE(w.oddsMark, QStringLiteral("△"));
    // From 15.0 to 12.0 the odds shorten by a quarter (magenta △), and the rank rises from 7th to
    // 2nd (red △).
    QCOMPARE(colourName(w.oddsMarkColor), QStringLiteral("magenta"));
    QCOMPARE(w.rankMark, QStringLiteral("△"));
    QCOMPARE(colourName(w.rankMarkColor), QStringLiteral("red"));
    QCOMPARE(w.letter, QStringLiteral("A"));
    // The win letter sits on red because the win is this horse's first-ranked bet type.
    QCOMPARE(colourName(w.letterBackground), QStringLiteral("red"));

    const CardCell &wc = row.cells[size_t(kRaceCardFirstBetColumn)];
    QCOMPARE(wc.texts.size(), 6);
    QCOMPARE(textAt(wc, 1, 45)->top, 1);
    QVERIFY(textAt(wc, 1, 45)->bold);
    QCOMPARE(textAt(wc, 2, 2)->top, 12);
    QCOMPARE(textAt(wc, 3, 15)->top, 24);
    QCOMPARE(textAt(wc, 3, 55)->text, QStringLiteral("△"));
    QCOMPARE(wc.corner->letter, QStringLiteral("A"));

    const BetTypeBlock &q = row.blocks[quinella];
    // 8.26 is rounded to one decimal and right-justified in six characters: "   8.3".
    QCOMPARE(q.selectedValue, QStringLiteral("   8.3"));
    QCOMPARE(q.selectedRank, QStringLiteral(" 1人"));
    QCOMPARE(colourName(q.selectedRankColor), QStringLiteral("red"));
    QVERIFY(q.latestValue.isEmpty());
    QVERIFY(q.oddsMark.isEmpty());
    QVERIFY(q.rankMark.isEmpty());
    QCOMPARE(q.letter, QStringLiteral("E"));
    QCOMPARE(colourName(q.letterBackground), QStringLiteral("silver"));
    // With only the selected side filled, the quinella cell has just its value and rank texts.
    QCOMPARE(row.cells[size_t(kRaceCardFirstBetColumn) + quinella].texts.size(), 2);

    const BetTypeBlock &p = row.blocks[size_t(BetType::Place)];
    // The place odds of -1.0 on the selected side mean cancelled, which leaves that value empty,
    // and without two values there is no odds mark.
    QVERIFY(p.selectedValue.isEmpty());
    QCOMPARE(p.latestValue, QStringLiteral("   1.4"));
    QVERIFY(p.oddsMark.isEmpty());
    QVERIFY(row.blocks[size_t(BetType::Trio)].letter.isEmpty());
    // A block without a letter gets no corner in its cell.
    QVERIFY(!row.cells[size_t(kRaceCardFirstBetColumn) + size_t(BetType::Trio)].corner);
}

void TestRaceCard::columnWidthsAndHeading()
{
    const OddsSide none;
    const QList<QByteArray> runners = {runnerRecord("1", "01", "540"), runnerRecord("2", "02", "540")};
    // The last argument decides whether the trifecta column is shown; with false its width is -1.
    const RaceCard hidden = buildRaceCard(runners, "44", none, none, false);
    QCOMPARE(hidden.rows.size(), 2);
    QCOMPARE(hidden.columnWidths[0], 20);
    QCOMPARE(hidden.columnWidths[2], 140);
    QCOMPARE(hidden.columnWidths[3], 45);
    QCOMPARE(hidden.columnWidths[10], 80);
    QCOMPARE(hidden.columnWidths[11], -1);
    QCOMPARE(buildRaceCard(runners, "44", none, none, true).columnWidths[11], 80);

    const CardCell &h = hidden.heading[12];
    QCOMPARE(colourName(*h.background), QStringLiteral("silver"));
    QCOMPARE(h.texts[0].text, QStringLiteral("枠単"));
    QCOMPARE(colourName(h.texts[0].color), QStringLiteral("blue"));
    QCOMPARE(textAt(h, 2, 30)->text, QStringLiteral("最新時刻"));
    QCOMPARE(colourName(textAt(h, 2, 30)->color), QStringLiteral("azure"));
    QCOMPARE(hidden.heading[8].texts[0].text, QStringLiteral("ﾜｲﾄﾞ"));
    const CardText *sexHeading = textAt(hidden.heading[2], 2, 55);
    QVERIFY(sexHeading && sexHeading->fromRight);
    QCOMPARE(sexHeading->text, QStringLiteral("性別/馬齢"));
}

void TestRaceCard::commandLineTables()
{
    OddsSide selected;
    OddsSide latest;
    // -2.0 marks a horse with no entry; only horse 1 gets win odds of 3.0.
    selected.winOdds.fill(-2.0);
    selected.winOdds[0] = 3.0;
    selected.HorseRank[0][0] = 1;
    latest.winOdds[0] = 1.5;
    latest.HorseRank[0][0] = 1;
    latest.placeLow[0] = 1.1;
    latest.placeHigh[0] = 1.3;
    latest.HorseRank[1][0] = 1;
    latest.placeShare[0] = 100.0;
    // Index 1 is horse 2, for the trio entries.
    latest.HorseShare[size_t(BetType::Trio)][1] = 12.5;
    latest.HorseOdds[size_t(BetType::Trio)][1] = 5.8;
    latest.BetTypeRank[0][1] = 1;
    const QList<QByteArray> runners = {runnerRecord("1", "01", "540", "01", "00"),
                                       runnerRecord("2", "02", "540")};

    const Table card = raceCardTable(buildRaceCard(runners, "44", selected, latest, false));
    // 10 fixed columns plus 9 columns for each of 8 shown bet types gives 82, because the hidden
    // trifecta drops its nine.
    QCOMPARE(card.headers.size(), 10 + 8 * 9);   // the trifecta column is hidden
    QVERIFY(!card.headers.contains(QStringLiteral("3連単選択")));
    QCOMPARE(card.headers.mid(10, 9),
             QStringList({QStringLiteral("単勝選択"), QStringLiteral("単勝選択人"),
                          QStringLiteral("単勝最新"), QStringLiteral("単勝最新人"),
                          QStringLiteral("単勝印"), QStringLiteral("単勝印色"),
                          QStringLiteral("単勝人印"), QStringLiteral("単勝人印色"),
                          QStringLiteral("単勝記号")}));
    QVERIFY(card.headers.contains(QStringLiteral("ﾜｲﾄﾞ記号")));
    const QStringList row0 = card.toTsv().split(QLatin1Char('\n')).at(1).split(QLatin1Char('\t'));
    // Columns 8..18 are popularity and finish, then the win block's nine columns. The win value
    // goes from 3.0 to 1.5, a red △; the rank stays 1st, a black －; and there is no win letter,
    // since BetTypeRank[0][0] is unset.
    QCOMPARE(row0.mid(8, 11), QStringList({QStringLiteral("人: 1"), QStringLiteral(" "),
                                           QStringLiteral("   3.0"), QStringLiteral(" 1人"),
                                           QStringLiteral("   1.5"), QStringLiteral(" 1人"),
                                           QStringLiteral("△"), QStringLiteral("red"),
                                           QStringLiteral("－"), QStringLiteral("black"),
                                           QString()}));
    // 複勝: latest only, no marks, letter A on the latest BetTypeRank.
    QCOMPARE(row0.mid(19, 9), QStringList({QString(), QString(), QStringLiteral("   1.1"),
                                           QStringLiteral(" 1人"), QString(), QString(), QString(), QString(),
                                           QStringLiteral("A")}));

    // 2 sides × 9 bet types × 2 horses = 36 rows. They are ordered by side, then bet type, then
    // horse, so row = side × 18 + type × 2 + (horse - 1).
    const Table model = oddsModelTable(selected, latest, 2);
    QCOMPARE(model.rows.size(), 2 * 9 * 2);
    const auto text = [&](int row, int col) { return model.rows.at(row).at(col).text; };
    // Selected side first; 単勝 horse 2 has no entry (-2.0).
    QCOMPARE(text(1, 0), QStringLiteral("選択"));
    // Win odds are printed as stored, -2.0, while the share and synthetic-odds columns stay empty.
    QCOMPARE(text(1, 3), QStringLiteral("-2.0"));
    QCOMPARE(text(1, 6), QString());
    QCOMPARE(text(1, 8), QString());
    // Selected 複勝: odds and upper printed, share empty.
    QCOMPARE(text(2, 1), QStringLiteral("複勝"));
    // The selected place odds are still at their default, printed "0.0", but the share is left
    // empty.
    QCOMPARE(text(2, 3), QStringLiteral("0.0"));
    QCOMPARE(text(2, 5), QString());
    // Latest 複勝 horse 1: place share and BetTypeRank.
    const int latestPlace = 18 + 2;
    QCOMPARE(text(latestPlace, 0), QStringLiteral("最新"));
    QCOMPARE(text(latestPlace, 4), QStringLiteral("1.3"));
    // Shares and synthetic odds are printed with six decimals.
    QCOMPARE(text(latestPlace, 5), QStringLiteral("100.000000"));
    QCOMPARE(text(latestPlace, 8), QStringLiteral("1"));
    // Latest 3連複 horse 2; 3連単 rows are present with zeros.
    const int latestTrio = 18 + 6 * 2 + 1;
    QCOMPARE(text(latestTrio, 1), QStringLiteral("3連複"));
    QCOMPARE(text(latestTrio, 3), QString());
    QCOMPARE(text(latestTrio, 5), QStringLiteral("12.500000"));
    QCOMPARE(text(latestTrio, 6), QStringLiteral("5.800000"));
    // The 3連単 rows come two rows later, and they are printed even though the card hides that
    // column.
    QCOMPARE(text(latestTrio + 2, 1), QStringLiteral("3連単"));
    QCOMPARE(text(latestTrio + 2, 6), QStringLiteral("0.000000"));

    // x is value-initialised and only horse 1 is set; horse 2 keeps the defaults that
    // computeSeriesExtremes uses, printed as 100000.0000, 20 and 1000.
    RaceExtremes x{};
    x[0].maxWinOdds = 6.0;
    x[0].winRankSpread = 3;
    const Table extremes = seriesExtremesTable(x, 2);
    QCOMPARE(extremes.headers.size(), 17);
    QCOMPARE(extremes.headers.at(16), QStringLiteral("rank of the place rank spread"));
    QCOMPARE(extremes.rows.size(), 2);
    QCOMPARE(extremes.rows[0][1].text, QStringLiteral("6.0000"));
    QCOMPARE(extremes.rows[0][11].text, QStringLiteral("3"));
    QCOMPARE(extremes.rows[1][5].text, QStringLiteral("100000.0000"));
    QCOMPARE(extremes.rows[1][7].text, QStringLiteral("20"));
    QCOMPARE(extremes.rows[1][12].text, QStringLiteral("1000"));
}

QTEST_GUILESS_MAIN(TestRaceCard)
#include "tst_racecard.moc"
