/*
 * Checks the bet-type vocabulary: how 1-based combination indices map to fixed-width labels and
 * back, how horses are assigned to brackets, and how horse numbers become circled glyphs. The
 * round-trip test walks every index of every type. It checks each parsed label against
 * CombinationIndex and CombinationMembers, and checks that the ordering is strictly lexicographic.
 * The other tests use Qt's data-driven pattern, where each _data function fills rows and its
 * partner reads them with QFETCH.
 */
#include "vocabulary/bettypes.h"

#include <QTest>

using namespace quorvex;

class TestBetTypes final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyIndexMapsToItsLabelAndBack();
    void labels_data();
    void labels();
    void brackets_data();
    void brackets();
    void glyphs();
};

void TestBetTypes::everyIndexMapsToItsLabelAndBack()
{
    // Runs over every index from 1 to combinationCount for each type, so the label, index and
    // member functions must agree on the whole range, not only on sampled rows.
    for (BetType type : kBetTypes) {
        const int count = combinationCount(type);
        QByteArray previous;
        for (int index = 1; index <= count; ++index) {
            const QByteArray &label = CombinationLabel(type, index);
            const Combination c = parseCombinationLabel(label);
            QCOMPARE(CombinationIndex(type, c.first, c.second, c.third), index);
            const Combination m = CombinationMembers(type, index);
            QCOMPARE(m.first, c.first);
            QCOMPARE(m.second, c.second);
            QCOMPARE(m.third, c.third);
            // lexicographic order of the tuples
            if (index > 1) {
                // The previous label is parsed again here, so the ordering check also goes through
                // parseCombinationLabel.
                const Combination p = parseCombinationLabel(previous);
                QVERIFY(std::tie(p.first, p.second, p.third) < std::tie(c.first, c.second, c.third));
            }
            previous = label;
        }
    }
}

void TestBetTypes::labels_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("label");
    // The bet type travels as an int column and is cast back in labels().
    const auto row = [](const char *name, BetType t, int i, const char *l) {
        QTest::newRow(name) << int(t) << i << QByteArray(l);
    };
    // Labels right-align each horse number in two characters, joined by '-'. Bracket quinella
    // allows a repeated bracket, so 1 has eight partners (1-1 to 1-8) and index 9 starts at 2-2.
    // There are 8·9/2 = 36 labels in all.
    row("bracket quinella 1", BetType::BracketQuinella, 1, " 1- 1");
    row("bracket quinella 8", BetType::BracketQuinella, 8, " 1- 8");
    row("bracket quinella 9", BetType::BracketQuinella, 9, " 2- 2");
    row("bracket quinella 36", BetType::BracketQuinella, 36, " 8- 8");
    row("bracket exacta 9", BetType::BracketExacta, 9, " 2- 1");
    row("bracket exacta 64", BetType::BracketExacta, 64, " 8- 8");
    // Quinella takes horse pairs with first < second from 18 horses. Horse 1 has 17 partners, so
    // index 18 is 2-3, and the last index is 18·17/2 = 153.
    row("quinella 17", BetType::Quinella, 17, " 1-18");
    row("quinella 18", BetType::Quinella, 18, " 2- 3");
    row("wide 153", BetType::Wide, 153, "17-18");
    row("quinella 153", BetType::Quinella, 153, "17-18");
    row("exacta 18", BetType::Exacta, 18, " 2- 1");
    row("exacta 306", BetType::Exacta, 306, "18-17");
    // Trio label 1-2-x runs over 16 indices. All labels starting with 1 take C(17,2) = 136
    // indices, so index 137 is 2-3-4.
    row("trio 16", BetType::Trio, 16, " 1- 2-18");
    row("trio 17", BetType::Trio, 17, " 1- 3- 4");
    row("trio 137", BetType::Trio, 137, " 2- 3- 4");
    row("trio 816", BetType::Trio, 816, "16-17-18");
    // For trio, an index outside 1..816 gives eight spaces, the width of a three-horse label. The
    // quinella 0 row below expects an empty array instead.
    row("trio 0", BetType::Trio, 0, "        ");
    row("trio 817", BetType::Trio, 817, "        ");
    // In a trifecta, each first horse owns 17·16 = 272 indices. So 2448 = 9·272 ends with 9-18-17,
    // and index 2449 starts horse 10 at 10-1-2.
    row("trifecta 272", BetType::Trifecta, 272, " 1-18-17");
    row("trifecta 273", BetType::Trifecta, 273, " 2- 1- 3");
    row("trifecta 2448", BetType::Trifecta, 2448, " 9-18-17");
    row("trifecta 2449", BetType::Trifecta, 2449, "10- 1- 2");
    row("trifecta 4896", BetType::Trifecta, 4896, "18-17-16");
    row("quinella 0", BetType::Quinella, 0, "");
}

void TestBetTypes::labels()
{
    QFETCH(int, type);
    QFETCH(int, index);
    QFETCH(QByteArray, label);
    QCOMPARE(CombinationLabel(BetType(type), index), label);
}

void TestBetTypes::brackets_data()
{
    QTest::addColumn<int>("runners");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("5") << 5 << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("8") << 8 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
    // With more than eight runners, the extra horses double up the highest brackets first. At 9
    // runners bracket 8 takes two horses; at 18 runners brackets 7 and 8 take three each.
    QTest::newRow("9") << 9 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 8};
    QTest::newRow("10") << 10 << QList<int>{1, 2, 3, 4, 5, 6, 7, 7, 8, 8};
    QTest::newRow("12") << 12 << QList<int>{1, 2, 3, 4, 5, 5, 6, 6, 7, 7, 8, 8};
    QTest::newRow("14") << 14 << QList<int>{1, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8};
    QTest::newRow("16") << 16 << QList<int>{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8};
    QTest::newRow("17") << 17 << QList<int>{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 8};
    QTest::newRow("18") << 18 << QList<int>{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 7, 8, 8, 8};
}

void TestBetTypes::brackets()
{
    QFETCH(int, runners);
    QFETCH(QList<int>, expected);
    for (int h = 1; h <= runners; ++h)
        QCOMPARE(BracketOfHorse(runners, h), expected[h - 1]);

    // Every field size from 1 to 18: brackets never fall, and they reach 8
    // (or N) with every bracket used once the field has 8 or more runners.
    for (int n = 1; n <= 18; ++n) {
        // Sized 9 so that bracket numbers 1..8 index the list directly; slot 0 stays unused.
        QList<int> used(9, 0);
        for (int h = 1; h <= n; ++h) {
            const int b = BracketOfHorse(n, h);
            QVERIFY(b >= 1 && b <= 8);
            if (h > 1)
                QVERIFY(b >= BracketOfHorse(n, h - 1));
            ++used[b];
        }
        // Smaller fields only need brackets 1..n to be filled.
        for (int b = 1; b <= qMin(n, 8); ++b)
            QVERIFY2(used[b] > 0, qPrintable(QStringLiteral("bracket %1 unused with %2").arg(b).arg(n)));
    }
}

void TestBetTypes::glyphs()
{
    // Numbers outside 1..18 render as the full-width dash.
    QCOMPARE(horseGlyph(0), QStringLiteral("－"));
    QCOMPARE(horseGlyph(19), QStringLiteral("－"));
    QCOMPARE(horseGlyph(1), QStringLiteral("①"));
    QCOMPARE(horseGlyph(18), QStringLiteral("⑱"));
    // The byte-array overload reads a two-digit field such as "07". Blank or non-digit input falls
    // back to the dash.
    QCOMPARE(horseGlyph(QByteArray("07")), QStringLiteral("⑦"));
    QCOMPARE(horseGlyph(QByteArray("  ")), QStringLiteral("－"));
    QCOMPARE(horseGlyph(QByteArray("x1")), QStringLiteral("－"));
}

QTEST_GUILESS_MAIN(TestBetTypes)
#include "tst_bettypes.moc"
