/*
 * Checks TimeSeries::compute against odds files that each test writes into a temporary day
 * directory. Tests build records with RecordBuilder at columns taken from their own Layout table,
 * write them through a Race, compute, and then read the per-bet-type tables, cell texts, colours
 * and chart points. Race ties a QTemporaryDir to a FixtureDay, so every file lives only as long as
 * the Race. straightforwardRow recomputes one aggregated row by scanning every combination, and
 * its output is compared digit for digit. The other tests cover payout rates, cancellation texts,
 * tie-breaks, small fields, the trifecta switch, clipboard text, chart redraws, the busy flag and
 * vote totals.
 */
#include "timeseries/timeseries.h"
#include "timeseries/timeseriesviews.h"

#include "support/fixtureday.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <map>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

using namespace quorvex;
using quorvex::testing::FixtureDay;
using quorvex::testing::RecordBuilder;

namespace {

// Where each bet type's odds sit, written out from the record layouts
// independently of the layout constants under test.
struct Layout {
    const char *kind;
    // 1-based column of entry 1's field. Entry n sits at first + stride * (n - 1), which is how
    // both setField and straightforwardRow compute it.
    int first;
    int stride;
    // Field width in characters; setField pads to this width with zeros.
    int width;
    // 1-based column of the 11-character vote total for this bet type.
    int total;
};

// Win, Place and BracketQuinella share the O1 record at different columns. This is why one builder
// can carry several bet types. Any other value falls through to a zeroed Layout.
Layout layoutOf(BetType type)
{
    switch (type) {
    case BetType::Win: return {"O1", 46, 8, 4, 928};
    case BetType::Place: return {"O1", 270, 12, 4, 939};
    case BetType::BracketQuinella: return {"O1", 606, 9, 5, 950};
    case BetType::Quinella: return {"O2", 45, 13, 6, 2030};
    case BetType::Wide: return {"O3", 45, 17, 5, 2642};
    case BetType::Exacta: return {"O4", 45, 13, 6, 4019};
    case BetType::Trio: return {"O5", 47, 15, 6, 12281};
    case BetType::Trifecta: return {"O6", 47, 17, 7, 83273};
    case BetType::BracketExacta: return {"OA", 43, 10, 6, 681};
    }
    return {};
}

void setField(RecordBuilder &record, BetType type, int entry, const QByteArray &text)
{
    const Layout l = layoutOf(type);
    // The text is left-padded with zeros. So setOdds(…, 250) writes 000250 into a six-wide
    // quinella field, while a full-width run of dashes goes in unchanged.
    record.at(l.first + l.stride * (entry - 1), text.rightJustified(l.width, '0'));
}

void setOdds(RecordBuilder &record, BetType type, int entry, int tenths)
{
    // Odds are given in tenths: 250 means 25.0.
    setField(record, type, entry, QByteArray::number(tenths));
}

void setTotal(RecordBuilder &record, BetType type, qint64 votes)
{
    record.number(layoutOf(type).total, 11, votes);
}

// A race of one day at one venue, with its odds files written by the test.
struct Race {
    // Declared before day because members initialise in declaration order. The directory must
    // exist when day's constructor takes base.path().
    QTemporaryDir base;
    FixtureDay day;
    const char *venue;
    int runners;

    Race(const char *yyyymmdd, const char *venueCode, int n)
        : day(base.path(), yyyymmdd), venue(venueCode), runners(n)
    {
    }
    RecordBuilder odds(const char *kind, const char *hhmm) const
    {
        // The same race number 1 is passed to odds, writeOdds, oddsPath and race. This ties every
        // record, file and race record of a Race together.
        return day.odds(kind, venue, 1, hhmm);
    }
    void write(const char *kind, const QList<RecordBuilder> &records) const
    {
        // Each builder is built to bytes, and the bytes are written in list order.
        QList<QByteArray> bytes;
        for (const RecordBuilder &r : records)
            bytes << r.build();
        day.writeOdds(venue, 1, kind, bytes);
    }
    TimeSeriesInput input(bool ignoreTrifecta = false) const
    {
        TimeSeriesInput in;
        // The race record carries post time 1540, which the caption shows as 15.40.
        in.race = day.race(venue, 1, "1540", runners).build();
        in.dayKey = day.day();
        // files is indexed in this fixed kind order. A kind no test wrote still gets its path.
        static const char *kinds[] = {"O1", "O2", "O3", "O4", "O5", "O6", "OA"};
        for (int k = 0; k < 7; ++k)
            in.files[size_t(k)] = day.oddsPath(venue, 1, kinds[k]);
        in.ignoreTrifecta = ignoreTrifecta;
        return in;
    }
};

QString cellText(const Table &t, int row, int column)
{
    // The row is 1-based while rows is 0-based. Column 0 holds the time, so column h is unit h.
    return t.rows.at(row - 1).at(column).text;
}

QStringList texts(const QList<Cell> &row)
{
    QStringList out;
    for (const Cell &c : row)
        out << c.text;
    return out;
}

QStringList list(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *i : items)
        out << QString::fromUtf8(i);
    return out;
}

QString fmt(const char *format, double v)
{
    char buf[64];
    // printf widths such as %6.1f give the padded texts the tables are expected to hold, for
    // example "   9.0".
    std::snprintf(buf, sizeof buf, format, v);
    return QString::fromLatin1(buf);
}

// The straightforward computation of one aggregated row: for every unit, read
// the label of every combination and add the ones naming the unit.
struct ExpectedRow {
    // One string per unit, in unit order. The leading time column is excluded from each grid, and
    // the votes grid's total column as well.
    QStringList odds, share, votes, rank;
};

ExpectedRow straightforwardRow(const QByteArray &record, BetType type, int units, double rate,
                               const std::array<int, 18> &winRank)
{
    const Layout l = layoutOf(type);
    const int count = combinationCount(type);
    const bool triple = type == BetType::Trio || type == BetType::Trifecta;
    const bool brackets = type == BetType::BracketQuinella || type == BetType::BracketExacta;
    // A combination's score is split among its members: each member gets rate / divisor / q. With
    // rate 75 and a pair at 250 tenths, each member gains 0.15.
    const int divisor = triple ? 3 : 2;
    std::array<double, 19> score{};
    // Brackets scan units 1 to 8 and everything else 1 to 18, whatever the field size.
    // Combinations naming units beyond the field therefore still add to the total.
    for (int u = 1; u <= (brackets ? 8 : 18); ++u) {
        for (int c = 1; c <= count; ++c) {
            // Members are read as two characters at offsets 0, 3 and 6. For example, "  1- 2"
            // yields 1 and 2.
            const QByteArray label = CombinationLabel(type, c);
            const int a = label.mid(0, 2).trimmed().toInt();
            const int b = label.mid(3, 2).trimmed().toInt();
            const int d = triple ? label.mid(6, 2).trimmed().toInt() : 0;
            // mid is 0-based, so one is taken from the 1-based column. Dashes, asterisks and
            // blanks parse as 0, and q >= 1 drops them along with zero odds.
            const int q = record.mid(l.first + l.stride * (c - 1) - 1, l.width).trimmed().toInt();
            // The or-test counts a same-unit pair such as 1-1 once for unit 1, not twice.
            if ((a == u || b == u || d == u) && q >= 1)
                score[size_t(u)] += rate / divisor / q;
        }
    }
    double total = 0;
    for (double s : score)
        if (s > 0)
            total += s;
    const qint64 votes = record.mid(l.total - 1, 11).trimmed().toLongLong();
    ExpectedRow row;
    std::vector<std::string> keys;
    for (int u = 1; u <= units; ++u) {
        // A unit with no score, or a row with no positive total, gets blank odds, share and votes.
        // Such a unit also receives no rank key, so its rank stays blank.
        if (!(total > 0) || !(score[size_t(u)] > 0)) {
            row.odds << QString();
            row.share << QString();
            row.votes << QString();
            continue;
        }
        // s is the unit's share in percent, and its implied odds are rate / s. Twelve equal shares
        // of 8.33 at rate 75 give 9.0.
        const double s = score[size_t(u)] / total * 100;
        row.odds << fmt("%6.1f", rate / s);
        row.share << fmt("%6.1f", s);
        // Votes are the record's total times the share. For example, a 40% share of 1000 gives
        // 400.
        row.votes << fmt("%6.0f", double(votes) * s / 100);
        char key[40];
        // Fixed-width keys make a string sort order by odds, then by latest win rank, then by unit
        // number. Brackets skip the win rank.
        if (brackets)
            std::snprintf(key, sizeof key, "%10.2f%2d", rate / s, u);
        else
            std::snprintf(key, sizeof key, "%10.2f%2d%2d", rate / s, winRank[size_t(u - 1)], u);
        keys.emplace_back(key);
    }
    std::sort(keys.begin(), keys.end());
    for (int u = 1; u <= units; ++u)
        row.rank << QString();
    for (size_t p = 0; p < keys.size(); ++p) {
        // The unit number is read back from the key's last two characters, and it receives rank p
        // + 1.
        const int u = std::stoi(keys[p].substr(keys[p].size() - 2));
        row.rank[u - 1] = fmt("%2.0f", double(p + 1));
    }
    return row;
}

} // namespace

class TstTimeSeries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void payoutRatesByDayAndVenue_data();
    void payoutRatesByDayAndVenue();
    void aggregatedRowsMatchAStraightforwardScan();
    void winAndPlaceRows();
    void recordNotOnSaleAndCombinationTexts();
    void equalImpliedOddsRankByLatestWinRank_data();
    void equalImpliedOddsRankByLatestWinRank();
    void smallFieldWritesOnlyItsUnits();
    void ignoredTrifecta_data();
    void ignoredTrifecta();
    void copyOfTwelveRunnersAndFortySnapshots();
    void chartsRedrawOnlyFromFiveRunners();
    void busyFlagDuringComputationAndAfterAnError();
    void combinationCells_data();
    void combinationCells();
    void combinationTotals_data();
    void combinationTotals();
    void rankAxisHoldsEveryPoint_data();
    void rankAxisHoldsEveryPoint();
};

// Twelve horses in disjoint combinations of equal odds: every horse holds
// 100/12 % and its implied odds are rate * 12 / 100.
void TstTimeSeries::payoutRatesByDayAndVenue_data()
{
    QTest::addColumn<QByteArray>("day");
    QTest::addColumn<QByteArray>("venue");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("odds");

    const auto row = [](const char *name, const char *day, const char *venue, BetType type,
                        const char *odds) {
        QTest::newRow(name) << QByteArray(day) << QByteArray(venue) << int(type) << QString::fromLatin1(odds);
    };
    // Working back through rate × 12 / 100: 9.0 needs rate 75, 9.3 needs 77.5, 9.6 needs 80, 8.7
    // needs 72.5 and 8.4 needs 70. These rows pin the rate for each day, venue and type.
    row("quinella 50 before", "20140606", "50", BetType::Quinella, "   9.0");
    row("quinella 50 from", "20140607", "50", BetType::Quinella, "   9.3");
    row("quinella 51 from", "20140607", "51", BetType::Quinella, "   9.3");
    row("quinella 44 from", "20140607", "44", BetType::Quinella, "   9.0");
    row("wide 30", "20150605", "30", BetType::Wide, "   9.6");
    row("wide 44", "20150605", "44", BetType::Wide, "   9.0");
    row("exacta", "20150605", "44", BetType::Exacta, "   9.0");
    row("trio 30 from", "20140607", "30", BetType::Trio, "   8.4");
    row("trio 55 from", "20140607", "55", BetType::Trio, "   9.0");
    row("trio 44 from", "20140607", "44", BetType::Trio, "   8.7");
    row("trio 44 before", "20140606", "44", BetType::Trio, "   9.0");
    row("trio 30 before", "20140606", "30", BetType::Trio, "   9.0");
    row("trifecta 30 from", "20140607", "30", BetType::Trifecta, "   8.4");
    row("trifecta 55 from", "20140607", "55", BetType::Trifecta, "   8.7");
    row("trifecta 44 before", "20140606", "44", BetType::Trifecta, "   9.0");
}

void TstTimeSeries::payoutRatesByDayAndVenue()
{
    QFETCH(QByteArray, day);
    QFETCH(QByteArray, venue);
    QFETCH(int, type);
    QFETCH(QString, odds);
    const BetType t = BetType(type);
    const Race race(day.constData(), venue.constData(), 12);
    const Layout l = layoutOf(t);
    RecordBuilder record = race.odds(l.kind, "1000");
    const int members = membersOf(t);
    // Gives horses 1-2, 3-4, … (or 1-2-3, 4-5-6, …) odds of 25.0. Each horse then sits in exactly
    // one combination and all shares come out equal.
    for (int first = 1; first <= 12; first += members) {
        // Pairs pass 0 as the third member.
        const int index = CombinationIndex(t, first, first + 1, members == 3 ? first + 2 : 0);
        setOdds(record, t, index, 250);
    }
    race.write(l.kind, {record});

    TimeSeries series;
    const TimeSeriesResult result = series.compute(race.input());
    const BetTypeSeries &s = result.of(t);
    QVERIFY(s.computed);
    for (int h = 1; h <= 12; ++h) {
        QCOMPARE(cellText(s.odds, 1, h), odds);
        // 100 / 12 = 8.33, printed as 8.3.
        QCOMPARE(cellText(s.share, 1, h), QStringLiteral("   8.3"));
    }
}

// Odds of every kind drawn at random (with gaps, cancelled and blank
// entries) give the cells of the straightforward per-unit scan, digit for
// digit.
void TstTimeSeries::aggregatedRowsMatchAStraightforwardScan()
{
    const Race race("20150605", "44", 14);
    // A fixed seed makes every draw, and so every expected cell, repeatable.
    QRandomGenerator rng(20150605);
    std::array<int, 18> winRank{};
    for (int h = 0; h < 14; ++h)
        winRank[size_t(h)] = 14 - h;
    // winRank[4] is 10, so units 4 and 5 both carry win rank 10. Any tie in odds between them
    // falls through to the unit number.
    winRank[3] = winRank[4]; // a tie in the tie-break too

    const BetType types[] = {BetType::BracketQuinella, BetType::Quinella, BetType::Wide,
                             BetType::Exacta, BetType::Trio, BetType::Trifecta,
                             BetType::BracketExacta};
    QMap<QByteArray, QList<RecordBuilder>> files;
    QMap<QByteArray, QList<QByteArray>> built;
    for (const char *hhmm : {"0930", "1000", "1030"}) {
        // One builder per kind for this time. Bet types that share a kind would write into the
        // same builder.
        std::map<QByteArray, RecordBuilder> records;
        for (BetType t : types) {
            const Layout l = layoutOf(t);
            auto at = records.find(l.kind);
            if (at == records.end())
                at = records.emplace(l.kind, race.odds(l.kind, hhmm)).first;
            RecordBuilder &r = at->second;
            for (int c = 1; c <= combinationCount(t); ++c) {
                const Combination m = CombinationMembers(t, c);
                // Combinations naming units beyond the 8 brackets or the 14 runners are left
                // blank.
                const int top = (t == BetType::BracketQuinella || t == BetType::BracketExacta) ? 8 : 14;
                if (m.first > top || m.second > top || m.third > top)
                    continue;
                // Of the 20 picks, 0 writes dashes and 1 writes asterisks. Picks 2 and 3 leave the
                // field blank, and the rest write odds from 10 to 99998 tenths.
                const quint32 pick = rng.bounded(20);
                if (pick == 0)
                    setField(r, t, c, QByteArray(layoutOf(t).width, '-'));
                else if (pick == 1)
                    setField(r, t, c, QByteArray(layoutOf(t).width, '*'));
                else if (pick > 3)
                    setOdds(r, t, c, int(rng.bounded(10, 99999)));
            }
            // Totals run from 1000 up to 1999999000, in steps of 1000.
            setTotal(r, t, qint64(rng.bounded(1, 2000000)) * 1000);
        }
        // files keeps the builders for writing, and built keeps their bytes for
        // straightforwardRow. Both are kept in the same time order.
        for (const auto &[kind, record] : records) {
            files[kind] << record;
            built[kind] << record.build();
        }
    }
    for (auto it = files.begin(); it != files.end(); ++it)
        race.write(it.key().constData(), it.value());

    TimeSeriesInput in = race.input();
    // latestWinRank must be set after input(), which does not fill it.
    in.latestWinRank = winRank;
    TimeSeries series;
    const TimeSeriesResult result = series.compute(in);
    for (BetType t : types) {
        const bool brackets = t == BetType::BracketQuinella || t == BetType::BracketExacta;
        const int units = brackets ? 8 : 14;
        // These are the rates that payoutRatesByDayAndVenue implies for venue 44 on this kind of
        // day.
        const double rate = t == BetType::Trio || t == BetType::Trifecta ? 72.5 : 75.0;
        const BetTypeSeries &s = result.of(t);
        QCOMPARE(s.odds.rows.size(), 3);
        for (int k = 0; k < 3; ++k) {
            const ExpectedRow e = straightforwardRow(built[layoutOf(t).kind][k], t, units, rate, winRank);
            QCOMPARE(texts(s.odds.rows[k]).mid(1), e.odds);
            QCOMPARE(texts(s.share.rows[k]).mid(1), e.share);
            // The votes grid has a total column after the time, so two columns are dropped.
            QCOMPARE(texts(s.votes.rows[k]).mid(2), e.votes);
            QCOMPARE(texts(s.rank.rows[k]).mid(1), e.rank);
        }
    }
}

void TstTimeSeries::winAndPlaceRows()
{
    const Race race("20150605", "44", 4);
    RecordBuilder r = race.odds("O1", "0945");
    // win odds 2.0, 4.0, none, 16.0; popularity 1, 2, none, 3
    setOdds(r, BetType::Win, 1, 20);
    setOdds(r, BetType::Win, 2, 40);
    setOdds(r, BetType::Win, 4, 160);
    // The two characters right after each win field (46+4, 54+4, 70+4) hold the popularity ranks.
    r.at(50, "01").at(58, "02").at(74, "03");
    // place lower odds 1.0, 2.0, 4.0, none: weights 8, 4, 2 of 14
    setOdds(r, BetType::Place, 1, 10);
    setOdds(r, BetType::Place, 2, 20);
    setOdds(r, BetType::Place, 3, 40);
    // Place popularity sits eight characters after the start of each place field: 270+8, 282+8,
    // 294+8.
    r.at(278, "01").at(290, "02").at(302, "03");
    setTotal(r, BetType::Win, 1000);
    setTotal(r, BetType::Place, 1400);
    race.write("O1", {r});

    TimeSeries series;
    const TimeSeriesResult result = series.compute(race.input());
    const BetTypeSeries &win = result.of(BetType::Win);
    QCOMPARE(win.odds.headers, list({"", " 1", " 2", " 3", " 4"}));
    QCOMPARE(texts(win.odds.rows[0]), list({"09:45", "   2.0", "   4.0", "", "  16.0"}));
    // 80 / odds, not normalised: 40 + 20 + 5 = 65
    QCOMPARE(texts(win.share.rows[0]), list({"09:45", "  40.0", "  20.0", "", "   5.0"}));
    QCOMPARE(win.votes.headers, list({"", "票数", " 1", " 2", " 3", " 4"}));
    // 1000 × 40% gives 400 for horse 1, and 1000 × 5% gives 50 for horse 4.
    QCOMPARE(texts(win.votes.rows[0]), list({"09:45", "    1000", "   400", "   200", "", "    50"}));
    QCOMPARE(texts(win.rank.rows[0]), list({"09:45", " 1", " 2", "", " 3"}));

    const BetTypeSeries &place = result.of(BetType::Place);
    // Place shares are normalised. Weights 8, 4 and 2 out of 14 give 57.1, 28.6 and 14.3, and 1400
    // × 57.1% gives the 800 votes.
    QCOMPARE(texts(place.share.rows[0]), list({"09:45", "  57.1", "  28.6", "  14.3", ""}));
    QCOMPARE(texts(place.votes.rows[0]).at(2), QStringLiteral("   800"));

    // Colours: rank 1 red, 2 blue, 3 green; decimals black; empty cells silver.
    const QList<Cell> &ranks = win.rank.rows[0];
    // Column 0 is the time cell, which stands on silver.
    QCOMPARE(ranks[0].background, std::optional<BgrColor>(bgr::Silver));
    QCOMPARE(ranks[1].foreground, std::optional<BgrColor>(bgr::Red));
    QCOMPARE(ranks[1].background, std::optional<BgrColor>(kInfoBk));
    QCOMPARE(ranks[2].foreground, std::optional<BgrColor>(bgr::Blue));
    QCOMPARE(ranks[3].background, std::optional<BgrColor>(bgr::Silver));
    QCOMPARE(ranks[4].foreground, std::optional<BgrColor>(bgr::Green));
    QCOMPARE(win.odds.rows[0][1].foreground, std::optional<BgrColor>(bgr::Black));
    // The votes grid takes its colours from the rank of the same horse.
    const QList<Cell> &votes = win.votes.rows[0];
    QCOMPARE(votes[1].background, std::optional<BgrColor>(kVotesTotalBk));
    QCOMPARE(votes[2].foreground, std::optional<BgrColor>(bgr::Red));
    QCOMPARE(votes[5].foreground, std::optional<BgrColor>(bgr::Green));

    // Chart points: shares where odds exist, N - rank where a rank exists.
    QCOMPARE(win.sharePoints[0].size(), 1);
    QCOMPARE(win.sharePoints[0][0].y, 40.0);
    QCOMPARE(win.sharePoints[0][0].label, QStringLiteral("09:45"));
    QVERIFY(win.sharePoints[2].isEmpty());
    // Horse 4 has rank 3 among 4 runners, so its point is 4 - 3 = 1.
    QCOMPARE(win.rankPoints[3][0].y, 1.0);
    QVERIFY(win.rankPoints[2].isEmpty());
}

// A quinella record of "------" everywhere has no total: its row stays empty
// while the combination grid names every entry cancelled before sale.
void TstTimeSeries::recordNotOnSaleAndCombinationTexts()
{
    const Race race("20150605", "44", 6);
    RecordBuilder closed = race.odds("O2", "0900");
    // 153 is every pair of 18 runners, 18 × 17 / 2.
    for (int c = 1; c <= 153; ++c)
        setField(closed, BetType::Quinella, c, "------");
    RecordBuilder open = race.odds("O2", "0930");
    setOdds(open, BetType::Quinella, CombinationIndex(BetType::Quinella, 1, 2), 123);
    setField(open, BetType::Quinella, CombinationIndex(BetType::Quinella, 1, 3), "******");
    // Odds of 0 are written as 000000, which is read as no votes.
    setOdds(open, BetType::Quinella, CombinationIndex(BetType::Quinella, 1, 4), 0);
    setTotal(open, BetType::Quinella, 5000);
    race.write("O2", {closed, open});

    TimeSeries series;
    const TimeSeriesResult result = series.compute(race.input());
    const BetTypeSeries &q = result.of(BetType::Quinella);
    for (const Table *t : {&q.odds, &q.share, &q.rank})
        QCOMPARE(texts(t->rows[0]), list({"09:00", "", "", "", "", "", ""}));
    QCOMPARE(texts(q.votes.rows[0]).mid(2), list({"", "", "", "", "", ""}));
    // Only 1-2 has odds, so units 1 and 2 split the share evenly.
    QCOMPARE(texts(q.share.rows[1]), list({"09:30", "  50.0", "  50.0", "", "", "", ""}));

    // The 155 columns are the time, the total and the 153 combinations.
    QCOMPARE(q.combinations.headers.size(), 155);
    QCOMPARE(q.combinations.headers[2], QStringLiteral("  1- 2"));
    QCOMPARE(q.combinations.rows[0].size(), 155);
    for (int c = 2; c < 155; ++c)
        QCOMPARE(q.combinations.rows[0][c].text, QStringLiteral("発売前取消"));
    QCOMPARE(q.combinations.rows[0][2].background, std::optional<BgrColor>(bgr::Silver));
    const QList<Cell> &row = q.combinations.rows[1];
    QCOMPARE(row[1].text, QStringLiteral("       5000"));
    QCOMPARE(row[1].background, std::optional<BgrColor>(kCombinationTotalBk));
    QCOMPARE(row[2].text, QStringLiteral(" 12.3"));
    QCOMPARE(row[2].background, std::optional<BgrColor>(kInfoBk));
    QCOMPARE(row[2].align, CellAlign::Right);
    QCOMPARE(row[3].text, QStringLiteral("発売後取消"));
    QCOMPARE(row[4].text, QString());   // 0: no votes
    QCOMPARE(row[5].text, QString());   // blank
}

void TstTimeSeries::equalImpliedOddsRankByLatestWinRank_data()
{
    QTest::addColumn<QList<int>>("winRanks");
    QTest::addColumn<QStringList>("ranks");
    QTest::newRow("by win rank") << QList<int>{3, 1, 4, 2} << list({" 3", " 1", " 4", " 2"});
    QTest::newRow("equal win ranks: by number") << QList<int>{2, 2, 1, 1}
                                                << list({" 3", " 4", " 1", " 2"});
    QTest::newRow("no win ranks") << QList<int>{0, 0, 0, 0} << list({" 1", " 2", " 3", " 4"});
}

void TstTimeSeries::equalImpliedOddsRankByLatestWinRank()
{
    QFETCH(QList<int>, winRanks);
    QFETCH(QStringList, ranks);
    const Race race("20150605", "44", 4);
    RecordBuilder r = race.odds("O2", "1000");
    // Two disjoint pairs at equal odds give all four units equal implied odds. The ranks therefore
    // come entirely from the tie-break.
    setOdds(r, BetType::Quinella, CombinationIndex(BetType::Quinella, 1, 2), 300);
    setOdds(r, BetType::Quinella, CombinationIndex(BetType::Quinella, 3, 4), 300);
    race.write("O2", {r});
    TimeSeriesInput in = race.input();
    for (int h = 0; h < 4; ++h)
        in.latestWinRank[size_t(h)] = winRanks[h];

    TimeSeries series;
    const TimeSeriesResult result = series.compute(in);
    QCOMPARE(texts(result.of(BetType::Quinella).rank.rows[0]).mid(1), ranks);
}

// With 6 runners the bracket tables have 6 columns, but every combination
// with odds still counts in the total, whatever units it names; a
// same-bracket pair counts once for its bracket.
void TstTimeSeries::smallFieldWritesOnlyItsUnits()
{
    const Race race("20150605", "44", 6);
    RecordBuilder o1 = race.odds("O1", "1000");
    // The 1-1 pair counts once for bracket 1, while 7-8 counts for both 7 and 8. Bracket 1 thus
    // holds one of three equal scores, 33.3%.
    setOdds(o1, BetType::BracketQuinella, CombinationIndex(BetType::BracketQuinella, 1, 1), 100);
    setOdds(o1, BetType::BracketQuinella, CombinationIndex(BetType::BracketQuinella, 7, 8), 100);
    race.write("O1", {o1});
    RecordBuilder o2 = race.odds("O2", "1000");
    setOdds(o2, BetType::Quinella, CombinationIndex(BetType::Quinella, 1, 2), 100);
    setOdds(o2, BetType::Quinella, CombinationIndex(BetType::Quinella, 7, 8), 100);
    race.write("O2", {o2});

    TimeSeries series;
    const TimeSeriesResult result = series.compute(race.input());
    QCOMPARE(result.brackets, 6);
    const BetTypeSeries &bq = result.of(BetType::BracketQuinella);
    QCOMPARE(bq.units, 6);
    QCOMPARE(bq.share.headers.size(), 7);
    // The votes grid has the time, the total and 6 unit columns. The combination grid has the
    // time, the total and the 36 pairs of 8 brackets.
    QCOMPARE(bq.votes.headers.size(), 8);
    QCOMPARE(bq.combinations.headers.size(), 38);
    QCOMPARE(texts(bq.share.rows[0]), list({"10:00", "  33.3", "", "", "", "", ""}));
    QCOMPARE(texts(bq.rank.rows[0]).at(1), QStringLiteral(" 1"));
    // With 6 brackets, rank 1 is drawn at 6 - 1 = 5.
    QCOMPARE(bq.rankPoints[0][0].y, 5.0);   // B - rank
    const BetTypeSeries &q = result.of(BetType::Quinella);
    QCOMPARE(texts(q.share.rows[0]), list({"10:00", "  25.0", "  25.0", "", "", "", ""}));
    // No OA file was written, so the bracket exacta is not computed.
    QCOMPARE(result.of(BetType::BracketExacta).computed, false);
    QCOMPARE(chartCheckItems(result, BetType::BracketQuinella),
             list({"1番", "2番", "3番", "4番", "5番", "6番"}));
    QCOMPARE(chartCheckItems(result, BetType::Win).first(), QStringLiteral(" 1番"));
}

void TstTimeSeries::ignoredTrifecta_data()
{
    QTest::addColumn<bool>("ignore");
    QTest::newRow("ignored") << true;
    QTest::newRow("shown") << false;
}

void TstTimeSeries::ignoredTrifecta()
{
    QFETCH(bool, ignore);
    const Race race("20150605", "44", 8);
    RecordBuilder r = race.odds("O6", "1000");
    setOdds(r, BetType::Trifecta, CombinationIndex(BetType::Trifecta, 1, 2, 3), 100);
    race.write("O6", {r});

    TimeSeries series;
    const TimeSeriesResult result = series.compute(race.input(ignore));
    QCOMPARE(result.trifectaTab, !ignore);
    const BetTypeSeries &t = result.of(BetType::Trifecta);
    QCOMPARE(t.computed, !ignore);
    QCOMPARE(t.share.rows.size(), ignore ? 0 : 1);
    // An uncomputed series has no rows, so its grid text is empty.
    QCOMPARE(gridText(t.share, QStringLiteral("\n")).isEmpty(), ignore);
}

void TstTimeSeries::copyOfTwelveRunnersAndFortySnapshots()
{
    const Race race("20150605", "44", 12);
    QList<RecordBuilder> records;
    for (int k = 0; k < 40; ++k) {
        // k / 6 steps the hour and k % 6 steps the tens of minutes. k = 0 gives 0900 and k = 39
        // gives 1530.
        const QByteArray hhmm = QByteArray::number(900 + (k / 6) * 100 + (k % 6) * 10);
        RecordBuilder r = race.odds("O1", hhmm.rightJustified(4, '0').constData());
        for (int h = 1; h <= 12; ++h)
            setOdds(r, BetType::Win, h, 20 + 10 * h + k);
        records << r;
    }
    race.write("O1", records);

    TimeSeries series;
    const TimeSeriesResult result = series.compute(race.input());
    QCOMPARE(result.caption, QStringLiteral("　2015年06月05日大井01回01日01R  12頭　15.40発走 "));
    const QString text = clipboardText(result, BetType::Win, SeriesTable::Odds);
    QVERIFY(text.endsWith(QStringLiteral("\r\n")));
    // The trailing CRLF is chopped before the split. The resulting 43 lines are the title, a blank
    // line, the header and 40 snapshot rows.
    const QStringList lines = text.chopped(2).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 43);
    QCOMPARE(lines[0], QStringLiteral("[単勝]オッズ") + result.caption);
    QCOMPARE(lines[1], QString());
    for (int i = 2; i < 43; ++i)
        QCOMPARE(lines[i].split(QLatin1Char('\t')).size(), 13);
    QCOMPARE(lines[3].split(QLatin1Char('\t')).first(), QStringLiteral("09:00"));
    QCOMPARE(lines[42].split(QLatin1Char('\t')).at(12), QStringLiteral("  17.9"));

    QVERIFY(clipboardText(result, BetType::BracketQuinella, SeriesTable::Odds)
                .startsWith(QStringLiteral("[枠連]オッズ(枠毎)　2015")));
    // A bet type without a file: the titles and nothing else.
    QCOMPARE(clipboardText(result, BetType::Trio, SeriesTable::Rank),
             QStringLiteral("[3連複]人気") + result.caption + QStringLiteral("\r\n\r\n"));
}

// The computation draws every chart; a check-list redraw needs 5 runners.
void TstTimeSeries::chartsRedrawOnlyFromFiveRunners()
{
    for (int runners : {4, 5}) {
        const Race race("20150605", "44", runners);
        QList<RecordBuilder> records;
        for (const char *hhmm : {"1000", "1010"}) {
            RecordBuilder r = race.odds("O1", hhmm);
            for (int h = 1; h <= runners; ++h) {
                setOdds(r, BetType::Win, h, 20 * h);
                // The popularity of horse h is h, so the ranks follow the horse numbers.
                r.number(50 + 8 * (h - 1), 2, h);
            }
            records << r;
        }
        race.write("O1", records);

        TimeSeries series;
        const TimeSeriesResult result = series.compute(race.input());
        const BetTypeSeries &win = result.of(BetType::Win);
        QCOMPARE(win.sharePoints[0].size(), 2);
        QCOMPARE(win.sharePoints[0][1].x, 1.0);
        // Horse 2 has rank 2, so its rank point is runners - 2.
        QCOMPARE(win.rankPoints[1][0].y, double(runners - 2));

        QList<bool> checked(runners, true);
        checked[1] = false;
        // With 4 runners the redraw returns nothing. With 5, the unchecked horse 2 gets empty
        // lines.
        const std::optional<ChartLines> lines = redrawChartLines(result, BetType::Win, checked);
        if (runners == 4) {
            QVERIFY(!lines);
            continue;
        }
        QVERIFY(lines);
        QVERIFY(lines->share[1].isEmpty());
        QVERIFY(lines->rank[1].isEmpty());
        // The redrawn line stands where the computation drew it.
        QCOMPARE(lines->share[0].size(), 2);
        for (int k = 0; k < 2; ++k) {
            QCOMPARE(lines->share[0][k].x, win.sharePoints[0][k].x);
            QCOMPARE(lines->share[0][k].label, win.sharePoints[0][k].label);
            QCOMPARE(lines->rank[4][k].y, win.rankPoints[4][k].y);
        }
        // Horse 1's odds of 2.0 give 80 / 2 = 40.
        QCOMPARE(lines->share[0][0].y, 40.0);
        // y 4 is 5 - rank 1 for horse 1's first point, at x 0 and labelled 10:00.
        QCOMPARE(chartTsv(lines->rank).split(QLatin1Char('\n')).at(1), QStringLiteral("1\t0\t4\t10:00"));
    }
}

void TstTimeSeries::busyFlagDuringComputationAndAfterAnError()
{
    const Race race("20150605", "44", 6);
    // These records carry no odds, only their headers.
    race.write("O1", {race.odds("O1", "1000")});
    race.write("O2", {race.odds("O2", "1000")});

    TimeSeries series;
    QStringList progress;
    bool busyInside = false;
    TimeSeriesHooks hooks;
    hooks.progress = [&](const QString &text) { progress << text; };
    // yield runs inside compute, so the busy flag is observed mid-computation.
    hooks.yield = [&] { busyInside = series.busy(); };
    series.compute(race.input(), hooks);
    QVERIFY(busyInside);
    QVERIFY(!series.busy());
    QCOMPARE(progress, list({"単勝・複勝の諸計算をしています。", "馬連の諸計算をしています。", ""}));

    hooks.yield = [] { throw std::runtime_error("cancelled"); };
    // The exception from yield passes out of compute. The check after it shows that busy is
    // cleared on that path too.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, series.compute(race.input(), hooks));
    QVERIFY(!series.busy());
}

// A combination cell of the "ｵｯｽﾞ(連番)" grids by its field: odds in tenths,
// no votes, no entry, cancelled before or after sale. Only odds are painted
// as a value (the info background); the rest stand on silver.
void TstTimeSeries::combinationCells_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("value");
    const int q = int(BetType::Quinella), bq = int(BetType::BracketQuinella), be = int(BetType::BracketExacta);
    QTest::newRow("quinella odds") << q << QByteArray("001234") << QStringLiteral("123.4") << true;
    QTest::newRow("quinella no votes") << q << QByteArray("000000") << QString() << false;
    QTest::newRow("quinella no entry") << q << QByteArray("      ") << QString() << false;
    QTest::newRow("quinella before sale") << q << QByteArray("------") << QStringLiteral("発売前取消") << false;
    QTest::newRow("quinella after sale") << q << QByteArray("******") << QStringLiteral("発売後取消") << false;
    QTest::newRow("bracket quinella after sale") << bq << QByteArray("*****") << QStringLiteral("発売後取消") << false;
    // The bracket exacta value is six characters wide, unlike the five-character quinella value
    // above.
    QTest::newRow("bracket exacta odds") << be << QByteArray("000025") << QStringLiteral("   2.5") << true;
    QTest::newRow("bracket exacta after sale") << be << QByteArray("******") << QStringLiteral("発売後取消") << false;
}

void TstTimeSeries::combinationCells()
{
    QFETCH(int, type);
    QFETCH(QByteArray, field);
    QFETCH(QString, text);
    QFETCH(bool, value);
    const BetType t = BetType(type);
    const Race race("20150605", "44", 8);
    RecordBuilder r = race.odds(layoutOf(t).kind, "1000");
    setOdds(r, t, 1, 100);   // the row has a total
    // Entry 2 holds the field under test. Column 3 below is the time, the total, entry 1 and then
    // entry 2.
    setField(r, t, 2, field);
    race.write(layoutOf(t).kind, {r});
    TimeSeries series;
    const TimeSeriesResult result = series.compute(race.input());
    const Cell &cell = result.of(t).combinations.rows.at(0).at(3);
    QCOMPARE(cell.text, text);
    QCOMPARE(cell.background, std::optional<BgrColor>(value ? kInfoBk : bgr::Silver));
}

// The hidden total column of the combination grids, which the clipboard
// copy carries, holds the 11-digit total whatever its size.
void TstTimeSeries::combinationTotals_data()
{
    QTest::addColumn<qint64>("votes");
    QTest::addColumn<QString>("text");
    QTest::newRow("small") << qint64(5000) << QStringLiteral("       5000");
    QTest::newRow("largest int") << qint64(2147483647) << QStringLiteral(" 2147483647");
    QTest::newRow("beyond an int") << qint64(2147483648) << QStringLiteral(" 2147483648");
    QTest::newRow("eleven digits") << qint64(99999999999) << QStringLiteral("99999999999");
    // A total of 0 prints as 11 spaces, not as a zero.
    QTest::newRow("none") << qint64(0) << QStringLiteral("           ");
}

void TstTimeSeries::combinationTotals()
{
    QFETCH(qint64, votes);
    QFETCH(QString, text);
    const Race race("20150605", "44", 6);
    RecordBuilder r = race.odds("O2", "1000");
    // Entry 1's odds give the row something to compute.
    setOdds(r, BetType::Quinella, 1, 50);
    setTotal(r, BetType::Quinella, votes);
    race.write("O2", {r});
    TimeSeries series;
    const TimeSeriesResult result = series.compute(race.input());
    QCOMPARE(result.of(BetType::Quinella).combinations.rows.at(0).at(1).text, text);
    const QStringList copied = clipboardText(result, BetType::Quinella, SeriesTable::Combinations)
                                   .split(QStringLiteral("\r\n"));
    QCOMPARE(copied.at(3).split(QLatin1Char('\t')).at(1), text);
}

// In an 18-runner race the rank lines reach runners minus rank 1, 17 (7 for
// brackets): the left axis of the rank chart holds every point.
void TstTimeSeries::rankAxisHoldsEveryPoint_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("top");
    QTest::newRow("win") << int(BetType::Win) << 17.0;
    QTest::newRow("place") << int(BetType::Place) << 17.0;
    QTest::newRow("quinella") << int(BetType::Quinella) << 17.0;
    QTest::newRow("bracket quinella") << int(BetType::BracketQuinella) << 7.0;
}

void TstTimeSeries::rankAxisHoldsEveryPoint()
{
    QFETCH(int, type);
    QFETCH(double, top);
    const BetType t = BetType(type);
    const Race race("20150605", "44", 18);
    RecordBuilder r = race.odds(layoutOf(t).kind, "1000");
    if (t == BetType::Win || t == BetType::Place) {
        for (int h = 1; h <= 18; ++h) {
            setOdds(r, t, h, 20 * h);
            // Popularity sits 4 characters after each win field, or 8 after the start of each
            // place field.
            r.number(layoutOf(t).first + layoutOf(t).stride * (h - 1) + (t == BetType::Win ? 4 : 8), 2, h);
        }
    } else {
        for (int c = 1; c <= combinationCount(t); ++c) {
            const Combination m = CombinationMembers(t, c);
            // Odds grow with the first member, then the second; for example, 1-2 gets 220 tenths.
            // This spreads the ranks across every unit.
            setOdds(r, t, c, 10 * (m.first * 20 + m.second));
        }
    }
    race.write(layoutOf(t).kind, {r});
    TimeSeries series;
    const TimeSeriesResult result = series.compute(race.input());
    double highest = -1;
    for (const QList<ChartPoint> &line : result.of(t).rankPoints) {
        for (const ChartPoint &p : line) {
            QVERIFY(p.y >= 0);
            highest = std::max(highest, p.y);
        }
    }
    // With 18 runners, rank 1 is drawn at 18 - 1 = 17; with 8 brackets it is drawn at 8 - 1 = 7.
    QCOMPARE(highest, top);
    QVERIFY2(highest <= rankAxisMaximum(t), qPrintable(QString::number(rankAxisMaximum(t))));
}

QTEST_GUILESS_MAIN(TstTimeSeries)
#include "tst_timeseries.moc"
