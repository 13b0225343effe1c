#pragma once

// The simulated race days: what runs where and when, who runs, how the market
// drifts and how each race ends. Everything here is decided up front from the
// seed; the odds of any minute and the payouts are derived from it later
// (market.h), and the records from both (records.h).

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstdint>
#include <vector>

namespace quorvex::sim {

struct SimOptions {
    std::uint64_t seed = 1;
    std::vector<QDate> days;
    int venueCount = 3;                 // used when venueCodes is empty
    std::vector<QByteArray> venueCodes; // explicit venues ("44", "83", ...)
    int races = 0;                      // races per venue; 0 = 8..12 at random
    // Odds announcement schedule, minutes of the day and minutes.
    int oddsFrom = 9 * 60;              // no snapshot before this clock time
    int oddsLead = 360;                 // nor earlier than this before the post
    int oddsEvery = 10;                 // spacing far from the post
    int nearWindow = 20;                // last minutes before the post ...
    int nearEvery = 1;                  // ... announced at this spacing
    double changeRate = 0.1;            // share of races whose post time changes
    int maxRunners = 16;                // at most 18
};

enum class Scratch { None, BeforeSale, AfterSale };

struct Runner {
    int horse = 0;
    int bracket = 0;
    QByteArray registration;            // 10 digits
    QString name;                       // katakana
    int sex = 1;                        // 1 牡, 2 牝, 3 セン
    int age = 3;
    int coat = 1;
    QByteArray trainerCode;             // 5 digits
    QString trainer;                    // short name, up to 4 characters
    QByteArray ownerCode;               // 6 digits
    QString owner;
    QString colours;
    int carried = 540;                  // tenths of kg; kilograms at ばんえい venues
    bool blinkers = false;
    QByteArray jockeyCode;              // 5 digits
    QString jockey;                     // short name, up to 4 characters
    int apprentice = 0;
    int bodyWeight = 0;                 // kg, announced on the day
    int bodyChange = 0;                 // kg against the last run
    double ability = 0;                 // log-strength when sales open

    Scratch scratch = Scratch::None;
    int scratchMinute = -1;             // AfterSale: minute of day from which cancelled

    // Result (0 for a scratched horse).
    int position = 0;
    int passOrder = 0;                  // order past the post
    bool deadHeat = false;
    int timeTenths = 0;                 // race time, tenths of a second
    int last3f = 0;                     // tenths of a second
    int last4f = 0;
    int corners[4] = {0, 0, 0, 0};
    QByteArray margin = QByteArrayLiteral("   ");

    bool startedAt(int minute) const
    {
        return scratch == Scratch::None
            || (scratch == Scratch::AfterSale && minute < scratchMinute);
    }
    bool runs() const { return scratch == Scratch::None; }
};

struct RacePlan {
    QDate day;
    QByteArray venue;                   // two digits
    int meeting = 1;
    int dayNo = 1;
    int raceNo = 1;
    bool banei = false;
    std::uint64_t seed = 0;             // per-race noise key

    QString name;                       // empty for an unnamed race
    QString conditionName;
    int runningNo = 0;
    char grade = ' ';
    QByteArray raceType = QByteArrayLiteral("13");
    QByteArray restriction = QByteArrayLiteral("000");
    char weightRule = '2';
    int distance = 1400;
    int track = 24;
    int prize1 = 0;                     // hundreds of yen
    int weather = 1;
    int going = 1;                      // dirt going code; ばんえい: unused
    int moisture = 0;                   // ばんえい: tenths of a percent

    int post = 0;                       // minute of day, after any change
    int originalPost = 0;
    int changeAnnounced = -1;           // minute of day of the change notice, -1 none
    int resultsSecond = 0;              // second of day the results are announced

    std::vector<Runner> runners;        // horse numbers 1..N in order

    // The market: the snapshot minutes and, per minute from saleOpens to post,
    // the latent log-strength of every horse.
    std::vector<int> snapshotMinutes;   // ascending; the last is the post (final odds)
    int saleOpens = 0;
    std::vector<std::vector<double>> strength;
    double winPool = 0;                 // final win pool, 100-yen tickets

    int winnerTimeTenths = 0;
    std::vector<int> laps;              // tenths of a second per 200 m

    QByteArray raceKey() const;         // 16 characters
    int registered() const { return int(runners.size()); }
    int starters() const;               // horses that ran
    const std::vector<double> &strengthAt(int minute) const;
};

struct VenuePlan {
    QByteArray code;
    bool night = false;
    std::vector<RacePlan> races;
};

struct DayPlan {
    QDate day;
    std::vector<VenuePlan> venues;
};

// The regional venue codes the simulator knows (ばんえい: "83").
const std::vector<QByteArray> &knownVenues();
bool isKnownVenue(const QByteArray &code);

// Decides one race day. Deterministic for (options.seed, day).
DayPlan planDay(const SimOptions &options, const QDate &day);

// Minutes of day <-> "hhmm".
QByteArray hhmm(int minuteOfDay);

} // namespace quorvex::sim
