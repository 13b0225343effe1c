/*
 * Checks the gap table, which lists the ranked horses of one bet side (win or place) at one moment
 * (selected or latest) in popularity order. Each row after the first gets the ratio of its odds to
 * the row above, plus up to five arrow cells for the thresholds that ratio reaches. A row has 14
 * cells: popularity, bracket, horse, name, odds, ratio, five arrows, finish, result popularity and
 * payout. Each test ranks only the side and moment under test, so the other combinations stay
 * empty. The tests cover ordering, thresholds, the requested row count and colours.
 */
#include "analytics/gaptable.h"
#include "slotfixture.h"

#include <QTest>

using namespace quorvex;
using namespace quorvex::analytics;
using namespace quorvex::testing;

namespace {

// Gives a horse a win popularity rank and win odds on one side. Horses are numbered from 1, so
// horse - 1 is the index.
void rankWin(OddsSide &side, int horse, int rank, double odds)
{
    side.HorseRank[int(BetType::Win)][size_t(horse - 1)] = rank;
    side.winOdds[size_t(horse - 1)] = odds;
}

// Sets the place rank and low odds, with the high end at twice the low.
void rankPlace(OddsSide &side, int horse, int rank, double low)
{
    side.HorseRank[int(BetType::Place)][size_t(horse - 1)] = rank;
    side.placeLow[size_t(horse - 1)] = low;
    side.placeHigh[size_t(horse - 1)] = low * 2;
}

// The first 18 bytes of the name field "ウマ<h>" (four bytes of katakana).
QString nameOf(int horse)
{
    const QString name = QStringLiteral("ウマ%1").arg(horse);
    // For horse 2, "ウマ2" is three characters in five bytes. Padding to 16 characters adds 13
    // one-byte spaces, giving the 18 bytes.
    return name.leftJustified(18 - 2, QLatin1Char(' '));
}

} // namespace

class TestGapTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Odds 2.0, 3.2, 9.8 in popularity order: the second row breaks by 1.6,
    // the third by 3.1 (3.0625) and reaches the first three thresholds.
    void ratiosAndArrows()
    {
        auto slot = composedSlot(3);
        rankWin(slot->selected, 2, 1, 2.0);
        rankWin(slot->selected, 3, 2, 3.2);
        rankWin(slot->selected, 1, 3, 9.8);
        // Horse 3 won at popularity 2, paying "0032", which its row shows as " 1", " 2" and "
        // 3.2". Rows without a result show two kWide cells and five spaces.
        setResult(*slot, 3, 1, 2, "0032");

        const Table t = gapTable(analysisInput(*slot), GapSide::Win, GapMoment::Selected);
        QCOMPARE(t.headers.size(), 14);
        QCOMPARE(t.rows.size(), 3);
        const QString a = QStringLiteral("<-");
        const QString wb = QStringLiteral("\u3000");
        // The top row has no row above, so its ratio and arrow cells are empty.
        QCOMPARE(texts(t.rows[0]), strings({" 1", "2", " 2", nameOf(2), "  2.0", "", "", "", "",
                                                "", "", wb, wb, "     "}));
        QCOMPARE(texts(t.rows[1]), strings({" 2", "3", " 3", nameOf(3), "  3.2", "  1.6", a, "",
                                                "", "", "", " 1", " 2", "  3.2"}));
        // 9.8 / 3.2 = 3.0625 prints as 3.1 and passes 1.5, 2 and 3, filling three arrow cells. The
        // row above, at 1.6, fills only the first.
        QCOMPARE(texts(t.rows[2]), strings({" 3", "1", " 1", nameOf(1), "  9.8", "  3.1", a, a,
                                                a, "", "", wb, wb, "     "}));
        // The latest side is untouched: nobody is ranked there.
        QCOMPARE(texts(gapTable(analysisInput(*slot), GapSide::Win, GapMoment::Latest).rows[0]).join(QString()),
                 QString());
    }

    // Thresholds are inclusive; the ratio uses the odds as the rows show them.
    void thresholds_data()
    {
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("second");
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<int>("arrows");
        // These rows show the five thresholds 1.5, 2, 3, 4 and 5, one per arrow cell in columns 6
        // to 10. For example, 2.9 / 2.0 = 1.45 stays below the first, 5.5 / 2.0 = 2.75 reaches
        // two, and 99.9 / 1.1 = 90.8 reaches all five.
        QTest::newRow("just below 1.5") << 2.0 << 2.9 << QStringLiteral("  1.4") << 0;  // 1.45 prints 1.4
        QTest::newRow("exactly 1.5") << 2.0 << 3.0 << QStringLiteral("  1.5") << 1;
        QTest::newRow("exactly 2") << 1.6 << 3.2 << QStringLiteral("  2.0") << 2;
        QTest::newRow("between 2.5 and 3") << 2.0 << 5.5 << QStringLiteral("  2.8") << 2;
        QTest::newRow("exactly 3") << 2.0 << 6.0 << QStringLiteral("  3.0") << 3;
        QTest::newRow("exactly 4") << 2.5 << 10.0 << QStringLiteral("  4.0") << 4;
        QTest::newRow("above 5") << 1.1 << 99.9 << QStringLiteral(" 90.8") << 5;
    }
    void thresholds()
    {
        QFETCH(double, first);
        QFETCH(double, second);
        QFETCH(QString, ratio);
        QFETCH(int, arrows);
        auto slot = composedSlot(2);
        // Only the latest place side is ranked, so that grid is the one under test. Row 1 holds
        // the second horse and its ratio to the first.
        rankPlace(slot->latest, 1, 1, first);
        rankPlace(slot->latest, 2, 2, second);
        const Table t = gapTable(analysisInput(*slot), GapSide::Place, GapMoment::Latest);
        QCOMPARE(t.rows[1][5].text, ratio);
        // Arrows fill from column 6 rightward: the first `arrows` cells hold "<-" and the rest
        // stay empty.
        for (int c = 6; c <= 10; ++c)
            QCOMPARE(t.rows[1][c].text, c - 6 < arrows ? QStringLiteral("<-") : QString());
    }

    // Equal popularity orders by odds, then by horse number; unranked horses
    // are left out.
    void equalPopularityAndUnranked()
    {
        auto slot = composedSlot(5);
        // After horse 1 at popularity 1 come horses 4, 5 and 2, which share popularity 2. Horse 5
        // at 4.0 comes first, then horses 2 and 4 at 5.0 in horse-number order.
        rankWin(slot->latest, 4, 2, 5.0);
        rankWin(slot->latest, 5, 2, 4.0);
        rankWin(slot->latest, 2, 2, 5.0);
        rankWin(slot->latest, 1, 1, 1.5);
        slot->latest.winOdds[2] = 7.0;   // horse 3 has odds but no rank
        const Table t = gapTable(analysisInput(*slot), GapSide::Win, GapMoment::Latest);
        QStringList horses;
        for (const auto &row : t.rows)
            horses << row[2].text;
        QCOMPARE(horses, strings({" 1", " 5", " 2", " 4"}));
        // Horse 4 follows horse 2 at the same 5.0, so its ratio is 1.0 and it reaches no
        // threshold.
        QCOMPARE(t.rows[3][5].text, QStringLiteral("  1.0"));
        QCOMPARE(t.rows[3][6].text, QString());
    }

    // With nobody ranked the grid keeps its row count, rows emptied.
    void noRankedHorseKeepsRowCount()
    {
        auto slot = composedSlot(4);
        // With no ranked horse, the three rows asked for are each 14 empty cells, and asking for
        // zero rows still yields one.
        const Table t = gapTable(analysisInput(*slot), GapSide::Win, GapMoment::Selected, 3);
        QCOMPARE(t.rows.size(), 3);
        for (const auto &row : t.rows) {
            QCOMPARE(row.size(), 14);
            QCOMPARE(texts(row).join(QString()), QString());
        }
        QCOMPARE(gapTable(analysisInput(*slot), GapSide::Win, GapMoment::Selected, 0).rows.size(), 1);
    }

    void painting()
    {
        auto slot = composedSlot(8);
        rankWin(slot->selected, 3, 1, 2.0);
        rankWin(slot->selected, 8, 2, 9.0);
        setResult(*slot, 3, 2, 1, "0020");
        setResult(*slot, 8, 7, 3, "0000");
        // Horse 3 at 2.0 and horse 8 at 9.0 give 9.0 / 2.0 = 4.5, which reaches four thresholds.
        // next[7], the second arrow cell, is therefore filled and drawn red and bold.
        const Table t = gapTable(analysisInput(*slot), GapSide::Win, GapMoment::Selected);
        const auto &top = t.rows[0];
        const auto &next = t.rows[1];
        QCOMPARE(top[0].background, std::optional<BgrColor>(0xC0DCC0));
        QVERIFY(top[0].bold);
        QCOMPARE(top[1].background, std::optional<BgrColor>(bgr::Red));      // bracket 3
        QCOMPARE(next[1].background, std::optional<BgrColor>(bgr::Magenta)); // bracket 8
        QCOMPARE(top[2].background, std::optional<BgrColor>(0xE1FFFF));
        QCOMPARE(top[2].align, CellAlign::Left);
        QCOMPARE(top[4].align, CellAlign::Center);
        QCOMPARE(top[4].background, std::optional<BgrColor>(bgr::White));
        QCOMPARE(next[7].foreground, std::optional<BgrColor>(bgr::Red));
        QVERIFY(next[7].bold);
        // Finish 2 blue, popularity 1 red; finish 7 black, popularity 3 blue.
        QCOMPARE(top[11].foreground, std::optional<BgrColor>(bgr::Blue));
        QCOMPARE(top[12].foreground, std::optional<BgrColor>(bgr::Red));
        QCOMPARE(next[11].foreground, std::optional<BgrColor>(bgr::Black));
        QCOMPARE(next[12].foreground, std::optional<BgrColor>(bgr::Blue));
        QVERIFY(next[11].bold && next[12].bold && !next[13].bold);
        QCOMPARE(next[13].background, std::optional<BgrColor>(0xFFFFA2));
        // Payout "0020" shows as "  2.0". Payout "0000" shows five spaces but keeps the payout
        // column's background.
        QCOMPARE(top[13].text, QStringLiteral("  2.0"));
        QCOMPARE(next[13].text, QStringLiteral("     "));
    }
};

QTEST_GUILESS_MAIN(TestGapTable)
#include "tst_gaptable.moc"
