/*
 * Checks the change table built from a composed race slot and its sorting. While a selected side
 * exists, each horse gets a row of 30 cells: selected and latest odds with their ranks, the series
 * extremes, swing and spread ranks, and the result. Any value a horse lacks shows as a blank
 * rather than a zero, and the tests also check the cells' colours. ChangeTableSort is driven by
 * header clicks on an already built table, and each click reorders that table's rows in place. The
 * tests check the resulting horse order, which columns accept a click, and that every column keeps
 * its own direction.
 */
#include "analytics/changetable.h"
#include "slotfixture.h"

#include <QTest>

using namespace quorvex;
using namespace quorvex::analytics;
using namespace quorvex::testing;

namespace {

// The full-width blank that a rank or number cell shows when it has no value. When sorting, it
// compares after every digit, which is why unranked horses come first on a descending click.
const QString kWide = QStringLiteral("\u3000");
// Five spaces, the width of an odds cell with no value.
const QString kOdds = QStringLiteral("     ");

// Horses 1..5; the win swing rank (column 20) is known for 1, 3 and 5, the
// others show "　"; horses 1, 2 and 4 share the selected win rank 2
// (column 4), horse 5 has none.
std::unique_ptr<RaceSlot> sortSlot()
{
    // composedSlot(5) gives five horses. The two arrays below are indexed by horse - 1, and a 0
    // leaves the rank unset, so that cell shows kWide.
    auto slot = composedSlot(5);
    const int swingRanks[] = {2, 0, 1, 0, 3};
    const int winRanks[] = {2, 2, 1, 2, 0};
    for (int h = 1; h <= 5; ++h) {
        slot->extremes[size_t(h - 1)].winChangeRatioRank = swingRanks[h - 1];
        slot->selected.HorseRank[int(BetType::Win)][size_t(h - 1)] = winRanks[h - 1];
    }
    return slot;
}

// Reads the horse number column (column 1) of every row, trimmed, so an order can be compared as
// plain digits.
QStringList horseOrder(const Table &t)
{
    QStringList out;
    for (const auto &row : t.rows)
        out << row[1].text.trimmed();
    return out;
}

} // namespace

class TestChangeTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowOfAHorse()
    {
        auto slot = composedSlot(3);
        const size_t i = 1;   // horse 2
        slot->selected.winOdds[i] = 12.3;
        slot->selected.HorseRank[int(BetType::Win)][i] = 4;
        slot->latest.placeLow[i] = 1.8;
        slot->latest.HorseRank[int(BetType::Place)][i] = 1;
        SeriesExtremes &x = slot->extremes[i];
        x.maxWinOdds = 20.0;
        x.worstWinPopularity = 6;
        x.minWinOdds = 8.0;
        x.bestWinPopularity = 3;
        x.winChangeRatio = 2.5;
        x.winChangeRatioRank = 1;
        x.winRankSpread = 3;
        x.winRankSpreadRank = 2;
        // Horse 2 finished first at popularity 3 with payout "0105", which the last three cells
        // show as " 1", " 3" and " 10.5".
        setResult(*slot, 2, 1, 3, "0105");

        const Table t = changeTable(analysisInput(*slot));
        QCOMPARE(t.rows.size(), 3);
        // Thirty columns per row: bracket, horse, the name padded to 34 characters, then odds and
        // rank pairs, extremes, swing and spread ranks, and the result.
        QCOMPARE(t.headers.size(), 30);
        const QStringList expected = strings({
            " 2", " 2", QStringLiteral("ウマ2").leftJustified(34, QLatin1Char(' ')),
            " 12.3", " 4", kOdds, kWide, kOdds, kWide, "  1.8", " 1",
            " 20.0", " 6", "  8.0", " 3",
            // Place extremes at their start values show blank as well.
            kOdds, kWide, kOdds, kWide,
            "  2.5", " 1", kOdds, kWide, " 3", " 2", kWide, kWide,
            " 1", " 3", " 10.5"});
        // Every value the test did not set comes out as kOdds or kWide, never as a printed zero.
        QCOMPARE(texts(t.rows[1]), expected);

        // A horse that never had valid odds: every extreme blank.
        const QStringList first = texts(t.rows[0]);
        // Columns 0 to 2 are filled for any runner. From column 3 on, horse 1, which got no
        // values, shows only blanks.
        for (int c = 3; c <= 29; ++c)
            QVERIFY2(first[c] == kOdds || first[c] == kWide, qPrintable(QString::number(c)));

        const auto &cells = t.rows[1];
        QCOMPARE(cells[0].background, std::optional<BgrColor>(bgr::Gray));   // bracket 2
    }

    // Clicks on header cells, in order, and the horse order after the last.
    void sorting_data()
    {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QStringList>("order");
        // Descending first: "　" sorts after every digit, so unranked first.
        QTest::newRow("swing rank once") << QList<int>{20} << strings({"2", "4", "5", "1", "3"});
        QTest::newRow("swing rank twice") << QList<int>{20, 20} << strings({"3", "1", "5", "2", "4"});
        // Equal texts keep horse order whatever the direction.
        QTest::newRow("equal ranks descending") << QList<int>{4} << strings({"5", "1", "2", "4", "3"});
        QTest::newRow("equal ranks ascending") << QList<int>{4, 4} << strings({"3", "1", "2", "4", "5"});
        QTest::newRow("horse column") << QList<int>{1} << strings({"5", "4", "3", "2", "1"});
        // A first click on column 1 sorts descending even after column 20 was clicked, so the
        // direction is not shared between columns.
        QTest::newRow("each column its own flag")
            << QList<int>{20, 1} << strings({"5", "4", "3", "2", "1"});
        // The second click on column 20 gives ascending even though column 1 was clicked in
        // between, so each column's flag persists.
        QTest::newRow("other column then back")
            << QList<int>{20, 1, 20} << strings({"3", "1", "5", "2", "4"});
    }
    void sorting()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(QStringList, order);
        auto slot = sortSlot();
        Table t = changeTable(analysisInput(*slot));
        ChangeTableSort sort;
        // click sorts the rows of t in place, so horseOrder reads the result from the same table.
        for (int c : clicks)
            sort.click(t, c);
        QCOMPARE(horseOrder(t), order);
        // lastColumn reports the most recent click, here the last entry of clicks.
        QCOMPARE(sort.lastColumn(), clicks.last());
    }

    void onlyTheRankAndHorseHeadersSort()
    {
        auto slot = sortSlot();
        Table t = changeTable(analysisInput(*slot));
        ChangeTableSort sort;
        // Clicks on these columns return false, leave the row order as built, and do not set the
        // column's descending flag.
        for (int c : {0, 2, 3, 19, 23, 29}) {
            QVERIFY(!sort.click(t, c));
            QVERIFY(!sort.descending(c));
        }
        QCOMPARE(horseOrder(t), strings({"1", "2", "3", "4", "5"}));
        // Column 28 is accepted and, as on any first click, sorts descending.
        QVERIFY(sort.click(t, 28));
        QVERIFY(sort.descending(28));
    }

    // A refused default time leaves no selected side: the latest side and
    // the runners are there, but the grid has no rows.
    void noSelectedTime()
    {
        auto slot = composedSlot(4);
        slot->latest.winOdds.fill(3.0);
        slot->latest.HorseRank[int(BetType::Win)] = {1, 2, 3, 4};
        // With the selected side from composedSlot, the four runners give four rows. Clearing that
        // side then removes every row while the headers stay.
        QCOMPARE(changeTable(analysisInput(*slot)).rows.size(), 4);
        slot->selected = OddsSide{};
        const Table t = changeTable(analysisInput(*slot));
        QCOMPARE(t.headers, changeHeaders());
        QCOMPARE(t.rows.size(), 0);
    }

    void painting()
    {
        // Eight runners, so the last row's horse is in bracket 8, painted magenta. Column 8
        // follows the latest win ranks set below: rank 1 is red, rank 3 blue, and rank 4 black and
        // bold.
        auto slot = composedSlot(8);
        slot->latest.HorseRank[int(BetType::Win)][0] = 1;
        slot->latest.HorseRank[int(BetType::Win)][1] = 3;
        slot->latest.HorseRank[int(BetType::Win)][2] = 4;
        const Table t = changeTable(analysisInput(*slot));
        QCOMPARE(t.rows[7][0].background, std::optional<BgrColor>(bgr::Magenta));
        QCOMPARE(t.rows[0][1].background, std::optional<BgrColor>(0xE1FFFF));
        QCOMPARE(t.rows[0][2].align, CellAlign::Left);
        QCOMPARE(t.rows[0][3].background, std::optional<BgrColor>(bgr::White));
        QCOMPARE(t.rows[0][8].foreground, std::optional<BgrColor>(bgr::Red));
        QCOMPARE(t.rows[1][8].foreground, std::optional<BgrColor>(bgr::Blue));
        QCOMPARE(t.rows[2][8].foreground, std::optional<BgrColor>(bgr::Black));
        QVERIFY(t.rows[2][8].bold && !t.rows[2][7].bold && !t.rows[2][23].bold);
        // Three column bands each share one background: 11 to 18, 19 to 26 and 27 to 29. The test
        // checks the first and last column of each band.
        QCOMPARE(t.rows[0][11].background, std::optional<BgrColor>(0x80FFFF));
        QCOMPARE(t.rows[0][18].background, std::optional<BgrColor>(0x80FFFF));
        QCOMPARE(t.rows[0][19].background, std::optional<BgrColor>(0xFFB0FF));
        QCOMPARE(t.rows[0][26].background, std::optional<BgrColor>(0xFFB0FF));
        QCOMPARE(t.rows[0][27].background, std::optional<BgrColor>(0xFFFFA2));
        QCOMPARE(t.rows[0][29].background, std::optional<BgrColor>(0xFFFFA2));
    }
};

QTEST_GUILESS_MAIN(TestChangeTable)
#include "tst_changetable.moc"
