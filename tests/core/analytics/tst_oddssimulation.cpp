/*
 * Checks simulateHorse, which builds, for one horse, labels for its win and place results and for
 * its odds at the selected and latest moments. It also builds kSimulationGrids grids that list
 * each combination holding the horse (for bracket bets, its bracket) with latest odds, showing
 * both moments' odds side by side. Cells of the two moments are coloured by a ladder on the ratio
 * of the higher odds to the lower. A paying combination or horse is painted red. Each test fills a
 * composed slot's sides and payouts, then reads the labels or one grid.
 */
#include "analytics/oddssimulation.h"
#include "slotfixture.h"

#include <QTest>

using namespace quorvex;
using namespace quorvex::analytics;
using namespace quorvex::testing;

namespace {

// Indices into SimulationLabels as the tests use them. Tan and Fuk show the horse number against
// the win and place payouts. TanP and TanN show its selected and latest win odds, and FukP and
// FukN its selected and latest place odds.
enum Label { Tan, Fuk, TanP, TanN, FukP, FukN };

// Collects the text of column c from every row, in row order.
QStringList column(const Table &t, int c)
{
    QStringList out;
    for (const auto &row : t.rows)
        out << row[c].text;
    return out;
}

} // namespace

class TestOddsSimulation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Horse 5 of 12 runs in bracket 5 with horse 6: the bracket grids list
    // every combination of bracket 5 with latest odds, the same-bracket
    // combination included; one without latest odds is left out, one
    // without selected odds shows 0.0.
    void bracketGridsHoldTheHorsesBracket()
    {
        auto slot = composedSlot(12);
        // Horse 5 sits in bracket 5, so every listed combination contains a 5.
        QCOMPARE(BracketOfHorse(12, 5), 5);
        // All 36 bracket quinella combinations get odds of 10 + index on both sides, so any shown
        // value traces back to its index.
        for (int c = 1; c <= 36; ++c) {
            slot->latest.bracketQuinellaOdds[size_t(c - 1)] = 10.0 + c;
            slot->selected.bracketQuinellaOdds[size_t(c - 1)] = 10.0 + c;
        }
        // The latest odds of 5-7 are zero, so that row is missing between 5-6 and 5-8, and the row
        // numbers run only to 7.
        slot->latest.bracketQuinellaOdds[size_t(CombinationIndex(BetType::BracketQuinella, 5, 7) - 1)] = 0;
        const int fiveSix = CombinationIndex(BetType::BracketQuinella, 5, 6);
        slot->selected.bracketQuinellaOdds[size_t(fiveSix - 1)] = kOddsAbsent;
        // A payout entry labelled " 5- 5" makes that row's combination cell red, as checked below.
        slot->payouts.entries[int(BetType::BracketQuinella)][0].label = " 5- 5";

        const OddsSimulation sim = simulateHorse(analysisInput(*slot), 5);
        const Table &grid = sim.grids[0];
        QCOMPARE(grid.headers, strings({"No.", "馬券", "選択時刻", "最新時刻"}));
        QCOMPARE(column(grid, 1), strings({" 1- 5", " 2- 5", " 3- 5", " 4- 5", " 5- 5", " 5- 6", " 5- 8"}));
        QCOMPARE(column(grid, 0), strings({" 1", " 2", " 3", " 4", " 5", " 6", " 7"}));
        const auto &fiveFive = grid.rows[4];
        QCOMPARE(fiveFive[1].background, std::optional<BgrColor>(bgr::Red));
        QCOMPARE(grid.rows[0][1].background, std::optional<BgrColor>(bgr::White));
        // Unpaid combination cells stay white, and column 0 carries its own background.
        QCOMPARE(grid.rows[0][0].background, std::optional<BgrColor>(bgr::Aqua));
        const auto &missing = grid.rows[5];
        // kOddsAbsent on the selected side prints as "   0.0", while the latest cell still shows
        // 10 + the index of 5-6.
        QCOMPARE(missing[2].text, QStringLiteral("   0.0"));
        QCOMPARE(missing[3].text, QStringLiteral("  %1").arg(10.0 + fiveSix, 0, 'f', 1));
        QCOMPARE(missing[2].background, std::nullopt);   // no ladder without both odds
        // Grids without any latest odds keep one empty row.
        for (int g = 1; g < kSimulationGrids; ++g) {
            QCOMPARE(sim.grids[size_t(g)].rows.size(), 1);
            QCOMPARE(texts(sim.grids[size_t(g)].rows[0]).join(QString()), QString());
        }
    }

    // The trifecta grid: "%3d" numbers and "%8.1f" odds; the horse may stand
    // at any of the three places.
    void trifectaFormats()
    {
        auto slot = composedSlot(3);
        // With three runners, horse 1 is in every permutation. Only three permutations get latest
        // odds and 3-1-2 is set to zero, so the grid lists just those three, in combination order.
        for (int c : {CombinationIndex(BetType::Trifecta, 1, 2, 3), CombinationIndex(BetType::Trifecta, 2, 3, 1),
                      CombinationIndex(BetType::Trifecta, 1, 3, 2)}) {
            slot->latest.trifectaOdds[size_t(c - 1)] = 1234.5;
            slot->selected.trifectaOdds[size_t(c - 1)] = 123.4;
        }
        slot->latest.trifectaOdds[size_t(CombinationIndex(BetType::Trifecta, 3, 1, 2) - 1)] = 0;
        const Table grid = simulateHorse(analysisInput(*slot), 1).grids[6];
        QCOMPARE(column(grid, 0), strings({"  1", "  2", "  3"}));
        QCOMPARE(column(grid, 1), strings({" 1- 2- 3", " 1- 3- 2", " 2- 3- 1"}));
        QCOMPARE(grid.rows[0][2].text, QStringLiteral("   123.4"));
        QCOMPARE(grid.rows[0][3].text, QStringLiteral("  1234.5"));
        // Latest 1234.5 is ten times the selected 123.4, past the ratio-2 step. The lower,
        // selected cell takes 0xFFFF00 and the higher, latest cell 0xCF17FD, the same pair as the
        // first ladder row.
        QCOMPARE(grid.rows[0][2].background, std::optional<BgrColor>(0xFFFF00));
        QCOMPARE(grid.rows[0][3].background, std::optional<BgrColor>(0xCF17FD));
    }

    // The colour ladder of the win labels (and of the grids' two odds
    // columns): the higher odds of the two moments turn pink, the lower cyan.
    void ladder_data()
    {
        QTest::addColumn<double>("selected");
        QTest::addColumn<double>("latest");
        QTest::addColumn<uint>("selectedColour");
        QTest::addColumn<uint>("latestColour");
        // The ladder works on the higher odds over the lower. At a ratio of 2 or more, the higher
        // side gets 0xCF17FD and the lower 0xFFFF00. From 1.5 up to 2, they get 0xECA3FE and
        // 0xFFFFA2. Below 1.5, when unchanged, or with no selected odds, both stay white.
        QTest::newRow("selected 10.0, latest 4.0") << 10.0 << 4.0 << 0xCF17FDu << 0xFFFF00u;
        QTest::newRow("exactly twice") << 8.0 << 4.0 << 0xCF17FDu << 0xFFFF00u;
        QTest::newRow("exactly 1.5") << 6.0 << 4.0 << 0xECA3FEu << 0xFFFFA2u;
        QTest::newRow("below 1.5") << 5.9 << 4.0 << 0xFFFFFFu << 0xFFFFFFu;
        // 4.5 / 3.0 is exactly 1.5, so the 1.5 step applies with the colours on the other sides.
        QTest::newRow("latest higher") << 3.0 << 4.5 << 0xFFFFA2u << 0xECA3FEu;
        QTest::newRow("unchanged") << 4.0 << 4.0 << 0xFFFFFFu << 0xFFFFFFu;
        QTest::newRow("no selected odds") << 0.0 << 4.0 << 0xFFFFFFu << 0xFFFFFFu;
    }
    void ladder()
    {
        QFETCH(double, selected);
        QFETCH(double, latest);
        QFETCH(uint, selectedColour);
        QFETCH(uint, latestColour);
        auto slot = composedSlot(4);
        slot->selected.winOdds[1] = selected;
        slot->latest.winOdds[1] = latest;
        // The place range is the win odds to one above them. The place labels match the win
        // colours, so the ladder goes by the low end. For example, with 6.0 and 4.0 the highs 7.0
        // / 5.0 = 1.4 would leave both white.
        slot->selected.placeLow[1] = selected;
        slot->selected.placeHigh[1] = selected + 1;
        slot->latest.placeLow[1] = latest;
        slot->latest.placeHigh[1] = latest + 1;
        const SimulationLabels labels = simulateHorse(analysisInput(*slot), 2).labels;
        QCOMPARE(labels[TanP].background, selectedColour);
        QCOMPARE(labels[TanN].background, latestColour);
        QCOMPARE(labels[FukP].background, selectedColour);
        QCOMPARE(labels[FukN].background, latestColour);
    }

    void labelsAndResults()
    {
        auto slot = composedSlot(10);
        slot->selected.winOdds[6] = 12.5;
        slot->latest.winOdds[6] = 101.2;
        slot->latest.placeLow[6] = 1.2;
        slot->latest.placeHigh[6] = 3.4;
        // The second win payout entry names horse 7, so a later entry also counts: Tan is red
        // while Fuk stays white.
        slot->payouts.entries[int(BetType::Win)][1].horse = 7;     // dead heat, second entry
        // Place payout entry 4 names horse 8, so horse 8's Fuk label is red and its Tan label
        // white.
        slot->payouts.entries[int(BetType::Place)][4].horse = 8;

        const SimulationLabels seven = simulateHorse(analysisInput(*slot), 7).labels;
        QCOMPARE(seven[Tan].text, QStringLiteral(" 7"));
        QCOMPARE(seven[Tan].background, bgr::Red);
        QCOMPARE(seven[Fuk].background, bgr::White);
        QCOMPARE(seven[TanP].text, QStringLiteral("  12.5"));
        QCOMPARE(seven[TanN].text, QStringLiteral(" 101.2"));
        // Latest place odds print as low～high, each side in the five-character odds width.
        QCOMPARE(seven[FukN].text, QStringLiteral("  1.2～  3.4"));
        // No selected place odds: the label is empty.
        QCOMPARE(seven[FukP].text, QString());
        QCOMPARE(seven[FukP].background, bgr::White);

        const SimulationLabels eight = simulateHorse(analysisInput(*slot), 8).labels;
        QCOMPARE(eight[Tan].background, bgr::White);
        QCOMPARE(eight[Fuk].text, QStringLiteral(" 8"));
        QCOMPARE(eight[Fuk].background, bgr::Red);
    }

    // A horse without odds at either moment (scratched, no votes, no
    // snapshot) shows four empty odds labels, whichever horse was shown
    // before it.
    void labelsWithoutOdds_data()
    {
        QTest::addColumn<double>("odds");
        // Three values that leave a horse without odds: the cancelled marker, the absent marker
        // and zero.
        QTest::newRow("scratched") << kOddsCancelled;
        QTest::newRow("no such entry") << kOddsAbsent;
        QTest::newRow("no votes") << 0.0;
    }
    void labelsWithoutOdds()
    {
        QFETCH(double, odds);
        auto slot = composedSlot(4);
        for (OddsSide *side : {&slot->selected, &slot->latest}) {
            // Every horse on both sides gets 5.0 win odds and 1.5 to 2.5 place odds. Horse 3's
            // odds are then replaced on both sides with the row's value.
            side->winOdds.fill(5.0);
            side->placeLow.fill(1.5);
            side->placeHigh.fill(2.5);
            side->winOdds[2] = odds;
            side->placeLow[2] = odds;
            side->placeHigh[2] = odds;
        }
        // Horse 1 is simulated first and shows its odds, so horse 3's empty labels follow from its
        // own values.
        QCOMPARE(simulateHorse(analysisInput(*slot), 1).labels[TanN].text, QStringLiteral("   5.0"));
        const SimulationLabels three = simulateHorse(analysisInput(*slot), 3).labels;
        QCOMPARE(three[Tan].text, QStringLiteral(" 3"));
        // Only the four odds labels go empty and white; the Tan label above still shows the horse
        // number.
        for (int label : {TanP, TanN, FukP, FukN}) {
            QCOMPARE(three[size_t(label)].text, QString());
            QCOMPARE(three[size_t(label)].background, bgr::White);
        }
    }
};

QTEST_GUILESS_MAIN(TestOddsSimulation)
#include "tst_oddssimulation.moc"
