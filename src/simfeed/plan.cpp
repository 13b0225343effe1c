/*
 * Decides a whole race day from the options' seed and the date, so the same pair always yields the
 * same plan. planDay picks the venues, then for each venue the post times, weather and going. For
 * each race it sets the conditions, a possible post-time change and the odds schedule, then calls
 * planRunners, planMarket, planScratch and planResult, in that order, on one per-race generator.
 * The order matters: the market starts from each runner's ability, and the result draws from the
 * market's final strengths among horses still running. One name set is shared by every venue of
 * the day, so no horse name repeats within it.
 */
#include "plan.h"

#include "names.h"
#include "rng.h"

#include "vocabulary/bettypes.h"
#include "vocabulary/codetables.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace quorvex::sim {

namespace {

// Static facts of one venue: whether it races at night (later post times), a scale for the win
// pool, the track code written to the race record, and the distances a race there may be drawn
// from, each equally likely.
struct VenueInfo {
    const char *code;
    bool night;
    double poolFactor;
    int track;                          // 23 dirt left-handed, 24 right-handed, 90 ばんえい
    std::vector<int> distances;
};

// The table's order fixes the order of knownVenues and makes the first row the fallback of
// venueInfo.
const std::vector<VenueInfo> &venueTable()
{
    static const std::vector<VenueInfo> table = {
        {"30", true, 1.0, 24, {1000, 1100, 1200, 1500, 1700, 1800, 2000}},
        {"35", false, 0.6, 23, {1000, 1200, 1400, 1600, 1800, 2000}},
        {"36", false, 0.6, 24, {850, 1300, 1400, 1600, 1800, 2000}},
        {"42", false, 1.3, 23, {800, 1300, 1400, 1500, 1600, 1900, 2000}},
        {"43", true, 1.5, 23, {1000, 1200, 1500, 1600, 1700, 1800, 2200}},
        {"44", true, 3.0, 24, {1000, 1200, 1400, 1500, 1600, 1700, 1800, 2000}},
        {"45", true, 1.8, 23, {900, 1400, 1500, 1600, 2000, 2100}},
        {"46", false, 0.7, 24, {900, 1300, 1400, 1500, 1700, 1900, 2000}},
        {"47", false, 0.7, 24, {800, 1400, 1600, 1800, 1900, 2500}},
        {"48", false, 0.8, 24, {800, 1400, 1500, 1600, 1700, 2000}},
        {"50", false, 1.0, 24, {820, 1230, 1400, 1700, 1870, 2400}},
        {"51", false, 0.8, 24, {800, 1400, 1500, 1800, 2000}},
        {"54", true, 1.0, 24, {800, 1300, 1400, 1600, 1800, 1900, 2400}},
        {"55", false, 0.7, 24, {900, 1300, 1400, 1750, 1800, 2000, 2500}},
        {"83", true, 0.8, 90, {200}},
    };
    return table;
}

// An unlisted code gets the first row's distances, track and pool factor rather than an error.
const VenueInfo &venueInfo(const QByteArray &code)
{
    for (const VenueInfo &v : venueTable())
        if (code == v.code)
            return v;
    return venueTable().front();
}

// Announcement minutes of one race's odds: every `oddsEvery` minutes (on the
// clock's multiples) from the later of oddsFrom and post - oddsLead, every
// `nearEvery` minutes in the last `nearWindow` minutes, and the final odds at
// the post.
std::vector<int> snapshotSchedule(const SimOptions &o, int post)
{
    std::vector<int> minutes;
    int start = std::max(o.oddsFrom, post - o.oddsLead);
    // Rounds start up to the next multiple of oddsEvery. With the defaults and a post at 905
    // (15:05), start is max(540, 545) = 545, which becomes 550. That gives 550..880 every 10
    // minutes, then 885..904 every minute, then 905.
    start = (start + o.oddsEvery - 1) / o.oddsEvery * o.oddsEvery;
    const int near = post - o.nearWindow;
    for (int t = start; t < near; t += o.oddsEvery)
        minutes.push_back(t);
    // Starts at the later of the near window and start, so a post close to oddsFrom gets no far
    // snapshots and minute-by-minute ones only from start.
    for (int t = std::max(near, start); t < post; t += o.nearEvery)
        minutes.push_back(t);
    // The post minute is always last, so the list is never empty and its front can serve as
    // saleOpens.
    minutes.push_back(post);
    return minutes;
}

// The result is 5 plus the index of the drawn weight, so it lies in 5..cap; the caller clamps cap
// to 5..18 first. With cap 16 the weights sum to 15.5, of which sizes 8 to 12 hold 10.
int runnerCount(Rng &rng, int cap)
{
    // Most regional fields have 9 to 12 runners; small fields are rarer.
    std::vector<double> weights;
    for (int n = 5; n <= cap; ++n)
        weights.push_back(n < 8 ? 0.5 : n <= 12 ? 2.0 : 1.0);
    return 5 + rng.weighted(weights);
}

QByteArray digits(Rng &rng, int count)
{
    QByteArray s;
    for (int i = 0; i < count; ++i)
        s.append(char('0' + rng.between(0, 9)));
    return s;
}

// Maps a gap in tenths of a second to the first row whose upTo is at least the gap: 0 gives "  H",
// 5 gives "  2", 12 gives "  4". Anything over 40 gives "  Z", and a dead heat gives "  D"
// whatever the gap.
QByteArray marginCode(int tenths, bool deadHeat)
{
    if (deadHeat)
        return QByteArrayLiteral("  D");
    static const struct { int upTo; const char *code; } table[] = {
        {0, "  H"}, {1, "  K"}, {2, " 12"}, {3, "  1"}, {4, "112"}, {6, "  2"}, {8, "212"},
        {11, "  3"}, {15, "  4"}, {20, "  5"}, {25, "  6"}, {30, "  7"}, {35, "  8"},
        {40, "  9"},
    };
    for (const auto &row : table)
        if (tenths <= row.upTo)
            return QByteArray(row.code);
    return QByteArrayLiteral("  Z");
}

void planRunners(Rng &rng, RacePlan &race, int count, std::set<QString> &names)
{
    const int type = race.raceType.toInt();
    // A restriction with '2' in its middle place ("020", drawn in planDay) makes every runner in
    // the field sex 2.
    const bool mares = race.restriction.at(1) == '2';
    for (int h = 1; h <= count; ++h) {
        Runner r;
        r.horse = h;
        r.bracket = BracketOfHorse(count, h);
        r.registration = QByteArrayLiteral("20") + digits(rng, 8);
        r.name = horseName(rng, names);
        r.sex = mares ? 2 : 1 + rng.weighted({0.55, 0.35, 0.10});
        // Age follows race type: 11 gives 2, 12 gives 3, 13 gives 3 to 8, and any other type 4 to
        // 9.
        r.age = type == 11 ? 2 : type == 12 ? 3 : type == 13 ? rng.between(3, 8) : rng.between(4, 9);
        // Sex 3 is not given to horses under 4, so such a draw becomes 1.
        if (r.age < 4 && r.sex == 3)
            r.sex = 1;
        r.coat = rng.between(1, 7);
        r.trainerCode = QByteArrayLiteral("0") + digits(rng, 4);
        r.trainer = personShortName(rng);
        r.ownerCode = digits(rng, 6);
        r.owner = ownerName(rng);
        r.colours = colours(rng);
        // ばんえい weights are kilograms in steps of 10 (480..900). Elsewhere they are tenths of a
        // kilogram in steps of 5 (520..570, that is 52.0 to 57.0 kg).
        r.carried = race.banei ? rng.between(48, 90) * 10 : rng.between(104, 114) * 5;
        r.blinkers = !race.banei && rng.chance(0.15);
        r.jockeyCode = QByteArrayLiteral("3") + digits(rng, 4);
        r.jockey = personShortName(rng);
        r.apprentice = rng.chance(0.1) ? rng.between(1, 3) : 0;
        // Draft horses weigh about a ton; the field has three digits.
        r.bodyWeight = race.banei ? std::min(999, rng.between(880, 1150)) : rng.between(420, 530);
        // A normal draw scaled by 5 and rounded, kept within ±20 kg.
        r.bodyChange = std::clamp(int(std::lround(rng.normal() * 5)), -20, 20);
        // Starting log-strength. planMarket copies it as the market's opening value, and
        // planResult's order rests on how it has drifted.
        r.ability = rng.normal() * 1.05;
        race.runners.push_back(r);
    }
}

// Latent log-strengths minute by minute: a slow random walk for every horse
// and a few sharp moves when large bets land, most of them late.
void planMarket(Rng &rng, RacePlan &race, double poolFactor)
{
    const int n = race.registered();
    // One strength row per minute from saleOpens to post inclusive, so saleOpens 550 and post 905
    // give 356 rows. Scratched horses keep a column, so columns stay indexed by horse number minus
    // one.
    const int span = race.post - race.saleOpens + 1;
    std::vector<double> s(n);
    for (int i = 0; i < n; ++i)
        s[i] = race.runners[i].ability;

    struct Jump { int minute; int horse; double size; };
    std::vector<Jump> jumps;
    // Zero to three jumps, the weighted index being the count.
    const int jumpCount = rng.weighted({0.3, 0.4, 0.2, 0.1});
    for (int j = 0; j < jumpCount; ++j) {
        // Minutes before the post, exponential with scale 45 so most land late, and clamped to
        // span - 1 so each jump falls inside the rows.
        const int back = std::min(span - 1, int(std::lround(rng.exponential(45))));
        // Most jumps raise a horse's strength by 0.3 to 0.8; the rest lower it by 0.3.
        const double size = rng.chance(0.8) ? 0.3 + 0.5 * rng.uniform() : -0.3;
        jumps.push_back({race.post - back, rng.between(0, n - 1), size});
    }

    race.strength.assign(span, std::vector<double>(n));
    // Each minute adds a small walk step before any jump of that minute, so row 0 already differs
    // from the abilities by one step.
    for (int m = 0; m < span; ++m) {
        for (int i = 0; i < n; ++i)
            s[i] += rng.normal() * 0.012;
        for (const Jump &jump : jumps)
            if (jump.minute == race.saleOpens + m)
                s[jump.horse] += jump.size;
        race.strength[m] = s;
    }

    // The win pool, in 100-yen tickets, grows with the race number and is half again larger for a
    // named race. With poolFactor 3.0 and race 11 the base is 8000 × 3.0 × 1.36 = 32640 before the
    // log-normal noise.
    race.winPool = 8000.0 * poolFactor * (0.7 + 0.06 * race.raceNo)
        * std::exp(0.3 * rng.normal()) * (race.name.isEmpty() ? 1.0 : 1.5);
}

void planScratch(Rng &rng, RacePlan &race)
{
    // At most one scratch per race, only in fields of 6 or more and with chance 0.06.
    if (race.registered() < 6 || !rng.chance(0.06))
        return;
    Runner &r = race.runners[rng.between(0, race.registered() - 1)];
    const int latest = race.post - 5;
    // An after-sale scratch needs room between sale opening and five minutes before the post, and
    // its minute is drawn in that range; startedAt counts the horse as running before it.
    // Otherwise the horse is out before sales open.
    if (rng.chance(0.5) && latest > race.saleOpens + 1) {
        r.scratch = Scratch::AfterSale;
        r.scratchMinute = rng.between(race.saleOpens + 1, latest);
    } else {
        r.scratch = Scratch::BeforeSale;
    }
}

void planResult(Rng &rng, RacePlan &race)
{
    // Reads the last row, the strengths at the post minute. Only horses that still run enter the
    // draw, weighted by exp(strength).
    const std::vector<double> &s = race.strength.back();
    std::vector<int> field;
    std::vector<double> weights;
    for (int i = 0; i < race.registered(); ++i)
        if (race.runners[i].runs()) {
            field.push_back(i);
            weights.push_back(std::exp(s[i]));
        }
    // Plackett-Luce: the same law from which the market's Harville odds come.
    std::vector<int> order;
    // Picks the next finisher among those left and removes it with its weight, so a field of N
    // takes N draws.
    while (!field.empty()) {
        const int k = rng.weighted(weights);
        order.push_back(field[k]);
        field.erase(field.begin() + k);
        weights.erase(weights.begin() + k);
    }
    // A dead heat, between the first two only, needs at least three finishers and has chance 0.02.
    const bool deadHeat = order.size() >= 3 && rng.chance(0.02);

    int time;
    if (race.banei)
        time = rng.between(1000, 2000);
    else {
        // Speed in metres per second falls with distance. At 1400 m it is 15.8 − 0.16 = 15.64, so
        // the time is about 1400 / 15.64 × 10 ≈ 895 tenths (89.5 s) before noise.
        const double speed = 15.8 - 0.0008 * (race.distance - 1200) + 0.2 * rng.normal();
        time = int(std::lround(race.distance / speed * 10));
    }
    race.winnerTimeTenths = time;
    const int winner3f = race.banei ? 0 : rng.between(370, 400);
    for (int k = 0; k < int(order.size()); ++k) {
        Runner &r = race.runners[order[k]];
        int gap = 0;
        // Gap behind the previous finisher, exponential with scale 3 tenths and capped at 6
        // seconds; the second of a dead heat gets none.
        if (k > 0 && !(deadHeat && k == 1))
            gap = std::min(60, int(std::lround(rng.exponential(3.0))));
        time += gap;
        // Both dead-heaters take position 1 while passOrder still tells them apart, and the next
        // horse is 3rd.
        r.position = (deadHeat && k == 1) ? 1 : k + 1;
        r.passOrder = k + 1;
        r.deadHeat = deadHeat && k < 2;
        r.timeTenths = time;
        // The winner's margin is blank except in a dead heat, where both show the dead-heat code.
        r.margin = k == 0 && !deadHeat ? QByteArrayLiteral("   ") : marginCode(gap, r.deadHeat);
        if (!race.banei) {
            // Closing sections: the winner's last 600 m is 37.0 to 40.0 s, and later finishers are
            // 0.2 s slower per place, ±0.5 s. The last 800 m adds 12.0 to 13.0 s.
            r.last3f = winner3f + k * 2 + rng.between(-5, 5);
            r.last4f = r.last3f + rng.between(120, 130);
        }
    }
    if (!race.banei) {
        // Each corner ranks horses by finishing place plus noise that shrinks corner by corner.
        // The key is k(c+1)/4 plus up to N(3−c)/4, so at the fourth corner (c = 3) the order is
        // exactly the finishing order. Scratched horses keep corners of 0.
        for (int c = 0; c < 4; ++c) {
            std::vector<std::pair<double, int>> keyed;
            for (int k = 0; k < int(order.size()); ++k)
                keyed.push_back({k * (c + 1) / 4.0 + rng.uniform() * order.size() * (3 - c) / 4.0,
                                 order[k]});
            std::sort(keyed.begin(), keyed.end());
            for (int k = 0; k < int(keyed.size()); ++k)
                race.runners[keyed[k].second].corners[c] = k + 1;
        }
        // Laps are 200 m, with any odd remainder as the first lap: 1500 m gives 8 laps, the first
        // of 100 m. Each lap is its share of the winner's time ±0.4 s, and the last takes what
        // remains, so the laps sum to winnerTimeTenths.
        const int lapCount = (race.distance + 199) / 200;
        const int first = race.distance % 200 == 0 ? 200 : race.distance % 200;
        int rest = race.winnerTimeTenths;
        race.laps.clear();
        for (int l = 0; l < lapCount; ++l) {
            const int metres = l == 0 ? first : 200;
            int lap = int(std::lround(race.winnerTimeTenths * double(metres) / race.distance))
                + (l + 1 < lapCount ? rng.between(-4, 4) : 0);
            if (l + 1 == lapCount)
                lap = rest;
            race.laps.push_back(lap);
            rest -= lap;
        }
    }
}

} // namespace

QByteArray RacePlan::raceKey() const
{
    // Eight date digits and two venue digits, then meeting, day and race number at two digits
    // each, for 16 characters.
    return day.toString(QStringLiteral("yyyyMMdd")).toLatin1() + venue
        + QByteArray::number(meeting).rightJustified(2, '0')
        + QByteArray::number(dayNo).rightJustified(2, '0')
        + QByteArray::number(raceNo).rightJustified(2, '0');
}

int RacePlan::starters() const
{
    return int(std::count_if(runners.begin(), runners.end(), [](const Runner &r) { return r.runs(); }));
}

const std::vector<double> &RacePlan::strengthAt(int minute) const
{
    // Minutes before sale opening read row 0, and minutes after the post read the last row.
    const int m = std::clamp(minute - saleOpens, 0, int(strength.size()) - 1);
    return strength[m];
}

QByteArray hhmm(int minuteOfDay)
{
    // Splits a minute of day into hour and minute: 905 gives "1505".
    return QByteArray::number(minuteOfDay / 60).rightJustified(2, '0')
        + QByteArray::number(minuteOfDay % 60).rightJustified(2, '0');
}

const std::vector<QByteArray> &knownVenues()
{
    // Built once from the venue table, in its order, including the ばんえい code.
    static const std::vector<QByteArray> codes = [] {
        std::vector<QByteArray> list;
        for (const VenueInfo &v : venueTable())
            list.emplace_back(v.code);
        return list;
    }();
    return codes;
}

bool isKnownVenue(const QByteArray &code)
{
    const auto &codes = knownVenues();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

DayPlan planDay(const SimOptions &options, const QDate &day)
{
    // Seed and Julian day are mixed separately and combined, so each day of a run gets its own
    // generator and replanning one day needs no other days.
    Rng rng(Rng::mix(options.seed) ^ Rng::mix(std::uint64_t(day.toJulianDay())));
    DayPlan plan;
    plan.day = day;

    std::vector<QByteArray> codes = options.venueCodes;
    if (codes.empty()) {
        std::vector<QByteArray> pool;
        for (const QByteArray &c : knownVenues())
            if (!isBaneiVenue(c))
                pool.push_back(c);
        // Shuffles the non-ばんえい codes so the day's venues are a random subset.
        for (int i = int(pool.size()) - 1; i > 0; --i)
            std::swap(pool[i], pool[rng.between(0, i)]);
        // Asking for more venues than the pool holds adds ばんえい. Otherwise, with two or more
        // venues, ばんえい takes one of the slots with chance 0.35. With venueCount 3 the day has
        // either three shuffled venues or two plus "83".
        const int count = std::clamp(options.venueCount, 1, int(pool.size()) + 1);
        const bool withBanei = count > int(pool.size()) || (count >= 2 && rng.chance(0.35));
        codes.assign(pool.begin(), pool.begin() + std::min(int(pool.size()), count - (withBanei ? 1 : 0)));
        if (withBanei)
            codes.push_back(QByteArrayLiteral("83"));
    }
    // Sorting makes the venue order follow the codes rather than the shuffle, for drawn and
    // explicit lists alike.
    std::sort(codes.begin(), codes.end());

    // Meeting and day numbers come from the day of the year. Day 45 gives meeting 44 / 7 % 30 + 1
    // = 7 and day 44 % 5 + 1 = 5.
    const int meeting = (day.dayOfYear() - 1) / 7 % 30 + 1;
    const int dayNo = (day.dayOfYear() - 1) % 5 + 1;
    std::set<QString> names;
    for (const QByteArray &code : codes) {
        const VenueInfo &info = venueInfo(code);
        // Each venue draws from its own generator forked by its code, and each race below draws
        // from one forked by its number.
        Rng vr = rng.fork(Rng::mix(code.toULongLong()));
        VenuePlan venue;
        venue.code = code;
        venue.night = info.night;
        const bool banei = isBaneiVenue(code);
        const int count = options.races > 0 ? options.races
                          : banei ? vr.between(10, 11) : vr.between(8, 12);

        // Post times: 20 to 40 minutes apart, the last one not after 21:00.
        std::vector<int> posts;
        // Night venues start between 14:30 and 16:30 and day venues between 10:30 and 11:30, in
        // steps of 30 minutes. Each later post follows by 20 to 40 minutes in steps of 5.
        int t = info.night ? vr.between(29, 33) * 30 : vr.between(21, 23) * 30;
        for (int i = 0; i < count; ++i) {
            posts.push_back(t);
            t += vr.between(4, 8) * 5;
        }
        if (posts.back() > 21 * 60) {
            // A day running past 21:00 moves earlier by the excess, but not so far that the first
            // post comes before 10:00. A night card starting at 990 with its last post at 1320
            // moves 60 minutes.
            const int shift = std::min(posts.back() - 21 * 60, posts.front() - 10 * 60);
            for (int &p : posts)
                p -= std::max(0, shift);
        }

        // Weather, going and moisture are drawn once and shared by every race at the venue;
        // weather 3 brings going 3 or 4.
        const int weather = 1 + vr.weighted({0.6, 0.3, 0.1});
        const int going = weather == 3 ? vr.between(3, 4) : vr.between(1, 2);
        const int moisture = vr.between(5, 99);

        for (int i = 0; i < count; ++i) {
            Rng r = vr.fork(std::uint64_t(i + 1));
            RacePlan race;
            race.day = day;
            race.venue = code;
            race.meeting = meeting;
            race.dayNo = dayNo;
            race.raceNo = i + 1;
            race.banei = banei;
            race.seed = r.next();
            race.weather = weather;
            race.going = going;
            race.moisture = moisture;

            const bool last = i + 1 == count;
            // ばんえい races are always type 14. From June on, a race is type 11 with chance 0.12;
            // otherwise types 12, 13 and 14 follow chained draws.
            const int type = banei ? 14
                : (day.month() >= 6 && r.chance(0.12)) ? 11
                : r.chance(0.15) ? 12 : r.chance(0.55) ? 13 : 14;
            race.raceType = QByteArray::number(type);
            // The last race is always named and any other with chance 0.25. Only a named last race
            // can be grade D.
            if (last || r.chance(0.25)) {
                race.name = raceName(r);
                race.runningNo = r.between(1, 60);
                race.grade = last && r.chance(0.2) ? 'D' : 'E';
            }
            race.conditionName = conditionName(r, type, banei);
            // Grade D races get "00A"; other races are mares-only ("020", see planRunners) with
            // chance 0.08.
            race.restriction = race.grade == 'D' ? QByteArrayLiteral("00A")
                : r.chance(0.08) ? QByteArrayLiteral("020") : QByteArrayLiteral("000");
            race.weightRule = type <= 12 ? '3' : race.grade == 'D' ? '2' : '3';
            race.distance = info.distances[r.between(0, int(info.distances.size()) - 1)];
            race.track = info.track;
            // prize1 is in hundreds of yen: 10000 to 30000 for an unnamed race, doubled when named
            // and ten times for grade D.
            race.prize1 = r.between(10, 30) * 1000 * (race.grade == 'D' ? 10 : race.name.isEmpty() ? 1 : 2);

            race.originalPost = posts[i];
            race.post = posts[i];
            // Room for a delay is the gap to the next post less 10 minutes, or 20 for the last
            // race. Below 5 minutes no change is drawn.
            const int room = last ? 20 : posts[i + 1] - posts[i] - 10;
            if (room >= 5 && r.chance(options.changeRate)) {
                // The delay is 5, 10 or 15 minutes, capped by the room. The notice comes 10 to 60
                // minutes before the original post, but not before 08:00.
                race.post += std::min(room, r.between(1, 3) * 5);
                race.changeAnnounced = std::max(8 * 60, race.originalPost - r.between(10, 60));
            }

            // The schedule is built from the changed post. Its first minute is when sales open,
            // which planMarket and planScratch need.
            race.snapshotMinutes = snapshotSchedule(options, race.post);
            race.saleOpens = race.snapshotMinutes.front();
            // ばんえい fields are capped at 10 runners.
            const int cap = banei ? std::min(10, options.maxRunners) : options.maxRunners;
            planRunners(r, race, runnerCount(r, std::clamp(cap, 5, 18)), names);
            planMarket(r, race, info.poolFactor);
            planScratch(r, race);
            planResult(r, race);
            // Results come 3 to 6 minutes after the race ends, the race taking its winning time
            // plus a minute. An 89.5 s race at post 905 gives 54300 + 149 + 180..360 seconds.
            const int runSeconds = race.winnerTimeTenths / 10 + 60;
            race.resultsSecond = race.post * 60 + runSeconds + r.between(180, 360);
            venue.races.push_back(std::move(race));
        }
        plan.venues.push_back(std::move(venue));
    }
    return plan;
}

} // namespace quorvex::sim
