/*
 * Composes the fixed-width records of a planned race: the race card, one record per runner, the
 * payouts, the seven odds records of one announcement and the post-time change notice. Each
 * builder starts a Composer of the record's size, which fills a line with blanks and writes the
 * two-letter kind and the data kind. The builder then places every field at its 1-based position
 * and ends the line with CR LF. dataKind decides how much of the race is shown: '7' adds results,
 * and any value except '1' adds card details such as scratches and weather. Odds and payouts
 * arrive already computed; this code only lays them out.
 */
#include "records.h"

#include "vocabulary/cp932.h"

#include <algorithm>

namespace quorvex::sim {

namespace {

// A record under construction: `length` bytes of blanks (the line without CR
// LF), written by 1-based position.
class Composer final
{
public:
    // size counts the CR LF that build adds, so the blank body is two bytes shorter. kind fills
    // positions 1 and 2, and the data kind fills position 3.
    Composer(const char *kind, int size, char dataKind) : m_bytes(size - 2, ' ')
    {
        put(1, kind);
        m_bytes[2] = dataKind;
    }

    void put(int position, QByteArrayView bytes)
    {
        // Positions are 1-based, so position 1 is byte 0. The bytes overwrite rather than insert,
        // so the record keeps its length.
        std::copy(bytes.begin(), bytes.end(), m_bytes.begin() + (position - 1));
    }
    void put(int position, char c) { m_bytes[position - 1] = c; }
    // A decimal number with leading zeros; values beyond the width keep their
    // lowest digits, which never happens for the values written here.
    void number(int position, int width, qint64 value)
    {
        // Writes the digits from the right: number(612, 3, 7) gives "007" in 612..614.
        char *p = m_bytes.data() + (position - 1);
        for (int i = width - 1; i >= 0; --i) {
            p[i] = char('0' + value % 10);
            value /= 10;
        }
    }
    void fill(int position, int width, char c)
    {
        std::fill_n(m_bytes.begin() + (position - 1), width, c);
    }
    // Display text in `width` bytes: cut on a character boundary, then padded
    // with full-width spaces (a last odd byte with a blank).
    void text(int position, int width, const QString &text)
    {
        const QByteArray bytes = toCp932(text);
        int used = 0;
        while (used < bytes.size()) {
            const auto lead = quint8(bytes[used]);
            // In CP932 a lead byte of 0x81..0x9F, or 0xE0 and above, starts a two-byte character.
            // The loop stops before one that would cross the width, so no character is split.
            const int step = ((lead >= 0x81 && lead <= 0x9F) || lead >= 0xE0) ? 2 : 1;
            if (used + step > width)
                break;
            used += step;
        }
        put(position, QByteArrayView(bytes).first(used));
        // With width 8 and three full-width characters (6 bytes), one full-width space fills the
        // last two bytes; five such characters (10 bytes) are cut to four.
        for (; used + 2 <= width; used += 2)
            put(position + used, "\x81\x40");
        // An odd remainder, as after a half-width character, ends with one ASCII blank.
        if (used < width)
            put(position + used, ' ');
    }
    // Every record starts with the creation date at 4..11 and the 16-character race key at 12..27.
    void header(const RacePlan &race, const QDate &created)
    {
        put(4, created.toString(QStringLiteral("yyyyMMdd")).toLatin1());
        put(12, race.raceKey());
    }
    // Returns a copy with CR LF appended, so a composer can be built more than once.
    QByteArray build() { return m_bytes + "\r\n"; }

private:
    QByteArray m_bytes;
};

// Qt's Monday = 1 .. Sunday = 7 to the weekday code (土 1, 日 2, 月 4 .. 金 8).
char weekdayCode(const QDate &day)
{
    static const char codes[] = {'4', '5', '6', '7', '8', '1', '2'};
    return codes[day.dayOfWeek() - 1];
}

QByteArray hex(int value, int width)
{
    // Uppercase hex, zero-padded: 45 with width 2 gives "2D".
    return QByteArray::number(value, 16).toUpper().rightJustified(width, '0');
}

// Minutes, two-digit seconds, then tenths: 895 tenths give "1295" (1:29.5).
QByteArray raceTime(int tenths)
{
    QByteArray t = QByteArray::number(tenths / 600);
    t += QByteArray::number(tenths % 600 / 10).rightJustified(2, '0');
    t += QByteArray::number(tenths % 10);
    return t;
}

QByteArray mmdd(const QDate &day)
{
    return day.toString(QStringLiteral("MMdd")).toLatin1();
}

// Where one bet type's entries sit in an odds record. Entry e starts at first + stride × e and
// holds the combination, the odds, an optional second odds field and the popularity, which
// together fill exactly stride bytes.
struct OddsLayout {
    BetType type;
    int kind;          // 0..6: O1..O6, OA
    int first;         // position of entry 0
    int stride;
    int oddsWidth;
    bool upper;        // a second odds field (place, wide)
    int popWidth;
    int totalAt;       // total votes, 11 digits
};

// Win, place and bracket quinella share the first record. Win's horse 3 (entry 2) sits at 44 + 16
// = 60: number at 60..61, odds at 62..65, popularity at 66..67.
constexpr std::array<OddsLayout, kBetTypeCount> kOddsLayouts = {{
    {BetType::Win, 0, 44, 8, 4, false, 2, 928},
    {BetType::Place, 0, 268, 12, 4, true, 2, 939},
    {BetType::BracketQuinella, 0, 604, 9, 5, false, 2, 950},
    {BetType::Quinella, 1, 41, 13, 6, false, 3, 2030},
    {BetType::Wide, 2, 41, 17, 5, true, 3, 2642},
    {BetType::Exacta, 3, 41, 13, 6, false, 3, 4019},
    {BetType::Trio, 4, 41, 15, 6, false, 3, 12281},
    {BetType::Trifecta, 5, 41, 17, 7, false, 4, 83273},
    {BetType::BracketExacta, 6, 41, 10, 6, false, 2, 681},
}};

void writeOddsEntries(Composer &rec, const OddsLayout &layout, const OddsTable &table)
{
    const bool single = membersOf(layout.type) == 1;
    const bool bracket = isBracketType(layout.type);
    // Horse numbers take two digits each and bracket numbers one; a single-horse bet uses two.
    const int comboWidth = single ? 2 : membersOf(layout.type) * (bracket ? 1 : 2);
    for (int e = 0; e < int(table.entries.size()); ++e) {
        const OddsEntry &entry = table.entries[e];
        if (entry.state == EntryState::Absent)
            continue;   // left blank: not registered in this race
        int p = layout.first + layout.stride * e;
        // Entry e holds combination number e + 1, whose members come from CombinationMembers.
        const Combination c = CombinationMembers(layout.type, e + 1);
        const int members[3] = {c.first, c.second, c.third};
        for (int m = 0; m < membersOf(layout.type); ++m)
            rec.number(p + m * (bracket ? 1 : 2), bracket ? 1 : 2, members[m]);
        p += comboWidth;
        // A zero width skips the second odds field for types that have none.
        const int widths[3] = {layout.oddsWidth, layout.upper ? layout.oddsWidth : 0, layout.popWidth};
        const qint64 values[3] = {entry.odds, entry.upper, entry.popularity};
        for (int f = 0; f < 3; ++f) {
            if (widths[f] == 0)
                continue;
            // A cancelled entry keeps its combination but shows '-' (cancelled before sale) or '*'
            // (after) across its odds and popularity.
            if (entry.state == EntryState::CancelledBefore)
                rec.fill(p, widths[f], '-');
            else if (entry.state == EntryState::CancelledAfter)
                rec.fill(p, widths[f], '*');
            else
                rec.number(p, widths[f], values[f]);
            p += widths[f];
        }
    }
    // Total votes are written even when every entry is absent.
    rec.number(layout.totalAt, 11, table.totalVotes);
}

} // namespace

QByteArray raceRecord(const RacePlan &race, char dataKind, const QDate &created)
{
    // '7' is the results kind; kind '1' leaves out the card details, scratches and weather among
    // them.
    const bool results = dataKind == '7';
    const bool card = dataKind != '1';
    Composer rec("RA", kRaceSize, dataKind);
    rec.header(race, created);
    rec.put(28, weekdayCode(race.day));
    rec.put(29, "0000");
    // The full name takes 60 bytes; the fields at 573, 593 and 605 hold it cut to 10, 6 and 3
    // characters, padded by text().
    rec.text(33, 60, race.name);
    rec.text(93, 60, QString());
    rec.text(153, 60, QString());
    rec.text(573, 20, race.name.left(10));
    rec.text(593, 12, race.name.left(6));
    rec.text(605, 6, race.name.left(3));
    rec.put(611, '0');
    rec.number(612, 3, race.runningNo);
    rec.put(615, race.grade);
    rec.put(616, race.grade);
    rec.put(617, race.raceType);
    rec.put(619, race.restriction);
    rec.put(622, race.weightRule);
    rec.fill(623, 15, '0');
    rec.text(638, 60, race.conditionName);
    rec.number(698, 4, race.distance);
    rec.put(702, "0000");
    rec.number(706, 2, race.track);
    rec.put(708, "00");
    // Prizes for places 1 to 5 as shares of prize1, 8 digits each. A prize1 of 40000 gives 40000,
    // 16000, 10000, 6000 and 4000, then two zero slots.
    static const int shares[7] = {100, 40, 25, 15, 10, 0, 0};
    for (int k = 0; k < 7; ++k)
        rec.number(714 + 8 * k, 8, qint64(race.prize1) * shares[k] / 100);
    rec.fill(770, 104, '0');
    const bool changed = results && race.post != race.originalPost;
    // Only results show the changed post, with the original at 878. Earlier kinds show the
    // original post and "0000".
    rec.put(874, hhmm(results ? race.post : race.originalPost));
    rec.put(878, changed ? hhmm(race.originalPost) : QByteArrayLiteral("0000"));
    rec.number(882, 2, race.registered());
    // Kind '1' counts every registered horse, other card kinds drop only before-sale scratches,
    // and results drop every scratched horse.
    int starters = race.registered();
    if (card)
        starters = int(std::count_if(race.runners.begin(), race.runners.end(), [&](const Runner &r) {
            return results ? r.runs() : r.scratch != Scratch::BeforeSale;
        }));
    rec.number(884, 2, starters);
    // Finishers are known only from results.
    rec.number(886, 2, results ? race.starters() : 0);
    rec.put(888, card ? char('0' + race.weather) : '0');
    // ばんえい moisture is written as two hex digits; other venues get '0' followed by the going code.
    if (race.banei)
        rec.put(889, card ? hex(race.moisture, 2) : QByteArrayLiteral("00"));
    else
        rec.put(889, QByteArray("0") + (card ? char('0' + race.going) : '0'));
    rec.fill(891, 91, '0');
    if (results) {
        // Up to 25 lap times of three digits start at 891. The zero fill from 891 covers them as
        // well as the closing sections at 976 and 979.
        for (int l = 0; l < int(race.laps.size()) && l < 25; ++l)
            rec.number(891 + 3 * l, 3, race.laps[l]);
        // The race's closing sections are the winner's, found by passOrder 1, so a dead heat uses
        // the horse that passed first.
        int last3f = 0, last4f = 0;
        for (const Runner &r : race.runners)
            if (r.passOrder == 1) {
                last3f = r.last3f;
                last4f = r.last4f;
            }
        rec.number(976, 3, last3f);
        rec.number(979, 3, last4f);
    }
    for (int c = 0; c < 4; ++c) {
        const int at = 982 + 72 * c;
        // Each corner block is 72 bytes: the corner number, a '1', then up to 70 bytes of
        // comma-separated horse numbers in corner order. ばんえい and non-result records leave '0's,
        // and scratched horses (corner 0) are left out.
        rec.put(at, results && !race.banei ? char('1' + c) : '0');
        rec.put(at + 1, results && !race.banei ? '1' : '0');
        if (results && !race.banei) {
            std::vector<std::pair<int, int>> order;
            for (const Runner &r : race.runners)
                if (r.corners[c] > 0)
                    order.push_back({r.corners[c], r.horse});
            std::sort(order.begin(), order.end());
            QByteArray text;
            for (const auto &[rank, horse] : order)
                text += (text.isEmpty() ? "" : ",") + QByteArray::number(horse);
            rec.put(at + 2, text.left(70));
        }
    }
    rec.put(1270, '0');
    return rec.build();
}

QByteArray runnerRecord(const RacePlan &race, const Runner &r, char dataKind,
                        const QDate &created, const OddsBook *finalBook)
{
    const bool results = dataKind == '7';
    Composer rec("SE", kRunnerSize, dataKind);
    rec.header(race, created);
    rec.number(28, 1, r.bracket);
    rec.number(29, 2, r.horse);
    rec.put(31, r.registration);
    rec.text(41, 36, r.name);
    rec.put(77, "00");
    rec.number(79, 1, r.sex);
    rec.put(80, '1');
    rec.number(81, 2, r.coat);
    rec.number(83, 2, r.age);
    rec.put(85, '3');
    rec.put(86, r.trainerCode);
    rec.text(91, 8, r.trainer);
    rec.put(99, r.ownerCode);
    rec.text(105, 64, r.owner);
    rec.text(169, 60, r.colours);
    // ばんえい weights are kilograms written in hexadecimal ("2EE" = 750 kg).
    rec.put(289, race.banei ? hex(r.carried, 3) : QByteArray::number(r.carried).rightJustified(3, '0'));
    rec.put(292, "000");
    rec.put(295, r.blinkers ? '1' : '0');
    rec.put(297, r.jockeyCode);
    rec.put(302, "00000");
    rec.text(307, 8, r.jockey);
    rec.text(315, 8, QString());
    rec.number(323, 1, r.apprentice);
    rec.put(324, '0');

    // Results fields are filled only in results and only for horses that ran; for the rest they
    // stay zero or blank.
    const bool ran = results && r.runs();
    // An after-sale scratch is flagged only in results; a before-sale scratch is flagged in every
    // kind except '1'.
    const bool scratchedNow = r.scratch == Scratch::AfterSale ? results
                             : r.scratch == Scratch::BeforeSale && dataKind != '1';
    rec.number(325, 3, ran ? r.bodyWeight : 0);
    // Sign of the weight change, blank when the change is zero.
    rec.put(328, ran ? (r.bodyChange > 0 ? '+' : r.bodyChange < 0 ? '-' : ' ') : ' ');
    rec.number(329, 3, ran ? std::abs(r.bodyChange) : 0);
    rec.put(332, scratchedNow ? '1' : '0');
    rec.number(333, 2, ran ? r.passOrder : 0);
    rec.number(335, 2, ran ? r.position : 0);
    rec.put(337, ran && r.deadHeat ? '1' : '0');
    rec.put(338, ran && r.deadHeat ? '1' : '0');
    rec.put(339, ran ? raceTime(r.timeTenths) : QByteArrayLiteral("0000"));
    rec.put(343, ran ? r.margin : QByteArrayLiteral("   "));
    for (int c = 0; c < 4; ++c)
        rec.number(352 + 2 * c, 2, ran ? r.corners[c] : 0);
    qint64 odds = 0;
    int popularity = 0;
    // Win odds and popularity come from the final book's win entry at index horse − 1, and only
    // when a book is given.
    if (ran && finalBook) {
        const OddsEntry &e = finalBook->table(BetType::Win).entries[r.horse - 1];
        odds = e.odds;
        popularity = e.popularity;
    }
    rec.number(360, 4, odds);
    rec.number(364, 2, popularity);
    // Indexed by position, so 1st gets all of prize1 and 5th gets 10 percent; places past 5 get 0.
    // Both dead-heaters sit at position 1 and get the full share.
    static const int shares[6] = {0, 100, 40, 25, 15, 10};
    rec.number(366, 8, ran && r.position <= 5 ? qint64(race.prize1) * shares[r.position] / 100 : 0);
    rec.number(374, 8, 0);
    rec.number(388, 3, ran ? r.last4f : 0);
    rec.number(391, 3, ran ? r.last3f : 0);

    // The horse it beat (the winner) or that beat it (everyone else).
    const Runner *other = nullptr;
    // For the winner the other horse is the one that passed second; for every other horse it is
    // the winner. Only slot 0 of the three is named.
    for (const Runner &x : race.runners)
        if (x.runs() && x.passOrder == (r.passOrder == 1 ? 2 : 1))
            other = &x;
    for (int k = 0; k < 3; ++k) {
        const int at = 394 + 46 * k;
        const bool named = ran && k == 0 && other;
        rec.put(at, named ? other->registration : QByteArrayLiteral("0000000000"));
        rec.text(at + 10, 36, named ? other->name : QString());
    }
    int diff = 0;
    if (ran && other)
        diff = std::min(999, std::abs(r.timeTenths - other->timeTenths));
    // The winner's difference is marked '-' and every other horse's '+'. A winner at 895 and a
    // second at 898 tenths give "-003" and "+003"; the value is capped at 999.
    rec.put(532, ran && r.passOrder == 1 ? '-' : '+');
    rec.number(533, 3, diff);
    rec.put(536, "0000000000000000");
    rec.put(552, "00");
    return rec.build();
}

QByteArray payoutRecord(const RacePlan &race, const Payouts &payouts, const QDate &created)
{
    // Payout records always carry data kind '2'.
    Composer rec("HR", kPayoutSize, '2');
    rec.header(race, created);
    rec.number(28, 2, race.registered());
    rec.number(30, 2, race.starters());

    // Flag order of the record: 単勝 複勝 枠連 馬連 ワイド 枠単 馬単 3連複 3連単.
    static const BetType flagOrder[9] = {
        BetType::Win, BetType::Place, BetType::BracketQuinella, BetType::Quinella, BetType::Wide,
        BetType::BracketExacta, BetType::Exacta, BetType::Trio, BetType::Trifecta};
    const int n = race.registered();
    bool horseRefund = false, bracketRefund = false;
    rec.fill(59, 44, '0');
    // Runs over the brackets in use, up to the bracket of the last horse.
    for (int b = 1; b <= kMaxBrackets && b <= BracketOfHorse(n, n); ++b) {
        int in = 0, running = 0;
        for (const Runner &r : race.runners)
            if (r.bracket == b) {
                ++in;
                running += r.runs() ? 1 : 0;
            }
        // A bracket with no runner left sets its flag at 86 + b.
        if (running == 0) {
            rec.put(86 + b, '1');
            bracketRefund = true;
        }
        // A bracket that had two or more horses but keeps fewer than two running sets its flag at
        // 94 + b.
        if (in >= 2 && running < 2) {
            rec.put(94 + b, '1');
            bracketRefund = true;
        }
    }
    for (const Runner &r : race.runners)
        if (!r.runs()) {
            // Each scratched horse sets the flag at 58 + its number.
            rec.put(58 + r.horse, '1');
            horseRefund = true;
        }
    for (int i = 0; i < 9; ++i) {
        rec.put(32 + i, '0');
        // special is indexed by the BetType value. Refunds follow the bet kind: bracket types take
        // the bracket flag, the others the horse flag.
        rec.put(41 + i, payouts.special[std::size_t(flagOrder[i])] ? '1' : '0');
        rec.put(50 + i, (isBracketType(flagOrder[i]) ? bracketRefund : horseRefund) ? '1' : '0');
    }

    struct Block { BetType type; int at; int entries; int popWidth; };
    static const Block blocks[] = {
        {BetType::Win, 103, 3, 2}, {BetType::Place, 142, 5, 2},
        {BetType::BracketQuinella, 207, 3, 2}, {BetType::Quinella, 246, 3, 3},
        {BetType::Wide, 294, 7, 3}, {BetType::BracketExacta, 406, 3, 2},
        {BetType::Exacta, 454, 6, 3}, {BetType::Trio, 550, 3, 3},
        {BetType::Trifecta, 604, 6, 4},
    };
    for (const Block &block : blocks) {
        const bool bracket = isBracketType(block.type);
        const int members = membersOf(block.type);
        const int comboWidth = members * (bracket ? 1 : 2);
        // Each entry holds its combination, a 9-digit yen amount and the popularity. A trifecta
        // entry is 6 + 9 + 4 = 19 bytes, with six such entries from 604.
        const int stride = comboWidth + 9 + block.popWidth;
        // Unused slots stay zero, and payouts beyond the block's entry count are not written.
        rec.fill(block.at, stride * block.entries, '0');
        const auto &list = payouts.of(block.type);
        for (int k = 0; k < block.entries && k < int(list.size()); ++k) {
            const PayoutEntry &p = list[k];
            const int at = block.at + stride * k;
            const int numbers[3] = {p.first, p.second, p.third};
            for (int m = 0; m < members; ++m)
                rec.number(at + m * (bracket ? 1 : 2), bracket ? 1 : 2, numbers[m]);
            rec.number(at + comboWidth, 9, p.yen);
            rec.number(at + comboWidth + 9, block.popWidth, p.popularity);
        }
    }
    return rec.build();
}

std::array<QByteArray, 7> oddsRecords(const RacePlan &race, const OddsBook &book, char dataKind)
{
    // One composer per record kind, O1 to OA, matching the kind indexes in kOddsLayouts.
    static const char *kinds[7] = {"O1", "O2", "O3", "O4", "O5", "O6", "OA"};
    std::array<Composer, 7> recs = {
        Composer(kinds[0], kOddsSizes[0], dataKind), Composer(kinds[1], kOddsSizes[1], dataKind),
        Composer(kinds[2], kOddsSizes[2], dataKind), Composer(kinds[3], kOddsSizes[3], dataKind),
        Composer(kinds[4], kOddsSizes[4], dataKind), Composer(kinds[5], kOddsSizes[5], dataKind),
        Composer(kinds[6], kOddsSizes[6], dataKind)};
    // The announcement stamp is the race day's MMdd plus hhmm of the book's minute; a book at
    // minute 905 ends in "1505".
    const QByteArray announced = mmdd(race.day) + hhmm(book.minute);
    for (Composer &rec : recs) {
        // Odds records take the race day as their creation date.
        rec.header(race, race.day);
        rec.put(28, announced);
        rec.number(36, 2, race.registered());
        rec.number(38, 2, book.starters);
        rec.put(40, '7');
    }
    // Only the first record carries whether place betting is on sale and how many places are paid.
    recs[0].put(41, book.table(BetType::Place).onSale ? '7' : '0');
    recs[0].put(42, '7');
    recs[0].number(43, 1, book.placesPaid);
    for (const OddsLayout &layout : kOddsLayouts)
        writeOddsEntries(recs[layout.kind], layout, book.table(layout.type));
    std::array<QByteArray, 7> out;
    for (int k = 0; k < 7; ++k)
        out[k] = recs[k].build();
    return out;
}

// Writes the announcement time, the new post and the original post, all as hhmm taken from the
// plan.
QByteArray changeRecord(const RacePlan &race)
{
    Composer rec("TC", kChangeSize, '1');
    rec.header(race, race.day);
    rec.put(28, mmdd(race.day) + hhmm(race.changeAnnounced));
    rec.put(36, hhmm(race.post));
    rec.put(40, hhmm(race.originalPost));
    return rec.build();
}

} // namespace quorvex::sim
