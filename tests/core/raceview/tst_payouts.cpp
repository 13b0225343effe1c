/*
 * Checks that parsePayoutRecord reads each bet type's entries from fixed offsets of a payout
 * record, and that resultRows turns them into display rows. entries writes one entry into a record
 * and expects either exactly one matching row or none. rowsFollowTheBetTypeOrder writes entries
 * out of order and checks the row order and the captions that resultHeading gives.
 */
#include "raceview/payouts.h"
#include "support/recordbuilder.h"

#include <QTest>

using namespace quorvex;
using namespace quorvex::testing;

// Registers BetType with the meta-type system so that addColumn and QFETCH accept it as a column
// type.
Q_DECLARE_METATYPE(quorvex::BetType)

class TestPayouts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One entry written at a position of the payout record, and the row the
    // results tab shows for it (empty result: no row).
    void entries_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<BetType>("type");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("popularity");
        QTest::addColumn<QString>("payout");

        // Win entries are 13 bytes: a two-digit horse, a nine-digit payout and a two-digit
        // popularity. So "03" "000000250" "02" shows as " 3", "     250", " 2". The next win entry
        // starts at 103 + 13 = 116, which the dead-heat row reads as entry 1.
        QTest::newRow("win") << 103 << QByteArray("0300000025002") << BetType::Win << 0
                             << " 3" << " 2" << "     250";
        QTest::newRow("dead heat: second win row") << 116 << QByteArray("0700000031003")
                                                   << BetType::Win << 1 << " 7" << " 3" << "     310";
        // Place entry 4 sits at 194 = 142 + 4 × 13, where 142 is the first place entry written in
        // rowsFollowTheBetTypeOrder.
        QTest::newRow("place 5") << 194 << QByteArray("1200000012005") << BetType::Place << 4
                                 << "12" << " 5" << "     120";
        // A bracket entry packs both brackets into two single digits, so "18" shows as " 1- 8". A
        // "00" pair yields no row at all.
        QTest::newRow("bracket quinella") << 207 << QByteArray("1800000123004")
                                          << BetType::BracketQuinella << 0 << " 1- 8" << " 4" << "    1230";
        QTest::newRow("bracket quinella 00 stays empty")
            << 207 << QByteArray("0000000123004") << BetType::BracketQuinella << 0 << "" << "" << "";
        // Horse-pair entries are 16 bytes with a three-digit popularity, so "011" shows as "11".
        // Wide entry 6 at 390 puts wide entry 0 at 390 - 6 × 16 = 294.
        QTest::newRow("quinella") << 246 << QByteArray("0312000000456011") << BetType::Quinella << 0
                                  << " 3-12" << "11" << "     456";
        QTest::newRow("wide 7") << 390 << QByteArray("0102000000110001") << BetType::Wide << 6
                                << " 1- 2" << " 1" << "     110";
        // Bracket exacta entry 1 is at 419 = 406 + 13, and 406 is where rowsFollowTheBetTypeOrder
        // writes entry 0.
        QTest::newRow("bracket exacta") << 419 << QByteArray("2300000088812") << BetType::BracketExacta
                                        << 1 << " 2- 3" << "12" << "     888";
        QTest::newRow("exacta 6") << 534 << QByteArray("1002000001000003") << BetType::Exacta << 5
                                  << "10- 2" << " 3" << "    1000";
        QTest::newRow("trio") << 550 << QByteArray("010203000000500001") << BetType::Trio << 0
                              << " 1- 2- 3" << " 1" << "     500";
        // Trifecta entries are 19 bytes, three horses plus a four-digit popularity, so entry 1
        // starts at 623 = 604 + 19. A nine-digit payout fills the whole payout column, and a horse
        // of 0 anywhere leaves no row.
        QTest::newRow("trifecta 01 02 03") << 604 << QByteArray("0102031234567890001")
                                           << BetType::Trifecta << 0 << " 1- 2- 3" << " 1" << "123456789";
        QTest::newRow("trifecta 10 02 03") << 623 << QByteArray("1002030000012340123")
                                           << BetType::Trifecta << 1 << "10- 2- 3" << "123" << "    1234";
        QTest::newRow("trifecta with a 0 horse") << 604 << QByteArray("0100030000012340123")
                                                 << BetType::Trifecta << 0 << "" << "" << "";
        // Letters in the payout digits do not stop the parse: the payout reads as 0 while the
        // horse and popularity still show.
        QTest::newRow("malformed payout reads 0") << 103 << QByteArray("05ABCDEFGHI01")
                                                  << BetType::Win << 0 << " 5" << " 1" << "       0";
    }
    void entries()
    {
        QFETCH(int, position);
        QFETCH(QByteArray, bytes);
        QFETCH(BetType, type);
        QFETCH(int, entry);
        QFETCH(QString, result);
        QFETCH(QString, popularity);
        QFETCH(QString, payout);

        // Only the race key and the one entry are set. The empty-result rows need everything else
        // the builder fills to produce no rows of its own.
        const QByteArray record = RecordBuilder::payout().raceKey("2015060544010111").at(position, bytes).build();
        const QList<ResultRow> rows = resultRows(parsePayoutRecord(record));
        if (result.isEmpty()) {
            QVERIFY(rows.isEmpty());
            return;
        }
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].type, type);
        QCOMPARE(rows[0].entry, entry);
        QCOMPARE(rows[0].result, result);
        QCOMPARE(rows[0].popularity, popularity);
        QCOMPARE(rows[0].payout, payout);
    }

    void rowsFollowTheBetTypeOrder()
    {
        // The write order is scrambled so that the row order can only come from the bet type.
        const QByteArray record = RecordBuilder::payout()
                                      .at(406, "1200000050001")          // 枠単
                                      .at(604, "0102030000050000001")    // 3連単
                                      .at(142, "0100000011001")          // 複勝
                                      .at(103, "0100000012001")          // 単勝
                                      .build();
        const PayoutTable table = parsePayoutRecord(record);
        // table.at gives the parsed entry by type and index. Here horse 1 comes from "01" and
        // payout 5000 from the nine digits "000005000".
        QCOMPARE(table.at(BetType::Place, 0).horse, 1);
        QCOMPARE(table.at(BetType::Trifecta, 0).payout, 5000);
        QList<BetType> order;
        for (const ResultRow &row : resultRows(table))
            order << row.type;
        // The expected order puts BracketExacta after Trifecta, although its entry lies at the
        // lower offset (406 against 604).
        QCOMPARE(order, (QList<BetType>{BetType::Win, BetType::Place, BetType::Trifecta,
                                        BetType::BracketExacta}));
        QCOMPARE(resultHeading(BetType::Trifecta), QStringLiteral("三連単"));
        QCOMPARE(resultHeading(BetType::Wide), QStringLiteral("ﾜｲﾄﾞ"));
    }
};

QTEST_GUILESS_MAIN(TestPayouts)
#include "tst_payouts.moc"
