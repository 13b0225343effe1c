/*
 * Checks the odds model: reading single odds fields, payout rates by venue, bet type and date, and
 * ComputeSide, which fills an OddsSide with odds, shares, synthetic odds, per-horse ranks and
 * per-horse bet-type ranks from a race's seven odds records. The records come from RecordBuilder
 * as blanks, and the tests patch fields at 1-based positions computed here rather than from the
 * layout constants. compute wraps ComputeSide with defaults: latest side, trifecta ignored, venue
 * "44", day "20150605". computeSeriesExtremes is checked on a short series of O1 snapshots.
 */
#include "raceview/oddsmodel.h"
#include "vocabulary/oddsfields.h"
#include "support/recordbuilder.h"

#include <QTest>

using namespace quorvex;
using quorvex::testing::RecordBuilder;

namespace {

// Field positions written out from the record layouts, independently of the
// layout constants under test.
int winPos(int horse) { return 46 + 8 * (horse - 1); }
// Horse 1 at 50, horse 3 at 50 + 16 = 66. Each horse's win entry takes 8 characters, and its place
// entry 12.
int winPopPos(int horse) { return 50 + 8 * (horse - 1); }
int placePos(int horse) { return 270 + 12 * (horse - 1); }
int placeHighPos(int horse) { return 274 + 12 * (horse - 1); }
int placePopPos(int horse) { return 278 + 12 * (horse - 1); }
int bracketQuinellaPos(int index) { return 606 + 9 * (index - 1); }
int quinellaPos(int index) { return 45 + 13 * (index - 1); }
int trifectaPos(int index) { return 47 + 17 * (index - 1); }

// Odds as zero-padded tenths: 12.3 with width 4 gives "0123".
QByteArray tenths(double odds, int width)
{
    return QByteArray::number(qRound(odds * 10)).rightJustified(width, '0');
}

// Records of one race with every field blank ("no such entry").
OddsRecords blankRecords()
{
    // Index i holds the i-th kind in this list, so r[0] is O1, r[1] O2 and r[5] O6.
    OddsRecords r;
    const char *kinds[] = {"O1", "O2", "O3", "O4", "O5", "O6", "OA"};
    for (int i = 0; i < 7; ++i)
        r[size_t(i)] = RecordBuilder::odds(kinds[i]).raceKey("2015060544010111").build();
    return r;
}

void setField(QByteArray &record, int position, const QByteArray &text)
{
    // Positions are 1-based, and the bytes are overwritten in place, so the record keeps its
    // length.
    record.replace(position - 1, text.size(), text);
}

void setWin(OddsRecords &r, int horse, double odds) { setField(r[0], winPos(horse), tenths(odds, 4)); }
// A high value of 0 or less means the high place odds equal the low ones.
void setPlace(OddsRecords &r, int horse, double low, double high = 0)
{
    setField(r[0], placePos(horse), tenths(low, 4));
    setField(r[0], placeHighPos(horse), tenths(high > 0 ? high : low, 4));
}
void setQuinella(OddsRecords &r, int a, int b, double odds)
{
    // Quinella fields live in the O2 record at width 6; bracket quinella fields live in O1 at
    // width 5.
    setField(r[1], quinellaPos(CombinationIndex(BetType::Quinella, a, b)), tenths(odds, 6));
}
void setBracketQuinella(OddsRecords &r, int a, int b, double odds)
{
    setField(r[0], bracketQuinellaPos(CombinationIndex(BetType::BracketQuinella, a, b)), tenths(odds, 5));
}

// ComputeSide takes ignoreTrifecta before latest, the reverse of this wrapper's order.
OddsSide compute(const OddsRecords &r, int runners, bool latest = true, bool ignoreTrifecta = true,
                 const char *venue = "44", const char *day = "20150605")
{
    OddsSide side;
    ComputeSide(side, r, runners, venue, day, ignoreTrifecta, latest);
    return side;
}

// All three read per-type arrays at index horse - 1.
int rankOf(const OddsSide &s, BetType t, int horse) { return s.HorseRank[size_t(t)][size_t(horse - 1)]; }
double shareOf(const OddsSide &s, BetType t, int horse) { return s.HorseShare[size_t(t)][size_t(horse - 1)]; }
double synthOf(const OddsSide &s, BetType t, int horse) { return s.HorseOdds[size_t(t)][size_t(horse - 1)]; }

} // namespace

class TestOddsModel final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsOddsFields_data();
    void readsOddsFields();
    void rejectsOtherText_data();
    void rejectsOtherText();
    void payoutRates_data();
    void payoutRates();

    void winSharesAndRanks();
    void winAndPlaceTies_data();
    void winAndPlaceTies();
    void placeShareOnLatestSideOnly();
    void horseTypeRateOnlyScalesSyntheticOdds();
    void horseTypeTiesGoToWinOddsThenNumber();
    void unusableCombinationsContributeNothing();
    void sameBracketPairCountsOnce();
    void bracketHorsesShareOneRank();
    void betTypeRanks();
    void trifectaIgnoredOrComputed();
    void badFieldLeavesSideUnchanged();

    void seriesExtremes();
};

// "----" and "****" both read as -1, all blanks as -2, zeros as 0, and digits as tenths.
void TestOddsModel::readsOddsFields_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("cancelled before sale") << QByteArray("----") << -1.0;
    QTest::newRow("cancelled after sale") << QByteArray("****") << -1.0;
    QTest::newRow("blank") << QByteArray("    ") << -2.0;
    QTest::newRow("no votes") << QByteArray("0000") << 0.0;
    QTest::newRow("tenths") << QByteArray("0123") << 12.3;
    QTest::newRow("leading blanks") << QByteArray("  35") << 3.5;
    QTest::newRow("maximum") << QByteArray("9999") << 999.9;
}

void TestOddsModel::readsOddsFields()
{
    QFETCH(QByteArray, text);
    QFETCH(double, value);
    // The field sits at 1-based position 11, width 4, with blanks before and after it.
    const QByteArray record = QByteArray(10, ' ') + text + QByteArray(5, ' ');
    QCOMPARE(readOddsField(record, 11, 4, "O1"), value);
}

void TestOddsModel::rejectsOtherText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("letter") << QByteArray("12a4");
    QTest::newRow("signed") << QByteArray("-120");
    QTest::newRow("short dashes") << QByteArray("  --");
    QTest::newRow("mixed marks") << QByteArray("--**");
    QTest::newRow("inner blank") << QByteArray("1 23");
}

// Any other text throws OddsFieldError carrying the record kind, the 1-based position and the raw
// text. QFAIL is reached only if nothing throws.
void TestOddsModel::rejectsOtherText()
{
    QFETCH(QByteArray, text);
    const QByteArray record = QByteArray(10, ' ') + text;
    try {
        readOddsField(record, 11, 4, "O2");
        QFAIL("no error");
    } catch (const OddsFieldError &e) {
        QCOMPARE(e.kind(), QByteArray("O2"));
        QCOMPARE(e.position(), 11);
        QCOMPARE(e.text(), text);
        // The message names the kind and the position together.
        QVERIFY(e.message().contains(QStringLiteral("O2 11桁目")));
    }
}

// Rates by bet type, venue and day. For quinella at venues 50 and 51 the rate is 77.5 from
// 20140607 on and 75 before. An empty day counts as before.
void TestOddsModel::payoutRates_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("venue");
    QTest::addColumn<QByteArray>("day");
    QTest::addColumn<double>("rate");
    const auto row = [](const char *name, BetType t, const char *v, const char *d, double r) {
        QTest::newRow(name) << int(t) << QByteArray(v) << QByteArray(d) << r;
    };
    row("win", BetType::Win, "44", "20150605", 80);
    row("quinella 51 after", BetType::Quinella, "51", "20150605", 77.5);
    row("quinella 51 before", BetType::Quinella, "51", "20140606", 75);
    row("quinella 50 on the day", BetType::Quinella, "50", "20140607", 77.5);
    row("quinella 44 after", BetType::Quinella, "44", "20150605", 75);
    row("wide 30", BetType::Wide, "30", "20150605", 80);
    row("wide 44", BetType::Wide, "44", "20150605", 75);
    row("trio 55 before", BetType::Trio, "55", "20140606", 75);
    row("trio 55 after", BetType::Trio, "55", "20150605", 75);
    row("trio 44 after", BetType::Trio, "44", "20140607", 72.5);
    row("trio 44 before", BetType::Trio, "44", "20140606", 75);
    row("trifecta 55 after", BetType::Trifecta, "55", "20150605", 72.5);
    row("trio 30 after", BetType::Trio, "30", "20150605", 70);
    row("trifecta 30 after", BetType::Trifecta, "30", "20150605", 70);
    row("trio 30 before", BetType::Trio, "30", "20140606", 75);
    row("trifecta 30 before", BetType::Trifecta, "30", "20140606", 75);
    row("empty day counts as before", BetType::Quinella, "50", "", 75);
    row("bracket exacta", BetType::BracketExacta, "30", "20150605", 75);
}

void TestOddsModel::payoutRates()
{
    QFETCH(int, type);
    QFETCH(QByteArray, venue);
    QFETCH(QByteArray, day);
    QFETCH(double, rate);
    // The type travels as an int in the data table and is cast back to BetType here.
    QCOMPARE(payoutRate(BetType(type), venue, day), rate);
}

// Win shares are 80 / odds: horse 1 gets 80 / 8 = 10, horse 2 80 / 2 = 40, horse 3 80 / 4 = 20.
// They rank 2, 3, 1 from the largest share.
void TestOddsModel::winSharesAndRanks()
{
    OddsRecords r = blankRecords();
    setWin(r, 1, 8.0);
    setWin(r, 2, 2.0);
    setWin(r, 3, 4.0);
    setPlace(r, 1, 2.5, 4.0);
    // Horse 4 has no odds; horse 5 lies beyond the field and is not read.
    setWin(r, 5, 1.5);
    const OddsSide s = compute(r, 4);
    QCOMPARE(shareOf(s, BetType::Win, 1), 10.0);
    QCOMPARE(shareOf(s, BetType::Win, 2), 40.0);
    QCOMPARE(shareOf(s, BetType::Win, 3), 20.0);
    QCOMPARE(rankOf(s, BetType::Win, 2), 1);
    QCOMPARE(rankOf(s, BetType::Win, 3), 2);
    QCOMPARE(rankOf(s, BetType::Win, 1), 3);
    // A horse without odds (-2.0) gets rank 0.
    QCOMPARE(rankOf(s, BetType::Win, 4), 0);
    QCOMPARE(s.winOdds[3], -2.0);
    // Horse 5 is beyond the four runners, so its entry is never read and stays 0.0 even though the
    // record holds odds for it.
    QCOMPARE(s.winOdds[4], 0.0);
    QCOMPARE(rankOf(s, BetType::Win, 5), 0);
    QCOMPARE(s.placeLow[0], 2.5);
    QCOMPARE(s.placeHigh[0], 4.0);
    QCOMPARE(rankOf(s, BetType::Place, 1), 1);
    // horseValue gives the win odds for the win and the low place odds for the place.
    QCOMPARE(horseValue(s, BetType::Win, 2), 2.0);
    QCOMPARE(horseValue(s, BetType::Place, 1), 2.5);
}

void TestOddsModel::winAndPlaceTies_data()
{
    // Two horses (1 and 2) with the given win and place odds: the expected
    // win and place ranks of horse 1.
    QTest::addColumn<double>("win1");
    QTest::addColumn<double>("place1");
    QTest::addColumn<double>("win2");
    QTest::addColumn<double>("place2");
    QTest::addColumn<int>("winRank1");
    QTest::addColumn<int>("placeRank1");
    // Equal win odds are decided by the lower place odds, and then by the lower horse number.
    // Equal place odds are decided by the lower win odds: 3.5 beats 6.0, so horse 1 ranks 2nd for
    // both.
    QTest::newRow("equal win, lower place first") << 3.5 << 1.8 << 3.5 << 1.2 << 2 << 2;
    QTest::newRow("all equal, lower number first") << 3.5 << 1.5 << 3.5 << 1.5 << 1 << 1;
    QTest::newRow("equal place, lower win first") << 6.0 << 1.5 << 3.5 << 1.5 << 2 << 2;
}

void TestOddsModel::winAndPlaceTies()
{
    QFETCH(double, win1);
    QFETCH(double, place1);
    QFETCH(double, win2);
    QFETCH(double, place2);
    QFETCH(int, winRank1);
    QFETCH(int, placeRank1);
    OddsRecords r = blankRecords();
    setWin(r, 1, win1);
    setPlace(r, 1, place1);
    setWin(r, 2, win2);
    setPlace(r, 2, place2);
    const OddsSide s = compute(r, 2);
    QCOMPARE(rankOf(s, BetType::Win, 1), winRank1);
    // With two horses the ranks are 1 and 2, so horse 2's rank is 3 minus horse 1's.
    QCOMPARE(rankOf(s, BetType::Win, 2), 3 - winRank1);
    QCOMPARE(rankOf(s, BetType::Place, 1), placeRank1);
    QCOMPARE(rankOf(s, BetType::Place, 2), 3 - placeRank1);
}

void TestOddsModel::placeShareOnLatestSideOnly()
{
    OddsRecords r = blankRecords();
    setPlace(r, 1, 1.5);
    setPlace(r, 2, 3.0);
    // Horse 3's place odds are cancelled ("****"), so they read as -1 and add no weight.
    setField(r[0], placePos(3), "****");
    const OddsSide latest = compute(r, 3, true);
    // weights 37.5/1.5 = 25 and 37.5/3 = 12.5 -> 66.67 % and 33.33 %
    QCOMPARE(latest.placeShare[0], 25.0 / 37.5 * 100);
    QCOMPARE(latest.placeShare[1], 12.5 / 37.5 * 100);
    QCOMPARE(latest.placeShare[2], 0.0);
    // The cancelled marker is kept in placeLow.
    QCOMPARE(latest.placeLow[2], -1.0);
    const OddsSide selected = compute(r, 3, false);
    QCOMPARE(selected.placeShare[0], 0.0);
    // The selected side still ranks place odds but leaves placeShare at 0, and its bet-type rank
    // for the place is 0.
    QCOMPARE(rankOf(selected, BetType::Place, 1), 1);
    QCOMPARE(selected.BetTypeRank[0][1], 0);
}

// The venue's rate changes only the synthetic odds (rate / share), never the share. With venue
// "51" on 20150605, 77.5 / 42.857 gives about 1.81.
void TestOddsModel::horseTypeRateOnlyScalesSyntheticOdds()
{
    OddsRecords r = blankRecords();
    setQuinella(r, 1, 2, 4.0);
    setQuinella(r, 1, 3, 8.0);
    setQuinella(r, 2, 3, 16.0);
    // sums (times rate/2): h1 1/4+1/8 = .375, h2 1/4+1/16 = .3125,
    // h3 1/8+1/16 = .1875; total 0.875
    const double share1 = 0.375 / 0.875 * 100;
    // Both days are tried: from 20140607 on, venue 51 uses 77.5 and earlier 75, while venue 44
    // uses 75 on both.
    for (const char *day : {"20150605", "20140606"}) {
        const OddsSide s51 = compute(r, 3, true, true, "51", day);
        const double rate = QByteArray(day) >= "20140607" ? 77.5 : 75.0;
        QCOMPARE(shareOf(s51, BetType::Quinella, 1), share1);
        QCOMPARE(synthOf(s51, BetType::Quinella, 1), rate / share1);
        QCOMPARE(horseValue(s51, BetType::Quinella, 1), rate / share1);
        const OddsSide s44 = compute(r, 3, true, true, "44", day);
        QCOMPARE(synthOf(s44, BetType::Quinella, 1), 75.0 / share1);
    }
    const OddsSide s = compute(r, 3);
    // Ranks follow the shares of .375, .3125 and .1875.
    QCOMPARE(rankOf(s, BetType::Quinella, 1), 1);
    QCOMPARE(rankOf(s, BetType::Quinella, 2), 2);
    QCOMPARE(rankOf(s, BetType::Quinella, 3), 3);
}

void TestOddsModel::horseTypeTiesGoToWinOddsThenNumber()
{
    // Trifecta 1-2-3 alone: all three horses hold one third, so their
    // synthetic odds print alike and the win odds decide, then the number.
    OddsRecords r = blankRecords();
    // The trifecta odds are 7 characters wide in the O6 record (r[5]).
    setField(r[5], trifectaPos(CombinationIndex(BetType::Trifecta, 1, 2, 3)), tenths(10.0, 7));
    setWin(r, 1, 5.0);
    setWin(r, 2, 5.0);
    setWin(r, 3, 2.0);
    // The trifecta is not ignored here, and its rate at venue 44 is 72.5.
    const OddsSide s = compute(r, 3, true, false);
    QCOMPARE(synthOf(s, BetType::Trifecta, 1), 72.5 / shareOf(s, BetType::Trifecta, 1));
    QVERIFY(qAbs(shareOf(s, BetType::Trifecta, 2) - 100.0 / 3) < 1e-9);
    // Horse 3 has the shortest win odds (2.0), so it ranks first. Horses 1 and 2 are level at 5.0,
    // so the lower number goes first.
    QCOMPARE(rankOf(s, BetType::Trifecta, 3), 1);
    QCOMPARE(rankOf(s, BetType::Trifecta, 1), 2);
    QCOMPARE(rankOf(s, BetType::Trifecta, 2), 3);
}

void TestOddsModel::unusableCombinationsContributeNothing()
{
    OddsRecords r = blankRecords();
    setQuinella(r, 1, 2, 5.0);
    // Cancelled ("------", "******") and zero entries all add nothing to any horse.
    setField(r[1], quinellaPos(CombinationIndex(BetType::Quinella, 1, 3)), "------");
    setField(r[1], quinellaPos(CombinationIndex(BetType::Quinella, 2, 3)), "******");
    setField(r[1], quinellaPos(CombinationIndex(BetType::Quinella, 3, 4)), "000000");
    const OddsSide s = compute(r, 4);
    // quinellaOdds is indexed by combination index - 1; it keeps -1.0 for cancelled entries and
    // 0.0 for zero ones.
    QCOMPARE(s.quinellaOdds[size_t(CombinationIndex(BetType::Quinella, 1, 3) - 1)], -1.0);
    QCOMPARE(s.quinellaOdds[size_t(CombinationIndex(BetType::Quinella, 3, 4) - 1)], 0.0);
    // Only 1-2 counts, so horses 1 and 2 get half each.
    QCOMPARE(shareOf(s, BetType::Quinella, 1), 50.0);
    QCOMPARE(shareOf(s, BetType::Quinella, 2), 50.0);
    for (int h : {3, 4}) {
        QCOMPARE(shareOf(s, BetType::Quinella, h), 0.0);
        QCOMPARE(synthOf(s, BetType::Quinella, h), 0.0);
        QCOMPARE(rankOf(s, BetType::Quinella, h), 0);
    }
    // No win odds at all: the tie falls to the horse number.
    QCOMPARE(rankOf(s, BetType::Quinella, 1), 1);
    QCOMPARE(rankOf(s, BetType::Quinella, 2), 2);
}

void TestOddsModel::sameBracketPairCountsOnce()
{
    OddsRecords r = blankRecords();
    // The shares: 3-3 gives 3.75 and 1-2 gives 7.5 each to brackets 1 and 2, for a total of 18.75.
    // Bracket 3 gets 20 %, and its synthetic odds are 75 / 20 = 3.75.
    setBracketQuinella(r, 3, 3, 10.0);   // 75/2/10 = 3.75 to bracket 3, once
    setBracketQuinella(r, 1, 2, 5.0);    // 7.5 to brackets 1 and 2 each
    const OddsSide s = compute(r, 8);
    QCOMPARE(shareOf(s, BetType::BracketQuinella, 3), 3.75 / 18.75 * 100);
    QCOMPARE(synthOf(s, BetType::BracketQuinella, 3), 75.0 / 20.0);
    // Brackets 1 and 2 tie at 7.5, so the lower number goes first.
    QCOMPARE(rankOf(s, BetType::BracketQuinella, 1), 1);
    QCOMPARE(rankOf(s, BetType::BracketQuinella, 2), 2);
    QCOMPARE(rankOf(s, BetType::BracketQuinella, 3), 3);
    QCOMPARE(rankOf(s, BetType::BracketQuinella, 4), 0);
}

void TestOddsModel::bracketHorsesShareOneRank()
{
    // Nine runners: horses 8 and 9 make up bracket 8.
    OddsRecords r = blankRecords();
    // The shares: 8-8 gives 75 / 2 / 2 = 18.75 to bracket 8, 1-8 gives 9.375 to brackets 1 and 8
    // each, and 1-7 gives 1.25 each. That makes bracket 8 28.125, bracket 1 10.625 and bracket 7
    // 1.25.
    setBracketQuinella(r, 8, 8, 2.0);
    setBracketQuinella(r, 1, 8, 4.0);
    setBracketQuinella(r, 1, 7, 30.0);
    const OddsSide s = compute(r, 9);
    const auto t = BetType::BracketQuinella;
    QCOMPARE(rankOf(s, t, 8), 1);
    QCOMPARE(rankOf(s, t, 9), 1);
    QCOMPARE(shareOf(s, t, 8), shareOf(s, t, 9));
    QCOMPARE(synthOf(s, t, 8), synthOf(s, t, 9));
    QCOMPARE(rankOf(s, t, 1), 2);   // next bracket: one higher, not two
    QCOMPARE(rankOf(s, t, 7), 3);
    // Horse 2 is in bracket 2, which has no odds at all, so its rank is 0.
    QCOMPARE(rankOf(s, t, 2), 0);
}

void TestOddsModel::betTypeRanks()
{
    OddsRecords r = blankRecords();
    // Horse 1: win 80/8 = 10 %, place share 100 % (only horse with place
    // odds), quinella 50 %; horse 2: win 10 %, quinella 50 % -> equal shares
    // put the higher type number (quinella, 4) first.
    setWin(r, 1, 8.0);
    // Both horses get 80 / 8 = 10 % for the win.
    setWin(r, 2, 8.0);
    setPlace(r, 1, 1.2);
    setQuinella(r, 1, 2, 3.0);
    setBracketQuinella(r, 1, 2, 3.0);
    // BetTypeRank is indexed as [horse - 1][type], with type 0 win, 1 place, 2 bracket quinella
    // and 3 quinella.
    const OddsSide s = compute(r, 2);
    // Horse 1: place 100 > quinella 50 > win 10.
    QCOMPARE(s.BetTypeRank[0][1], 1);
    QCOMPARE(s.BetTypeRank[0][3], 2);
    QCOMPARE(s.BetTypeRank[0][0], 3);
    // Horse 2: quinella 50 > win 10; no place share; bracket quinella never.
    QCOMPARE(s.BetTypeRank[1][3], 1);
    QCOMPARE(s.BetTypeRank[1][0], 2);
    QCOMPARE(s.BetTypeRank[1][1], 0);
    QCOMPARE(s.BetTypeRank[1][2], 0);
    // The bracket quinella has a share but is never given a bet-type rank.
    QVERIFY(shareOf(s, BetType::BracketQuinella, 2) > 0);
    // The selected side gets no bet-type ranks.
    QCOMPARE(compute(r, 2, false).BetTypeRank[1][3], 0);

    // Equal shares to two decimals: the higher type number ranks first.
    OddsRecords tie = blankRecords();
    // The win share and the quinella share are both 50, which ties them.
    setWin(tie, 1, 1.6);            // 80/1.6 = 50 %
    setQuinella(tie, 1, 2, 3.0);    // 50 % each
    const OddsSide t = compute(tie, 2);
    QCOMPARE(t.BetTypeRank[0][3], 1);
    QCOMPARE(t.BetTypeRank[0][0], 2);
}

void TestOddsModel::trifectaIgnoredOrComputed()
{
    OddsRecords r = blankRecords();
    setWin(r, 1, 2.0);
    // The first six trifecta combinations get 11.0 through 16.0.
    for (int i = 1; i <= 6; ++i)
        setField(r[5], trifectaPos(i), tenths(10.0 + i, 7));
    // A corrupt trifecta field is never read while the trifecta is ignored.
    setField(r[5], trifectaPos(4896), "abcdefg");
    // The corrupt field at 4896 is still in the record, and no error is thrown while the trifecta
    // is ignored.
    const OddsSide ignored = compute(r, 4, true, true);
    for (int h = 1; h <= 4; ++h) {
        QCOMPARE(shareOf(ignored, BetType::Trifecta, h), 0.0);
        QCOMPARE(synthOf(ignored, BetType::Trifecta, h), 0.0);
        QCOMPARE(rankOf(ignored, BetType::Trifecta, h), 0);
        // Type index 7 is the trifecta.
        QCOMPARE(ignored.BetTypeRank[size_t(h - 1)][7], 0);
    }
    QCOMPARE(ignored.trifectaOdds[0], 0.0);

    // The field is blanked before the trifecta is computed; otherwise reading it would throw.
    setField(r[5], trifectaPos(4896), "       ");
    const OddsSide computed = compute(r, 4, true, false);
    // tenths(11.0, 7) is "0000110", which reads back as 11.0.
    QCOMPARE(computed.trifectaOdds[0], 11.0);
    QVERIFY(shareOf(computed, BetType::Trifecta, 1) > 0);
    QCOMPARE(rankOf(computed, BetType::Trifecta, 1), 1);
    QVERIFY(computed.BetTypeRank[0][7] > 0);
}

void TestOddsModel::badFieldLeavesSideUnchanged()
{
    OddsRecords good = blankRecords();
    setWin(good, 1, 2.0);
    // ComputeSide is called here with latest set to false.
    OddsSide side;
    side.selectedTime = "1010";
    ComputeSide(side, good, 1, "44", "20150605", true, false);
    QCOMPARE(side.winOdds[0], 2.0);
    // A successful computation keeps the selectedTime that was already set.
    QCOMPARE(side.selectedTime, QByteArray("1010"));

    OddsRecords bad = blankRecords();
    setWin(bad, 1, 4.0);
    // This puts a letter into the O5 record (bad[4]) at position 47 + 45 = 92.
    setField(bad[4], 47 + 15 * 3, "12x456");
    QVERIFY_THROWS_EXCEPTION(OddsFieldError,
                             ComputeSide(side, bad, 1, "44", "20150605", true, false));
    // Once the error is thrown, the side still holds every value from the good run: win odds of
    // 2.0 and rank 1.
    QCOMPARE(side.winOdds[0], 2.0);
    QCOMPARE(rankOf(side, BetType::Win, 1), 1);
}

void TestOddsModel::seriesExtremes()
{
    // Builds one O1 snapshot. A horse whose win value is negative is left blank; any other horse
    // gets four fixed-width numbers.
    const auto snapshot = [](const QList<std::array<int, 4>> &horses) {
        // per horse: win tenths, win popularity, place tenths, place popularity
        RecordBuilder b = RecordBuilder::odds("O1").raceKey("2015060544010111");
        for (int h = 1; h <= horses.size(); ++h) {
            const auto &v = horses[h - 1];
            if (v[0] >= 0) {
                b.number(winPos(h), 4, v[0]).number(winPopPos(h), 2, v[1]);
                b.number(placePos(h), 4, v[2]).number(placePopPos(h), 2, v[3]);
            }
        }
        return b.build();
    };
    // Horse 1 moves between popularity 2 and 5 and between 3.0 and 6.0;
    // horse 2 moves between 2 and 5 too (spread tie: higher number first)
    // with a smaller ratio; horse 3 never has usable odds; horse 4 has odds
    // but popularity "00", which does not count.
    const QList<QByteArray> records = {
        snapshot({{30, 2, 15, 2}, {40, 5, 20, 3}, {-1, 0, 0, 0}, {50, 0, 20, 0}}),
        snapshot({{60, 5, 30, 4}, {50, 2, 20, 3}, {-1, 0, 0, 0}, {50, 0, 20, 0}}),
        snapshot({{45, 3, 20, 3}, {45, 4, 20, 3}, {-1, 0, 0, 0}, {50, 0, 20, 0}}),
    };
    // Horse 1's win odds go 3.0, 6.0, 4.5 (ratio 6 / 3 = 2) and its popularity 2, 5, 3 (spread 3).
    // Its place odds go 1.5, 3.0, 2.0 (ratio 2) and its place popularity 2, 4, 3 (spread 2).
    const RaceExtremes x = computeSeriesExtremes(records, 4);
    const SeriesExtremes &h1 = x[0];
    QCOMPARE(h1.maxWinOdds, 6.0);
    QCOMPARE(h1.minWinOdds, 3.0);
    QCOMPARE(h1.worstWinPopularity, 5);
    QCOMPARE(h1.bestWinPopularity, 2);
    QCOMPARE(h1.winRankSpread, 3);
    QCOMPARE(h1.winChangeRatio, 2.0);
    QCOMPARE(h1.maxPlaceOdds, 3.0);
    QCOMPARE(h1.minPlaceOdds, 1.5);
    QCOMPARE(h1.placeRankSpread, 2);
    QCOMPARE(h1.placeChangeRatio, 2.0);

    // Horse 2's win odds go 4.0, 5.0, 4.5 (ratio 1.25) and its popularity 5, 2, 4 (spread 3). Its
    // place stays at 2.0 and 3rd throughout, so the ratio is 1 and the spread 0.
    const SeriesExtremes &h2 = x[1];
    QCOMPARE(h2.winRankSpread, 3);
    QCOMPARE(h2.winChangeRatio, 1.25);
    QCOMPARE(h2.placeRankSpread, 0);
    QCOMPARE(h2.placeChangeRatio, 1.0);

    // Ranks: largest first; equal spreads put the higher horse number first.
    QCOMPARE(h1.winChangeRatioRank, 1);
    QCOMPARE(h2.winChangeRatioRank, 2);
    QCOMPARE(h2.winRankSpreadRank, 1);
    QCOMPARE(h1.winRankSpreadRank, 2);
    QCOMPARE(h1.placeRankSpreadRank, 1);
    QCOMPARE(h2.placeRankSpreadRank, 2);

    // Horse 3 never has usable odds, and horse 4's popularity is always "00". Both keep the
    // defaults even though horse 4 has odds of 5.0.
    for (int h : {3, 4}) {
        const SeriesExtremes &none = x[size_t(h - 1)];
        QCOMPARE(none.minWinOdds, 100000.0);
        QCOMPARE(none.bestWinPopularity, 20);
        QCOMPARE(none.winRankSpread, 1000);
        QCOMPARE(none.placeRankSpread, 1000);
        QCOMPARE(none.winChangeRatio, 0.0);
        QCOMPARE(none.winChangeRatioRank, 0);
        QCOMPARE(none.winRankSpreadRank, 0);
    }
    // Horses beyond the field keep the defaults even when a record has data.
    QCOMPARE(computeSeriesExtremes(records, 1)[1].winRankSpread, 1000);
}

QTEST_GUILESS_MAIN(TestOddsModel)
#include "tst_oddsmodel.moc"
