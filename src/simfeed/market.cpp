/*
 * Prices one race's betting market at a given minute and settles it after the race. fieldAt turns
 * the plan's latent strengths into win probabilities of the horses still running; combination and
 * placeProbability derive each bet's model probability from them by Harville products. computeBook
 * bends those into weights, deals out a ticket pool that grows toward post time and turns votes
 * into odds through payoutTenths, with priceLowerUpper giving a range for place and wide and
 * rankByOdds the popularity. computePayouts reads the final book and the finishing order. Scatter
 * draws are keyed by race seed, bet type and combination, so the same plan and minute give the
 * same book.
 */
#include "market.h"

#include "rng.h"

#include "raceview/oddsmodel.h"

#include <algorithm>
#include <cmath>

namespace quorvex::sim {

namespace {

// Share of the final pool per bet type (win = 1), how strongly bettors lean
// toward long shots (exponent below 1) and how much each combination's
// popularity strays from the model (fixed for the day).
struct PoolShape { double size; double exponent; double scatter; };
// Indexed by BetType cast to size_t, so the row order must follow the enum. Size scales the race's
// win pool, exponent is applied to each model probability, and scatter multiplies a normal draw
// inside the exponential of the weight.
constexpr std::array<PoolShape, kBetTypeCount> kShapes = {{
    {1.0, 0.95, 0.05},   // win
    {0.9, 0.95, 0.08},   // place
    {0.25, 0.92, 0.12},  // bracket quinella
    {1.6, 0.92, 0.15},   // quinella
    {0.8, 0.92, 0.15},   // wide
    {2.0, 0.90, 0.18},   // exacta
    {2.2, 0.90, 0.20},   // trio
    {6.0, 0.88, 0.25},   // trifecta
    {0.35, 0.92, 0.12},  // bracket exacta
}};

// Pools fill slowly in the morning and quickly in the last hour.
double poolFill(int minutesToPost)
{
    // Rises from 0.03 toward 1 as post nears: 40 minutes out gives 0.03 + 0.97 × e^-1 ≈ 0.39, and
    // the post minute or later gives 1.
    return 0.03 + 0.97 * std::exp(-std::max(0, minutesToPost) / 40.0);
}

// Arrays are indexed by horse or bracket number from 1; slot 0 stays unused.
struct Field {
    int n = 0;
    std::array<int, kMaxHorses + 1> state{};      // 0 running, 1 scratched before, 2 after sale
    std::array<double, kMaxHorses + 1> p{};       // win probability
    std::array<std::vector<int>, kMaxBrackets + 1> bracket;

    bool active(int h) const { return state[h] == 0; }
    // Harville chance that i wins and j is second: p[i] p[j] / (1 − p[i]); with p[i] 0.5 and p[j]
    // 0.3 that is 0.3.
    double exacta(int i, int j) const { return p[i] >= 1.0 ? 0.0 : p[i] * p[j] / (1.0 - p[i]); }
    double trifecta(int i, int j, int k) const
    {
        const double rest = 1.0 - p[i] - p[j];
        return rest <= 1e-12 ? 0.0 : exacta(i, j) * p[k] / rest;
    }
    double trio(int i, int j, int k) const
    {
        // Any order of the three: the sum of all six trifecta orders.
        return trifecta(i, j, k) + trifecta(i, k, j) + trifecta(j, i, k) + trifecta(j, k, i)
            + trifecta(k, i, j) + trifecta(k, j, i);
    }
};

Field fieldAt(const RacePlan &race, int minute)
{
    Field f;
    f.n = race.registered();
    // Strengths are on a log scale: exp of each running horse's strength, divided by their total,
    // gives win probabilities summing to 1, while scratched horses keep 0.
    const std::vector<double> &s = race.strengthAt(minute);
    double sum = 0;
    for (int h = 1; h <= f.n; ++h) {
        const Runner &r = race.runners[h - 1];
        f.state[h] = r.scratch == Scratch::BeforeSale ? 1 : r.startedAt(minute) ? 0 : 2;
        if (f.active(h)) {
            f.p[h] = std::exp(s[h - 1]);
            sum += f.p[h];
        }
        // Every registered horse stays in its bracket, scratched or not, so bracket combinations
        // can see the scratch.
        f.bracket[BracketOfHorse(f.n, h)].push_back(h);
    }
    for (int h = 1; h <= f.n; ++h)
        f.p[h] /= sum;
    return f;
}

// A scratch after sales opened outranks one before: the first such member returns CancelledAfter
// at once; otherwise any member scratched before gives CancelledBefore.
EntryState cancelledState(const Field &f, std::initializer_list<int> horses)
{
    bool before = false;
    for (int h : horses) {
        if (f.state[h] == 2)
            return EntryState::CancelledAfter;
        before = before || f.state[h] == 1;
    }
    return before ? EntryState::CancelledBefore : EntryState::Open;
}

// State and model probability of one combination.
std::pair<EntryState, double> combination(const Field &f, BetType type, const Combination &c)
{
    const int n = f.n;
    if (isBracketType(type)) {
        // The last horse sits in the highest bracket in use, so higher bracket numbers do not
        // exist in this race.
        const int maxBracket = BracketOfHorse(n, n);
        if (c.first > maxBracket || c.second > maxBracket)
            return {EntryState::Absent, 0.0};
        const auto &a = f.bracket[c.first];
        const auto &b = f.bracket[c.second];
        if (c.first == c.second && a.size() < 2)
            return {EntryState::CancelledAfter, 0.0};   // never sold
        const bool ordered = type == BetType::BracketExacta;
        double q = 0;
        bool possible = false;
        bool after = false;
        for (int i : a)
            for (int j : b) {
                // Within one bracket an unordered bet counts each pair once by skipping j < i,
                // then adds both finishing orders of that pair.
                if (i == j || (c.first == c.second && !ordered && j < i))
                    continue;
                after = after || f.state[i] == 2 || f.state[j] == 2;
                if (f.active(i) && f.active(j)) {
                    possible = true;
                    q += ordered ? f.exacta(i, j) : f.exacta(i, j) + f.exacta(j, i);
                }
            }
        // No pair has both horses running: cancelled, and after if any member left after sales
        // opened.
        if (!possible)
            return {after ? EntryState::CancelledAfter : EntryState::CancelledBefore, 0.0};
        return {EntryState::Open, q};
    }

    if (c.first > n || c.second > n || c.third > n)
        return {EntryState::Absent, 0.0};
    const int i = c.first, j = c.second, k = c.third;
    switch (type) {
    case BetType::Win:
    case BetType::Place: {
        const EntryState s = cancelledState(f, {i});
        return {s, s == EntryState::Open ? f.p[i] : 0.0};
    }
    case BetType::Quinella:
    case BetType::Wide:
    case BetType::Exacta: {
        const EntryState s = cancelledState(f, {i, j});
        if (s != EntryState::Open)
            return {s, 0.0};
        if (type == BetType::Exacta)
            return {s, f.exacta(i, j)};
        if (type == BetType::Quinella)
            return {s, f.exacta(i, j) + f.exacta(j, i)};
        // Wide means i and j both in the first three: the sum of trio chances over every running
        // third horse.
        double q = 0;
        for (int x = 1; x <= n; ++x)
            if (x != i && x != j && f.active(x))
                q += f.trio(i, j, x);
        return {s, q};
    }
    default: {
        const EntryState s = cancelledState(f, {i, j, k});
        if (s != EntryState::Open)
            return {s, 0.0};
        return {s, type == BetType::Trio ? f.trio(i, j, k) : f.trifecta(i, j, k)};
    }
    }
}

// Probability of finishing within the first `places` (Harville).
double placeProbability(const Field &f, int h, int places)
{
    // Adds the chance that h wins, that h is second behind some a and, with three places, that h
    // is third behind a then b; with two places only the first two terms count.
    double q = f.p[h];
    for (int a = 1; a <= f.n; ++a) {
        if (a == h || !f.active(a))
            continue;
        q += f.exacta(a, h);
        if (places >= 3)
            for (int b = 1; b <= f.n; ++b)
                if (b != h && b != a && f.active(b))
                    q += f.trifecta(a, b, h);
    }
    return q;
}

void rankByOdds(OddsTable &table)
{
    std::vector<qint64> odds;
    for (const OddsEntry &e : table.entries)
        if (e.state == EntryState::Open && e.odds > 0)
            odds.push_back(e.odds);
    std::sort(odds.begin(), odds.end());
    for (OddsEntry &e : table.entries)
        if (e.state == EntryState::Open && e.odds > 0)
            e.popularity = int(std::lower_bound(odds.begin(), odds.end(), e.odds) - odds.begin()) + 1;
}

void priceLowerUpper(OddsTable &table, const Field &f, BetType type, qint64 rate, int places)
{
    const qint64 total = table.totalVotes;
    auto votesOf = [&](int a, int b) -> qint64 {
        // Place tables are indexed by horse number, wide tables by the ordered pair.
        const int index = type == BetType::Place ? a : CombinationIndex(type, std::min(a, b), std::max(a, b));
        return table.entries[index - 1].votes;
    };
    for (int index = 1; index <= int(table.entries.size()); ++index) {
        OddsEntry &e = table.entries[index - 1];
        if (e.state != EntryState::Open || e.votes == 0)
            continue;
        const Combination c = CombinationMembers(type, index);
        std::vector<qint64> companions;
        for (int x = 1; x <= f.n; ++x) {
            if (!f.active(x) || x == c.first || x == c.second)
                continue;
            // For place each companion is another running horse's place votes; for wide it is the
            // votes of the two wide pairs that horse forms with this entry's two horses.
            companions.push_back(type == BetType::Place ? votesOf(x, 0)
                                                        : votesOf(c.first, x) + votesOf(c.second, x));
        }
        std::sort(companions.begin(), companions.end());
        // Place: the other places go to the most (lower) or least (upper)
        // backed horses; wide: the third horse is the one that makes the other
        // two winning pairs heaviest or lightest.
        const int others = type == BetType::Place ? std::min(places - 1, int(companions.size()))
                                                  : std::min(1, int(companions.size()));
        // All winning combinations share the pool: place pays others + 1 horses, wide the three
        // pairs formed by the first three.
        const int n = type == BetType::Place ? others + 1 : 2 * others + 1;
        qint64 heavy = 0, light = 0;
        for (int k = 0; k < others; ++k) {
            heavy += companions[companions.size() - 1 - k];
            light += companions[k];
        }
        // Adding the heaviest companions raises the winners' votes, which gives the lower odds;
        // the lightest companions give the upper odds.
        e.odds = std::min(oddsCap(type), payoutTenths(total, int(rate), e.votes + heavy, n, e.votes));
        e.upper = std::min(oddsCap(type), payoutTenths(total, int(rate), e.votes + light, n, e.votes));
    }
}

} // namespace

int payoutRate(BetType type, const QByteArray &venue, const QDate &day)
{
    const QByteArray dayKey = day.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    // Scales the shared rate by ten and rounds, so a rate of 80 becomes 800.
    return int(std::lround(quorvex::payoutRate(type, venue, dayKey) * 10));
}

qint64 oddsCap(BetType type)
{
    switch (type) {
    case BetType::Win:
    case BetType::Place:
        return 9999;
    case BetType::BracketQuinella:
    case BetType::Wide:
        return 99999;
    case BetType::Trifecta:
        return 9999999;
    default:
        return 999999;
    }
}

qint64 payoutTenths(qint64 totalVotes, int rate, qint64 winnersVotes, int n, qint64 votes)
{
    // Everything times 1000 so that the rate (tenths of a percent) stays exact.
    const qint64 stake = qint64(n) * votes * 1000;
    // The stake plus the net pool minus the winners' tickets, all times 1000. With 1000 votes,
    // rate 800 and one winner holding 100: stake 100000, numerator 800000, giving 80 tenths, odds
    // 8.0. With three winners holding 300, 100 of them on this one: stake 300000, numerator
    // 800000, giving 26, odds 2.6.
    const qint64 numerator = stake + totalVotes * rate - 1000 * winnersVotes;
    // When the winners' tickets take up the whole net pool, the odds floor at 1.0.
    if (numerator <= stake)
        return 10;
    return std::max<qint64>(10, 10 * numerator / stake);
}

OddsBook computeBook(const RacePlan &race, int minute, bool final)
{
    const Field f = fieldAt(race, minute);
    OddsBook book;
    book.minute = minute;
    book.final = final;
    for (int h = 1; h <= f.n; ++h)
        book.starters += f.active(h) ? 1 : 0;
    // Eight or more starters pay three places, five to seven pay two, and fewer stop place sales.
    book.placesPaid = book.starters >= 8 ? 3 : book.starters >= 5 ? 2 : 0;
    const double fill = poolFill(race.post - minute);

    for (BetType type : kBetTypes) {
        const PoolShape &shape = kShapes[std::size_t(type)];
        OddsTable &table = book.tables[std::size_t(type)];
        const int count = combinationCount(type);
        table.entries.assign(count, OddsEntry{});
        table.onSale = type != BetType::Place || book.placesPaid > 0;

        std::vector<double> weight(count, 0.0);
        double sum = 0;
        for (int index = 1; index <= count; ++index) {
            auto [state, q] = combination(f, type, CombinationMembers(type, index));
            // Place uses the chance of finishing within the paid places rather than of winning,
            // with the entry index taken as the horse number.
            if (type == BetType::Place && state == EntryState::Open)
                q = table.onSale ? placeProbability(f, index, book.placesPaid) : 0.0;
            table.entries[index - 1].state = state;
            if (state == EntryState::Open && q > 0) {
                // The key ignores the minute, so each combination's scatter stays the same in
                // every snapshot of the race.
                const std::uint64_t key = race.seed ^ (std::uint64_t(type) << 40) ^ std::uint64_t(index);
                // With exponent below 1, small probabilities gain weight relative to large ones,
                // which is the lean toward long shots.
                weight[index - 1] = std::pow(q, shape.exponent) * std::exp(shape.scatter * Rng::normalOf(key));
                sum += weight[index - 1];
            }
        }
        // A type with no weight keeps zero votes and no odds on all its entries.
        if (sum <= 0)
            continue;
        // The pool only grows until it closes: its total is the rounded pool
        // size, which rises with the fill, and the combinations share it out
        // by their weights (largest remainders get the odd tickets), so a
        // shift of weights or a scratch never makes the total fall.
        const qint64 pool = std::llround(race.winPool * shape.size * fill);
        std::vector<std::pair<double, int>> remainders;
        qint64 dealt = 0;
        for (int i = 0; i < count; ++i) {
            if (weight[i] <= 0)
                continue;
            const double exact = double(pool) * weight[i] / sum;
            const qint64 whole = qint64(std::floor(exact));
            table.entries[i].votes = whole;
            dealt += whole;
            remainders.push_back({exact - double(whole), i});
        }
        std::stable_sort(remainders.begin(), remainders.end(),
                         [](const auto &a, const auto &b) { return a.first > b.first; });
        // Largest remainders get the missing tickets: a pool of 10 split 5.5 and 4.5 first gives 5
        // and 4; the equal 0.5 remainders keep their order under stable_sort, so the first gets
        // the tenth ticket, making 6 and 4.
        for (std::size_t k = 0; dealt < pool && k < remainders.size(); ++k, ++dealt)
            ++table.entries[remainders[k].second].votes;
        table.totalVotes = dealt;

        const int rate = payoutRate(type, race.venue, race.day);
        // Place and wide pay several combinations at once, so they get a lower and upper price;
        // other types price each entry as the single winner.
        if (type == BetType::Place || type == BetType::Wide) {
            priceLowerUpper(table, f, type, rate, book.placesPaid);
        } else {
            for (OddsEntry &e : table.entries)
                if (e.state == EntryState::Open && e.votes > 0)
                    e.odds = std::min(oddsCap(type),
                                      payoutTenths(table.totalVotes, rate, e.votes, 1, e.votes));
        }
        rankByOdds(table);
    }
    return book;
}

Payouts computePayouts(const RacePlan &race, const OddsBook &book)
{
    std::vector<const Runner *> byOrder;
    // Only runners that ran and have a finishing order count, sorted by that order.
    for (const Runner &r : race.runners)
        if (r.runs() && r.passOrder > 0)
            byOrder.push_back(&r);
    std::sort(byOrder.begin(), byOrder.end(),
              [](const Runner *a, const Runner *b) { return a->passOrder < b->passOrder; });

    Payouts payouts;
    // Fewer than three placed runners leave every type without payouts.
    if (byOrder.size() < 3)
        return payouts;
    const int h1 = byOrder[0]->horse, h2 = byOrder[1]->horse, h3 = byOrder[2]->horse;
    // A dead heat for first shows as the second runner also holding position 1; both orders then
    // win for win, exacta, trifecta and, when the brackets differ, bracket exacta.
    const bool deadHeat = byOrder[1]->position == 1;
    const int b1 = byOrder[0]->bracket, b2 = byOrder[1]->bracket;

    std::array<std::vector<Combination>, kBetTypeCount> winners;
    auto add = [&](BetType t, int a, int b = 0, int c = 0) {
        winners[std::size_t(t)].push_back({a, b, c});
    };
    add(BetType::Win, h1);
    if (deadHeat)
        add(BetType::Win, h2);
    for (int k = 0; k < book.placesPaid; ++k)
        add(BetType::Place, byOrder[k]->horse);
    add(BetType::BracketQuinella, std::min(b1, b2), std::max(b1, b2));
    add(BetType::Quinella, std::min(h1, h2), std::max(h1, h2));
    add(BetType::Wide, std::min(h1, h2), std::max(h1, h2));
    add(BetType::Wide, std::min(h1, h3), std::max(h1, h3));
    add(BetType::Wide, std::min(h2, h3), std::max(h2, h3));
    add(BetType::Exacta, h1, h2);
    if (deadHeat)
        add(BetType::Exacta, h2, h1);
    int trio[3] = {h1, h2, h3};
    std::sort(trio, trio + 3);
    add(BetType::Trio, trio[0], trio[1], trio[2]);
    add(BetType::Trifecta, h1, h2, h3);
    if (deadHeat)
        add(BetType::Trifecta, h2, h1, h3);
    add(BetType::BracketExacta, b1, b2);
    if (deadHeat && b1 != b2)
        add(BetType::BracketExacta, b2, b1);

    for (BetType type : kBetTypes) {
        const OddsTable &table = book.table(type);
        const auto &list = winners[std::size_t(type)];
        // Tickets on all winning combinations of the type; they are taken off the net pool before
        // the rest is split.
        qint64 together = 0;
        for (const Combination &c : list)
            together += table.entries[CombinationIndex(type, c.first, c.second, c.third) - 1].votes;
        const int rate = payoutRate(type, race.venue, race.day);
        for (const Combination &c : list) {
            const OddsEntry &e = table.entries[CombinationIndex(type, c.first, c.second, c.third) - 1];
            PayoutEntry p{c.first, c.second, c.third, 0, e.popularity};
            if (e.votes == 0) {
                // Nobody held the winning ticket: the fixed special payout.
                p.yen = 70;
                payouts.special[std::size_t(type)] = true;
            } else {
                const bool shared = type == BetType::Place || type == BetType::Wide;
                // Place and wide always split among their winners; other types only when a dead
                // heat gives several winners.
                const qint64 winnersVotes = shared ? together : (list.size() > 1 ? together : e.votes);
                // Tenths per 100-yen ticket times ten gives yen: odds 8.0 become 800.
                p.yen = 10 * payoutTenths(table.totalVotes, rate, winnersVotes, int(list.size()), e.votes);
            }
            payouts.byType[std::size_t(type)].push_back(p);
        }
    }
    return payouts;
}

} // namespace quorvex::sim
