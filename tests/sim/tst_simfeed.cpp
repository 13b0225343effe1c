// Generates a small feed (two venues, one of them ばんえい, three races each)
// and reads every record back: shapes, positions, numeric fields, and that the
// odds, the results and the payouts tell one consistent story.

#include "feedreader.h"

#include "simfeed/feed.h"

#include "service/feedservice.h"
#include "shell/clock.h"
#include "vocabulary/cp932.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvex;
using namespace quorvex::testing;

namespace {

// Options for the shared test day, with two venues ("83" is the ばんえい one, as cardsAndChanges
// checks) and three races each, so six race keys in all; the seed alone decides the bytes written.
sim::SimOptions smallDay(std::uint64_t seed)
{
    sim::SimOptions o;
    o.seed = seed;
    // The single day whose stamp every file-name pattern, key prefix and month-day check below
    // expects.
    o.days = {QDate(2015, 6, 5)};
    o.venueCodes = {QByteArrayLiteral("44"), QByteArrayLiteral("83")};
    o.races = 3;
    // Minutes before each post from which odds are announced; poolsOnlyGrow raises it to 360 (six
    // hours).
    o.oddsLead = 90;
    o.changeRate = 1.0;   // every race that has room gets a post-time change
    return o;
}

// All records of one race key, sorted into roles by initTestCase; the vectors keep the order of
// the sorted file list.
struct RaceRecords {
    FeedRecord card;                    // RA '2'
    std::vector<FeedRecord> cardRunners;
    FeedRecord result;                  // RA '7'
    std::vector<FeedRecord> resultRunners;
    FeedRecord payout;
    std::vector<FeedRecord> odds;       // in announcement order
    std::vector<FeedRecord> changes;
};

} // namespace

// Test fixture that generates one feed in initTestCase and checks it from several sides; most
// slots only read the grouped records, so they depend on initTestCase having passed.
class TestSimFeed final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs initTestCase before every other slot, and the slots that follow read the folder,
    // files, records and races it leaves in the members instead of generating their own feed;
    // poolsOnlyGrow and sameSeedSameBytes also write into temporary folders of their own.
    void initTestCase();
    void recordShapes();
    void oddsFields();
    void poolsOnlyGrow();
    void quinellaOrderFollowsWin();
    void resultsMatchFinalOdds();
    void cardsAndChanges();
    void sameSeedSameBytes();
    void servedByFeedService();

private:
    // Returns the newest record of an odds kind for a race, but only if it is final (data kind
    // '3'); null otherwise.
    const FeedRecord *finalOdds(const RaceRecords &race, const char *kind) const;

    // Holds the generated feed for the fixture's lifetime; servedByFeedService opens the feed
    // service on this same path.
    QTemporaryDir m_dir;
    std::vector<FeedFile> m_files;
    // Every record of every file, in file-name order then line order.
    std::vector<FeedRecord> m_records;
    // Keyed by the 16-byte race key, so iteration goes in key order and begin() is the lowest key.
    std::map<QByteArray, RaceRecords> m_races;
};

void TestSimFeed::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The third argument false means writing into a folder that already holds a feed is refused,
    // as sameSeedSameBytes checks.
    const sim::FeedSummary summary = sim::writeFeed(smallDay(5), m_dir.path(), false);
    QCOMPARE(int(summary.venues.size()), 2);
    m_files = readFeedFiles(m_dir.path());
    QVERIFY(m_files.size() > 20);

    // splitRecords appends a note for each framing fault; all notes are shown together when the
    // check fails.
    QStringList bad;
    for (const FeedFile &file : m_files)
        for (FeedRecord &rec : splitRecords(file, bad))
            m_records.push_back(std::move(rec));
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1Char('\n'))));

    for (const FeedRecord &rec : m_records) {
        // operator[] creates an entry for any key it meets, so a record with a stray key would add
        // a race and fail the count of six below.
        RaceRecords &race = m_races[rec.key()];
        // Results and payouts are taken only from the realtime announcements; the stored copy of
        // the payout in a setup file is compared against them later in resultsMatchFinalOdds.
        const bool realtime = rec.file.startsWith(QStringLiteral("realtime/"));
        // Entries-file records (data kind '1') match no branch and are dropped; a later record of
        // the same role overwrites card, result or payout.
        if (rec.kind() == "RA" && rec.dataKind() == '2')
            race.card = rec;
        else if (rec.kind() == "SE" && rec.dataKind() == '2')
            race.cardRunners.push_back(rec);
        else if (rec.kind() == "RA" && rec.dataKind() == '7' && realtime)
            race.result = rec;
        else if (rec.kind() == "SE" && rec.dataKind() == '7' && realtime)
            race.resultRunners.push_back(rec);
        else if (rec.kind() == "HR" && realtime)
            race.payout = rec;
        else if (rec.kind().startsWith('O'))
            race.odds.push_back(rec);
        else if (rec.kind() == "TC")
            race.changes.push_back(rec);
    }
    // Two venues times three races gives six keys.
    QCOMPARE(int(m_races.size()), 6);
}

// Every record: its size, a known kind, a race key of the day, a plausible
// data kind for where it stands, and files named and stamped as the feed
// format wants (entries < cards < first odds; results after the last race).
void TestSimFeed::recordShapes()
{
    // Setup files carry a 14-digit stamp; realtime files a six-digit HHMMSS time and one of three
    // roles.
    const QRegularExpression setupName(QStringLiteral("^setup/(\\d{14})-[a-z]+-20150605\\.txt$"));
    const QRegularExpression realtimeName(QStringLiteral("^realtime/20150605/(\\d{6})-(odds|change|results)\\.txt$"));
    QStringList stamps;
    for (const FeedFile &file : m_files) {
        const auto s = setupName.match(file.name);
        const auto r = realtimeName.match(file.name);
        QVERIFY2(s.hasMatch() || r.hasMatch(), qPrintable(file.name));
        if (s.hasMatch())
            stamps << s.captured(1);
    }
    // Sorted, the three setup stamps are the entries (before the day starts), the cards and the
    // stored results.
    stamps.sort();
    QCOMPARE(stamps.size(), 3);
    // The file list is sorted by name, and "realtime/" sorts before "setup/", so the front is the
    // earliest realtime file and the last three are the setup files.
    const QString firstOdds = m_files.front().name;
    QVERIFY(stamps[0] < QStringLiteral("20150605000000"));
    QVERIFY(stamps[1] > QStringLiteral("20150605000000"));
    // Both strings are six-digit times compared as text, which orders them like numbers: in
    // "realtime/20150605/101500-odds.txt", mid(18, 6) is "101500", and the card stamp's time part
    // must come before it.
    QVERIFY2(stamps[1].mid(8) < firstOdds.mid(18, 6), qPrintable(stamps[1] + QLatin1Char(' ') + firstOdds));
    // The file fourth from the end is the last realtime file, so the stored results must be
    // stamped after every announcement.
    QVERIFY(stamps[2].mid(8) > m_files[m_files.size() - 4].name.mid(18, 6));

    for (const FeedRecord &rec : m_records) {
        const QByteArray kind = rec.kind();
        // recordSize gives 0 for an unknown kind, which never equals a record's length, so unknown
        // kinds fail here too.
        QVERIFY2(recordSize(kind) == rec.bytes.size(), qPrintable(rec.where()));
        QVERIFY2(rec.key().startsWith("20150605") && allDigits(rec.key()), qPrintable(rec.where()));
        QVERIFY2(QDate::fromString(QString::fromLatin1(rec.at(4, 8)), QStringLiteral("yyyyMMdd")).isValid(),
                 qPrintable(rec.where()));
        QByteArray allowed;
        // Runner and race records take their data kind from the file they stand in: '1' in
        // entries, '2' in cards, '7' otherwise.
        if (kind == "RA" || kind == "SE")
            allowed = rec.file.contains(QStringLiteral("entries")) ? "1" : rec.file.contains(QStringLiteral("cards")) ? "2" : "7";
        else if (kind == "HR")
            allowed = "2";
        else if (kind == "TC")
            allowed = "1";
        else
            allowed = "13";
        QVERIFY2(allowed.contains(rec.dataKind()), qPrintable(rec.where()));
    }
}

// Odds records: the announcement time of their file, the runner counts of
// the card, every entry written out (blank only where the race has no such
// combination), numeric or cancellation fields, ranks that follow the odds,
// and win shares that add up to about the payout rate's 100 %.
void TestSimFeed::oddsFields()
{
    // Counts win pools actually checked, so the test cannot pass vacuously on an empty feed.
    int checked = 0;
    for (const auto &[key, race] : m_races) {
        // Runner count from the card; it decides which entries must exist.
        const int n = int(race.card.number(882, 2));
        QVERIFY(n >= 5 && n <= 18);
        for (const FeedRecord &rec : race.odds) {
            const QString where = rec.where();
            QCOMPARE(rec.at(28, 4), QByteArray("0605"));
            // The announcement's HHMM must match the hours and minutes in its file name.
            QCOMPARE(rec.at(32, 4), rec.file.mid(18, 4).toLatin1());
            QCOMPARE(rec.number(36, 2), qint64(n));
            // The second count may be one lower than the first, leaving room for one scratched
            // runner.
            QVERIFY2(rec.number(38, 2) >= n - 1 && rec.number(38, 2) <= n, qPrintable(where));
            QCOMPARE(rec.at(40, 1), QByteArray("7"));
            // This byte is later used as the number of place payouts.
            if (rec.kind() == "O1")
                QVERIFY2(QByteArray("023").contains(rec.at(43, 1)), qPrintable(where));

            for (const OddsLayout &l : oddsLayouts()) {
                if (rec.kind() != l.kind)
                    continue;
                QVERIFY2(rec.number(l.totalAt, 11) >= 0, qPrintable(where));
                // The bracket of the last horse is the highest bracket in use.
                const int maxBracket = BracketOfHorse(n, n);
                std::vector<std::pair<qint64, qint64>> ranked;   // odds, popularity
                double winShares = 0;
                // An entry exists when each member is within the limit; single-member types exist
                // for the first n horse numbers. With n = 10, win entry 10 (horse 11) must be
                // blank.
                for (int e = 0; e < l.entries; ++e) {
                    const OddsCell c = oddsCell(rec, l, e);
                    bool exists;
                    if (membersOf(l.type) == 1) {
                        exists = e < n;
                    } else {
                        const Combination m = CombinationMembers(l.type, e + 1);
                        const int limit = isBracketType(l.type) ? maxBracket : n;
                        exists = m.first <= limit && m.second <= limit && m.third <= limit;
                    }
                    const QString at = where + QStringLiteral(" %1 entry %2").arg(QLatin1String(l.kind)).arg(e + 1);
                    QVERIFY2(c.blank == !exists, qPrintable(at));
                    if (!exists)
                        continue;
                    QVERIFY2(c.combo == comboText(l.type, e), qPrintable(at));
                    // Checks whether the first bracket of the pair holds fewer than two horses.
                    if (isBracketType(l.type)) {
                        // A same-bracket pair with one horse in the bracket is never sold.
                        const Combination m = CombinationMembers(l.type, e + 1);
                        int inBracket = 0;
                        for (int h = 1; h <= n; ++h)
                            inBracket += BracketOfHorse(n, h) == m.first ? 1 : 0;
                        if (m.first == m.second && inBracket < 2)
                            QVERIFY2(allOf(c.odds, '*'), qPrintable(at));
                    }
                    // A '-' or '*' odds field must be matched by the same mark throughout the
                    // popularity and any upper odds field.
                    for (char mark : {'-', '*'})
                        if (allOf(c.odds, mark))
                            QVERIFY2(allOf(c.popularity, mark) && (!l.upper || allOf(c.upper, mark)), qPrintable(at));
                    if (allOf(c.odds, '-') || allOf(c.odds, '*'))
                        continue;
                    QVERIFY2(allDigits(c.odds) && allDigits(c.popularity), qPrintable(at));
                    const qint64 odds = c.odds.toLongLong();
                    if (l.upper)
                        QVERIFY2(allDigits(c.upper) && c.upper.toLongLong() >= odds, qPrintable(at));
                    // Odds are in tenths, so 10 means 1.0; zero odds go with zero popularity and
                    // are kept out of the ranking.
                    QVERIFY2(odds == 0 || odds >= 10, qPrintable(at));
                    QVERIFY2((odds == 0) == (c.popularity.toInt() == 0), qPrintable(at));
                    if (odds > 0)
                        ranked.push_back({odds, c.popularity.toLongLong()});
                    // Each win share is 80 / decimal odds; if odds equal 0.8 divided by a horse's
                    // chance, the shares sum to 100. Two horses at 16 (1.6) give 50 + 50.
                    if (l.type == BetType::Win && odds > 0)
                        winShares += 80.0 / (odds / 10.0);
                }
                // Rank = 1 + the number of entries with strictly lower odds.
                std::sort(ranked.begin(), ranked.end());
                for (std::size_t i = 0; i < ranked.size(); ++i) {
                    const auto lower = std::lower_bound(ranked.begin(), ranked.end(),
                                                        std::make_pair(ranked[i].first, qint64(0)));
                    QVERIFY2(ranked[i].second == (lower - ranked.begin()) + 1,
                             qPrintable(where + QLatin1Char(' ') + QLatin1String(l.kind)));
                }
                if (l.type == BetType::Win && !ranked.empty()) {
                    // The band from 92 to 108 leaves room for rounding of odds to tenths.
                    QVERIFY2(winShares > 92 && winShares < 108, qPrintable(where + QStringLiteral(" %1").arg(winShares)));
                    ++checked;
                }
            }
        }
    }
    QVERIFY(checked > 100);
}

// Money is never taken out of a pool before it closes: between two
// announcements of a race the total votes of each pool stay or rise. The
// morning, when the pools fill slowly, is where a total could fall, so this
// day announces odds from six hours before each post.
void TestSimFeed::poolsOnlyGrow()
{
    // A separate folder and seed, with one venue and a six-hour lead, so each pool gets many
    // announcements.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    sim::SimOptions o = smallDay(11);
    o.venueCodes = {QByteArrayLiteral("44")};
    o.oddsLead = 360;
    sim::writeFeed(o, dir.path(), false);
    std::map<QByteArray, std::vector<FeedRecord>> odds; // by race key, in announcement order
    QStringList bad;
    for (const FeedFile &file : readFeedFiles(dir.path())) {
        for (FeedRecord &rec : splitRecords(file, bad)) {
            // Files are read in name order, so each race's odds stay in announcement order.
            if (rec.kind().startsWith('O'))
                odds[rec.key()].push_back(std::move(rec));
        }
    }
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1Char('\n'))));
    QCOMPARE(int(odds.size()), 3);

    int series = 0;
    for (const auto &[key, records] : odds) {
        for (const OddsLayout &l : oddsLayouts()) {
            // Starting at -1 lets the first announcement pass; every later total must be at least
            // the one before it.
            qint64 previous = -1;
            QString previousAt;
            int announcements = 0;
            for (const FeedRecord &rec : records) {
                if (rec.kind() != l.kind)
                    continue;
                // O1 carries three pools (win, place, bracket quinella), each checked on its own
                // total field.
                const qint64 total = rec.number(l.totalAt, 11);
                QVERIFY2(total >= previous,
                         qPrintable(QStringLiteral("%1 %2: %3 at %4, %5 at %6")
                                        .arg(QLatin1String(l.kind), QString::fromLatin1(key))
                                        .arg(previous)
                                        .arg(previousAt)
                                        .arg(total)
                                        .arg(rec.where())));
                previous = total;
                previousAt = rec.where();
                ++announcements;
            }
            // A pool series counts only with more than 20 announcements, so every pool of all
            // three races must reach that many.
            series += announcements > 20 ? 1 : 0;
        }
    }
    QCOMPARE(series, 3 * int(oddsLayouts().size()));
}

// The per-horse order implied by the quinella odds (the sum of 1 / odds of
// the pairs a horse is in) agrees with the win order for most horses.
void TestSimFeed::quinellaOrderFollowsWin()
{
    double agreeing = 0;
    int snapshots = 0;
    for (const auto &[key, race] : m_races) {
        // Points to the newest win record seen so far, so each quinella record is compared with
        // the win odds announced with or before it.
        const FeedRecord *win = nullptr;
        for (const FeedRecord &rec : race.odds) {
            if (rec.kind() == "O1")
                win = &rec;
            if (rec.kind() != "O2" || !win)
                continue;
            std::vector<std::pair<double, int>> byWin, byQuinella;
            std::map<int, double> score;
            for (int e = 0; e < 153; ++e) {
                // Quinella odds start after the 4-byte combination of each 13-byte entry from byte
                // 41; blank or marked fields give -1 and are skipped.
                const qint64 odds = rec.number(45 + 13 * e, 6);
                const Combination c = CombinationMembers(BetType::Quinella, e + 1);
                if (odds > 0) {
                    // A horse's score grows as the pairs it is in get shorter odds; negating it
                    // below puts the strongest first in an ascending sort.
                    score[c.first] += 1.0 / odds;
                    score[c.second] += 1.0 / odds;
                }
            }
            for (int h = 1; h <= 18; ++h) {
                // Win odds sit after the 2-byte horse number of each 8-byte entry from byte 44;
                // horses lacking win odds or any quinella score are left out.
                const qint64 odds = win->number(46 + 8 * (h - 1), 4);
                if (odds > 0 && score.count(h)) {
                    byWin.push_back({double(odds), h});
                    byQuinella.push_back({-score[h], h});
                }
            }
            std::sort(byWin.begin(), byWin.end());
            std::sort(byQuinella.begin(), byQuinella.end());
            // A horse counts as close when its places in the two orders differ by at most one; win
            // order 3, 7, 1 against quinella order 7, 3, 1 gives three of three.
            int close = 0;
            for (std::size_t i = 0; i < byWin.size(); ++i)
                for (std::size_t j = 0; j < byQuinella.size(); ++j)
                    if (byQuinella[j].second == byWin[i].second && std::abs(int(i) - int(j)) <= 1)
                        ++close;
            const double share = byWin.empty() ? 1.0 : double(close) / byWin.size();
            // Only final snapshots must reach 0.75 each; earlier ones count only toward the
            // overall average of 0.85.
            if (win->dataKind() == '3')
                QVERIFY2(share >= 0.75, qPrintable(rec.where() + QStringLiteral(" %1").arg(share)));
            agreeing += share;
            ++snapshots;
        }
    }
    QVERIFY(snapshots > 50);
    QVERIFY2(agreeing / snapshots >= 0.85, qPrintable(QString::number(agreeing / snapshots)));
}

const FeedRecord *TestSimFeed::finalOdds(const RaceRecords &race, const char *kind) const
{
    const FeedRecord *last = nullptr;
    for (const FeedRecord &rec : race.odds)
        if (rec.kind() == kind)
            last = &rec;
    // If the newest record of the kind is not final, the race has no final odds and callers fail
    // their checks.
    return last && last->dataKind() == '3' ? last : nullptr;
}

// Results and payouts come from the final odds: final win odds and
// popularity in the runner records, payouts equal to the final odds of the
// winning combination (place and wide between their lower and upper odds), and
// winning combinations that follow the finishing order.
void TestSimFeed::resultsMatchFinalOdds()
{
    for (const auto &[key, race] : m_races) {
        const QString where = QString::fromLatin1(key);
        const FeedRecord *o1 = finalOdds(race, "O1");
        QVERIFY2(o1, qPrintable(where));
        // The final odds must be announced at the post time shown in the result record.
        QCOMPARE(o1->at(32, 4), race.result.at(874, 4));
        const int n = int(race.result.number(882, 2));
        QCOMPARE(int(race.resultRunners.size()), n);

        std::map<int, int> horseByOrder;
        int winners = 0;
        for (const FeedRecord &se : race.resultRunners) {
            const int horse = int(se.number(29, 2));
            const int order = int(se.number(333, 2));
            // Order 0 marks a scratched runner, whose byte 332 must then be '1'.
            if (order == 0) {
                QCOMPARE(se.at(332, 1), QByteArray("1"));   // scratched
                continue;
            }
            horseByOrder[order] = horse;
            // More than one runner with 1 in this field means a dead heat for first.
            winners += se.number(335, 2) == 1 ? 1 : 0;
            // The runner record copies the horse's final win odds (4 bytes) and popularity (2
            // bytes) from the O1 entry.
            QCOMPARE(se.at(360, 4), o1->at(46 + 8 * (horse - 1), 4));
            QCOMPARE(se.at(364, 2), o1->at(50 + 8 * (horse - 1), 2));
        }
        QCOMPARE(int(horseByOrder.size()), int(race.result.number(884, 2)));
        // With distinct positive orders, the largest equalling the count means the orders are
        // exactly 1 to k.
        QCOMPARE(horseByOrder.rbegin()->first, int(horseByOrder.size()));
        const int h1 = horseByOrder[1], h2 = horseByOrder[2], h3 = horseByOrder[3];
        auto bracket = [n](int h) { return BracketOfHorse(n, h); };

        const FeedRecord &hr = race.payout;
        QCOMPARE(hr.number(103, 2), qint64(h1));
        // Payout per unit is odds times 10: final odds 35 (3.5) pay 350. Skipped on a dead heat or
        // at odds of 9999 and above.
        if (winners == 1 && o1->number(46 + 8 * (h1 - 1), 4) < 9999)
            QCOMPARE(hr.number(105, 9), o1->number(46 + 8 * (h1 - 1), 4) * 10);
        // O1 byte 43 gives how many place payouts there are; the k-th one goes to the (k+1)-th
        // finisher and lies between its lower and upper place odds times 10.
        for (int k = 0; k < o1->number(43, 1); ++k) {
            const int h = horseByOrder[k + 1];
            const qint64 paid = hr.number(144 + 13 * k, 9);
            QCOMPARE(hr.number(142 + 13 * k, 2), qint64(h));
            QVERIFY2(paid >= o1->number(270 + 12 * (h - 1), 4) * 10 && paid <= o1->number(274 + 12 * (h - 1), 4) * 10,
                     qPrintable(where));
        }

        // Single-winner bet types: payout = final odds x 10, popularity as in the odds.
        struct Single { BetType type; int at; int a, b, c; };
        // Each row gives the payout field's start and the winning combination in the form
        // CombinationIndex takes; the Trio middle is the sum minus min and max, so 5, 2, 9 give 2,
        // 5, 9.
        const Single singles[] = {
            {BetType::BracketQuinella, 207, std::min(bracket(h1), bracket(h2)), std::max(bracket(h1), bracket(h2)), 0},
            {BetType::Quinella, 246, std::min(h1, h2), std::max(h1, h2), 0},
            {BetType::Exacta, 454, h1, h2, 0},
            {BetType::Trio, 550, std::min({h1, h2, h3}), h1 + h2 + h3 - std::min({h1, h2, h3}) - std::max({h1, h2, h3}),
             std::max({h1, h2, h3})},
            {BetType::Trifecta, 604, h1, h2, h3},
            {BetType::BracketExacta, 406, bracket(h1), bracket(h2), 0},
        };
        for (const Single &s : singles) {
            // Ordered types depend on which horse finished first, which a dead heat leaves
            // undecided.
            if (winners > 1 && isOrderedType(s.type))
                continue;   // a dead heat splits the ordered pools
            const OddsLayout &l = oddsLayout(s.type);
            const FeedRecord *odds = finalOdds(race, l.kind);
            QVERIFY(odds);
            // CombinationIndex counts from 1 and oddsCell entries from 0.
            const int entry = CombinationIndex(s.type, s.a, s.b, s.c) - 1;
            const OddsCell cell = oddsCell(*odds, l, entry);
            // Payout fields hold the combination (one digit per bracket, two per horse), a 9-digit
            // amount and the popularity in the odds layout's width.
            const int comboWidth = membersOf(s.type) * (isBracketType(s.type) ? 1 : 2);
            const QString at = where + QLatin1Char(' ') + betTypeName(s.type);
            QVERIFY2(hr.at(s.at, comboWidth) == cell.combo, qPrintable(at));
            QVERIFY2(hr.number(s.at + comboWidth, 9) == cell.odds.toLongLong() * 10, qPrintable(at));
            QVERIFY2(hr.number(s.at + comboWidth + 9, l.popWidth) == cell.popularity.toLongLong(), qPrintable(at));
        }

        const FeedRecord *o3 = finalOdds(race, "O3");
        QVERIFY(o3);
        // Wide pays on every pair of the first three, ordered low to high, each in a 16-byte slot
        // from byte 294 holding a 4-byte combination then the 9-digit amount.
        const int pairs[3][2] = {{h1, h2}, {h1, h3}, {h2, h3}};
        for (int k = 0; k < 3; ++k) {
            const int a = std::min(pairs[k][0], pairs[k][1]), b = std::max(pairs[k][0], pairs[k][1]);
            const OddsCell cell = oddsCell(*o3, oddsLayout(BetType::Wide), CombinationIndex(BetType::Wide, a, b) - 1);
            const qint64 paid = hr.number(298 + 16 * k, 9);
            QCOMPARE(hr.at(294 + 16 * k, 4), cell.combo);
            QVERIFY2(paid >= cell.odds.toLongLong() * 10 && paid <= cell.upper.toLongLong() * 10, qPrintable(where));
        }

        // The stored results of the night repeat the announced ones.
        const auto stored = std::find_if(m_records.begin(), m_records.end(), [&](const FeedRecord &r) {
            return r.kind() == "HR" && r.key() == key && r.file.startsWith(QStringLiteral("setup/"));
        });
        QVERIFY(stored != m_records.end());
        QCOMPARE(stored->bytes, hr.bytes);
    }
}

// Race cards: runners numbered 1..N with the brackets of BracketOfHorse,
// katakana names padded with full-width spaces, weights in tenths of a kg or,
// at ばんえい venues, kilograms in hexadecimal; post-time changes that the
// result records and the odds schedule follow.
void TestSimFeed::cardsAndChanges()
{
    for (const auto &[key, race] : m_races) {
        const QString where = QString::fromLatin1(key);
        const int n = int(race.card.number(882, 2));
        QCOMPARE(int(race.cardRunners.size()), n);
        // The venue code stands in bytes 8 and 9 of the key.
        const bool banei = key.mid(8, 2) == "83";
        for (int i = 0; i < n; ++i) {
            const FeedRecord &se = race.cardRunners[i];
            QCOMPARE(se.number(29, 2), qint64(i + 1));
            QCOMPARE(se.number(28, 1), qint64(BracketOfHorse(n, i + 1)));
            // The 36-byte name field holds up to 18 full-width characters in CP932; padding is
            // U+3000, and what remains must be katakana.
            const QString name = fromCp932(se.at(41, 36));
            QString trimmed = name;
            while (trimmed.endsWith(QChar(0x3000)))
                trimmed.chop(1);
            QVERIFY2(!trimmed.isEmpty() && trimmed.size() <= 18, qPrintable(where));
            for (QChar c : trimmed)
                QVERIFY2(c.unicode() >= 0x30A1 && c.unicode() <= 0x30FC, qPrintable(where + QLatin1Char(' ') + name));
            // Re-encoding the decoded name must give back the same bytes.
            QCOMPARE(toCp932(name), se.at(41, 36));
            // The two 8-byte fields at 91 and 307 must decode without replacement characters and
            // must not be blank.
            for (int at : {91, 307})
                QVERIFY2(!fromCp932(se.at(at, 8)).contains(QChar(0xFFFD)) && !isBlank(se.at(at, 8)), qPrintable(where));
            bool ok = false;
            // ばんえい weights are kilograms in hexadecimal ("3E8" is 1000); elsewhere decimal tenths,
            // so 500 to 580 are 50.0 to 58.0 kg.
            const int weight = se.at(289, 3).toInt(&ok, banei ? 16 : 10);
            QVERIFY2(ok && (banei ? weight >= 480 && weight <= 1000 : weight >= 500 && weight <= 580),
                     qPrintable(where + QLatin1Char(' ') + QString::fromLatin1(se.at(289, 3))));
        }

        const QByteArray post = race.result.at(874, 4);
        // The last odds announcement of a race is made at its post time, changed or not.
        QCOMPARE(race.odds.back().at(32, 4), post);
        // Without a change, the card's post time stands and the result's previous-time field is
        // "0000".
        if (race.changes.empty()) {
            QCOMPARE(race.card.at(874, 4), post);
            QCOMPARE(race.result.at(878, 4), QByteArray("0000"));
            continue;
        }
        // A change moves the post once: the new time equals the result's, and the old time equals
        // the card's, which the result keeps at 878.
        QCOMPARE(int(race.changes.size()), 1);
        const FeedRecord &tc = race.changes.front();
        QCOMPARE(tc.at(36, 4), post);
        QCOMPARE(tc.at(40, 4), race.card.at(874, 4));
        QCOMPARE(race.result.at(878, 4), race.card.at(874, 4));
        QVERIFY(tc.at(32, 4) < tc.at(40, 4));
        // The change's month-day and hour must match its file's name; it is announced before the
        // old post time.
        QCOMPARE(tc.at(28, 4) + tc.at(32, 2), QByteArray("0605") + tc.file.mid(18, 2).toLatin1());
    }
    const int changed = int(std::count_if(m_races.begin(), m_races.end(),
                                          [](const auto &r) { return !r.second.changes.empty(); }));
    // Only races with room get a change, so at least two of the six must have one.
    QVERIFY(changed >= 2);
}

void TestSimFeed::sameSeedSameBytes()
{
    QTemporaryDir again, other;
    // The same seed must reproduce the same file names in the same order, with the same bytes.
    sim::writeFeed(smallDay(5), again.path(), false);
    const std::vector<FeedFile> files = readFeedFiles(again.path());
    QCOMPARE(files.size(), m_files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        QCOMPARE(files[i].name, m_files[i].name);
        QVERIFY2(files[i].bytes == m_files[i].bytes, qPrintable(files[i].name));
    }

    sim::writeFeed(smallDay(6), other.path(), false);
    const std::vector<FeedFile> otherFiles = readFeedFiles(other.path());
    // A different seed must change at least the first file.
    QVERIFY(otherFiles.front().bytes != m_files.front().bytes);

    // A second run into the same folder is refused unless told to replace.
    QVERIFY_THROWS_EXCEPTION(sim::FeedError, sim::writeFeed(smallDay(6), again.path(), false));
    // With replace set, the folder ends up with exactly the other seed's file set.
    sim::writeFeed(smallDay(6), again.path(), true);
    QCOMPARE(readFeedFiles(again.path()).size(), otherFiles.size());
}

namespace {

// Every record of one read cycle (NVRead until 0; -1 counted).
std::vector<QByteArray> readAll(NvLink &link, int &fileEnds)
{
    std::vector<QByteArray> records;
    fileEnds = 0;
    // The guard caps the number of calls so a reader that never returns 0 cannot hang the test.
    for (int guard = 0; guard < 100000; ++guard) {
        QByteArray buffer;
        int size = 100000;
        QString name;
        // 0 ends the cycle, -1 marks a file end, a positive value delivers a record; -2 and -3 are
        // passed over, and anything lower discards everything read.
        const int rc = link.NVRead(buffer, size, name);
        if (rc == 0)
            break;
        if (rc == -1)
            ++fileEnds;
        else if (rc > 0)
            records.push_back(buffer);
        else if (rc < -3)
            return {};
    }
    return records;
}

} // namespace

// The feed service reads what the simulator wrote: the stored race cards of
// the morning (not yet the night's results), the newest odds of a race at a
// given time, and the results once they are announced.
void TestSimFeed::servedByFeedService()
{
    // At 08:00 on the day only the morning's stored files should be offered, not the night's
    // results.
    FixedClock clock(QDateTime(QDate(2015, 6, 5), QTime(8, 0)));
    const std::unique_ptr<NvLink> link = openFeedService(m_dir.path(), clock);
    QVERIFY(link);
    QCOMPARE(link->NVInit(QStringLiteral("SIMTEST")), 0);

    int readCount = 0, downloadCount = 0, fileEnds = 0;
    QString last;
    // Expects two files, the newest stamped 07:30 of the day.
    QCOMPARE(link->NVOpen(QStringLiteral("RACE"), QStringLiteral("20150601000000"), 1, readCount,
                          downloadCount, last), 0);
    QCOMPARE(readCount, 2);
    QCOMPARE(last, QStringLiteral("20150605073000"));
    // Waits until every file to download is ready before reading.
    while (link->NVStatus() < downloadCount) {}
    const std::vector<QByteArray> stored = readAll(*link, fileEnds);
    link->NVClose();
    QCOMPARE(fileEnds, 2);
    int cards = 0;
    for (const QByteArray &rec : stored)
        cards += rec.startsWith("RA2") ? 1 : 0;
    // Six races, so six stored race cards.
    QCOMPARE(cards, 6);

    // The first race in key order.
    const auto &[key, race] = *m_races.begin();
    const QByteArray post = race.result.at(874, 4);
    const QTime postTime(post.left(2).toInt(), post.mid(2).toInt());
    // Five minutes before post; the seven records are the seven odds kinds O1 to O6 and OA.
    clock.set(QDateTime(QDate(2015, 6, 5), postTime.addSecs(-5 * 60)));
    QCOMPARE(link->NVRTOpen(QStringLiteral("0B30"), QString::fromLatin1(key)), 0);
    const std::vector<QByteArray> odds = readAll(*link, fileEnds);
    link->NVClose();
    QCOMPARE(int(odds.size()), 7);
    const QByteArray expectedTime = "0605" + postTime.addSecs(-5 * 60).toString(QStringLiteral("HHmm")).toLatin1();
    // Every record must be the one announced five minutes before post, stamped in its eight bytes
    // from offset 27.
    for (const QByteArray &rec : odds)
        QCOMPARE(rec.mid(27, 8), expectedTime);

    // Thirty minutes after post the results of the day are announced, and this race's payout must
    // match the realtime one.
    clock.set(QDateTime(QDate(2015, 6, 5), postTime.addSecs(30 * 60)));
    QCOMPARE(link->NVRTOpen(QStringLiteral("0B12"), QStringLiteral("20150605")), 0);
    const std::vector<QByteArray> results = readAll(*link, fileEnds);
    link->NVClose();
    const auto payout = std::find_if(results.begin(), results.end(), [&](const QByteArray &rec) {
        return rec.startsWith("HR") && rec.mid(11, 16) == key;
    });
    QVERIFY(payout != results.end());
    QCOMPARE(*payout, race.payout.bytes);
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestSimFeed)
#include "tst_simfeed.moc"
