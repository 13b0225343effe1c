// The market of one race on small fixtures: scratched horses, a dead heat,
// and the payout arithmetic.

#include "feedreader.h"

#include "simfeed/market.h"
#include "simfeed/records.h"

#include <QTest>

using namespace quorvex;
using namespace quorvex::testing;

namespace {

// The last race of a planned day at venue 44 (a named race, a full field).
sim::RacePlan plannedRace(std::uint64_t seed)
{
    sim::SimOptions o;
    o.seed = seed;
    o.days = {QDate(2015, 6, 5)};
    o.venueCodes = {QByteArrayLiteral("44")};
    o.races = 3;
    o.oddsLead = 90;
    return sim::planDay(o, o.days.front()).venues.front().races.back();
}

} // namespace

class TestSimMarket final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scratchMarks_data();
    void scratchMarks();
    void deadHeatSharesThePool();
    void payoutTenths_data();
    void payoutTenths();
};

void TestSimMarket::scratchMarks_data()
{
    QTest::addColumn<int>("when");
    QTest::addColumn<char>("mark");
    QTest::newRow("before sales") << int(sim::Scratch::BeforeSale) << '-';
    QTest::newRow("after sales") << int(sim::Scratch::AfterSale) << '*';
}

// A scratched horse: its win and place fields and every combination that
// holds it carry the mark, the others stay priced, and the payout record
// lists it as refunded.
void TestSimMarket::scratchMarks()
{
    QFETCH(int, when);
    QFETCH(char, mark);
    sim::RacePlan race = plannedRace(9);
    for (sim::Runner &r : race.runners)
        r.scratch = sim::Scratch::None;
    const int n = race.registered();
    const int horse = 2;
    race.runners[horse - 1].scratch = sim::Scratch(when);
    race.runners[horse - 1].scratchMinute = race.saleOpens + 1;
    const sim::OddsBook book = sim::computeBook(race, race.post, true);
    const auto records = sim::oddsRecords(race, book, '3');

    const FeedRecord o1{QStringLiteral("O1"), 1, records[0]};
    QCOMPARE(o1.number(38, 2), qint64(n - 1));
    QVERIFY(allOf(o1.at(46 + 8 * (horse - 1), 6), mark));
    QVERIFY(allOf(o1.at(270 + 12 * (horse - 1), 10), mark));
    for (const OddsLayout &l : oddsLayouts()) {
        if (membersOf(l.type) == 1 || isBracketType(l.type))
            continue;
        const FeedRecord rec{QStringLiteral("O"), 1, records[QByteArray("O1O2O3O4O5O6OA").indexOf(l.kind) / 2]};
        for (int e = 0; e < l.entries; ++e) {
            const Combination c = CombinationMembers(l.type, e + 1);
            if (c.first > n || c.second > n || c.third > n)
                continue;
            const bool holds = c.first == horse || c.second == horse || c.third == horse;
            const OddsCell cell = oddsCell(rec, l, e);
            QVERIFY2(allOf(cell.odds, mark) == holds, qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(l.kind)).arg(e + 1)));
        }
    }

    const QByteArray hr = sim::payoutRecord(race, sim::computePayouts(race, book), race.day);
    QCOMPARE(hr.mid(58 + horse - 1, 1), QByteArray("1"));
    QCOMPARE(hr.mid(49, 1), QByteArray("1"));
    QCOMPARE(QByteArray(hr.mid(58, 28)).count('1'), 1);
}

// A dead heat for first: both horses are paid from one pool, which is split
// (what the winners receive is the net pool, up to the rounding down to ten
// yen), and the ordered bet types pay both orders.
void TestSimMarket::deadHeatSharesThePool()
{
    sim::RacePlan race = plannedRace(3);
    sim::Runner *second = nullptr;
    for (sim::Runner &r : race.runners)
        if (r.passOrder == 2)
            second = &r;
    QVERIFY(second);
    second->position = 1;
    second->deadHeat = true;
    const sim::OddsBook book = sim::computeBook(race, race.post, true);
    const sim::Payouts payouts = sim::computePayouts(race, book);

    QCOMPARE(int(payouts.of(BetType::Win).size()), 2);
    QCOMPARE(int(payouts.of(BetType::Exacta).size()), 2);
    QCOMPARE(int(payouts.of(BetType::Trifecta).size()), 2);
    QCOMPARE(int(payouts.of(BetType::Quinella).size()), 1);
    for (BetType type : {BetType::Win, BetType::Place, BetType::Wide, BetType::Exacta, BetType::Trifecta}) {
        const sim::OddsTable &table = book.table(type);
        double paid = 0, slack = 0;
        for (const sim::PayoutEntry &p : payouts.of(type)) {
            const qint64 votes = table.entries[CombinationIndex(type, p.first, p.second, p.third) - 1].votes;
            QVERIFY(votes > 0);
            paid += p.yen / 100.0 * votes;
            slack += 0.1 * votes;
        }
        const double net = table.totalVotes * sim::payoutRate(type, race.venue, race.day) / 1000.0;
        QVERIFY2(paid <= net + 1e-6 && paid >= net - slack, qPrintable(betTypeName(type)));
    }

    const QByteArray hr = sim::payoutRecord(race, payouts, race.day);
    const FeedRecord rec{QStringLiteral("HR"), 1, hr};
    const auto &win = payouts.of(BetType::Win);
    QCOMPARE(rec.number(103, 2), qint64(win[0].first));
    QCOMPARE(rec.number(116, 2), qint64(win[1].first));
    QCOMPARE(rec.number(118, 9), win[1].yen);
    QCOMPARE(rec.number(129, 2), qint64(0));
}

void TestSimMarket::payoutTenths_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("rate");
    QTest::addColumn<qint64>("winners");
    QTest::addColumn<int>("ways");
    QTest::addColumn<qint64>("votes");
    QTest::addColumn<qint64>("tenths");
    // 1000 tickets at 80 %: 800 to share.
    QTest::newRow("single winner") << qint64(1000) << 800 << qint64(100) << 1 << qint64(100) << qint64(80);
    QTest::newRow("rounded down") << qint64(1000) << 800 << qint64(300) << 1 << qint64(300) << qint64(26);
    QTest::newRow("77.5 %") << qint64(1000) << 775 << qint64(100) << 1 << qint64(100) << qint64(77);
    QTest::newRow("never below 1.0") << qint64(1000) << 800 << qint64(900) << 1 << qint64(900) << qint64(10);
    // Three places: profit (800 - 400) / 3 per place, on 100 tickets: 1 + 1.333.
    QTest::newRow("place of three") << qint64(1000) << 800 << qint64(400) << 3 << qint64(100) << qint64(23);
    QTest::newRow("overbet place") << qint64(1000) << 800 << qint64(850) << 3 << qint64(500) << qint64(10);
}

void TestSimMarket::payoutTenths()
{
    QFETCH(qint64, total);
    QFETCH(int, rate);
    QFETCH(qint64, winners);
    QFETCH(int, ways);
    QFETCH(qint64, votes);
    QFETCH(qint64, tenths);
    QCOMPARE(sim::payoutTenths(total, rate, winners, ways, votes), tenths);
}

QTEST_GUILESS_MAIN(TestSimMarket)
#include "tst_simmarket.moc"
