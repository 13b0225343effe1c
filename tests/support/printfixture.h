/*
 * Writes the print-out race into the day's folder as three whole files: the race-day file, the
 * venue's runner file, and the race's O1 odds file holding two snapshots. Each record starts from
 * the FixtureDay builders, which fill the keys and defaults, and then has named fields
 * overwritten.
 */
#pragma once

// The small race the print-out tests draw: 大井 7R on 5 June 2015, post
// 15:40, four runners of which horses 3 and 4 share bracket 3, win odds at
// 15:02 (selected by default) and 15:30 (latest), results of the first two.
//
//   horse  bracket  win 15:02 -> 15:30  finish  popularity
//     1       1       15.0  -> 12.0        4        5      (blinkers)
//     2       2        3.0  ->  1.5        1        1
//     3       3        5.0  ->  5.5
//     4       3       10.0  -> 10.0

#include "support/fixtureday.h"
#include "vocabulary/oddsfields.h"
#include "vocabulary/recordlayout.h"

namespace quorvex::testing {

inline void writePrintRace(const FixtureDay &day, int raceNumber = 7, bool addedPrizes = true)
{
    const char *venue = "44";
    RecordBuilder race = day.race(venue, raceNumber, "1540", 4);
    race.at(ra::kRunningNumber, "005").at(ra::kGrade, "E").at(ra::kRaceType, "11")
        .at(ra::kRestriction, "A02").at(ra::kWeightRule, "2")
        .at(ra::kAgeConditions[1], "005").at(ra::kAgeConditions[3], "999");
    // The loop reads entries 0 to ra::kMainPrizeCount - 1 of this array in order.
    const qint64 mainPrizes[] = {150000, 60000, 37500, 22500, 15000, 0, 0};
    for (int k = 0; k < ra::kMainPrizeCount; ++k)
        race.number(repeatedField(ra::kMainPrize, k), mainPrizes[k]);
    // With addedPrizes false the field stays blank.
    if (addedPrizes)
        race.number(ra::kAddedPrize, 12345);
    day.writeRaceDay({race.build()});

    // Replaces the bracket that runner() derived from BracketOfHorse, so horses 3 and 4 share
    // bracket 3.
    const char *brackets[] = {"1", "2", "3", "3"};
    QList<QByteArray> runners;
    for (int h = 1; h <= 4; ++h) {
        RecordBuilder r = day.runner(venue, raceNumber, h, 4);
        r.at(se::kBracket, brackets[h - 1]).at(se::kSex, "2").at(se::kAge, "04")
            .text(se::kTrainer, QStringLiteral("調教師")).at(se::kCarriedWeight, "540")
            .text(se::kJockey, QStringLiteral("騎手太郎"));
        // Only horses 1 and 2 get a finish and a popularity; horses 3 and 4 keep blanks there.
        if (h == 1)
            r.text(se::kHorseName, QStringLiteral("テスト　ホース")).at(se::kBlinker, "1")
                .at(se::kFinish, "04").at(se::kFinalPopularity, "05");
        if (h == 2)
            r.at(se::kFinish, "01").at(se::kFinalPopularity, "01");
        runners << r.build();
    }
    day.writeRunners(venue, runners);

    // Win entry e is horse e + 1, written in tenths: "0150" is 15.0 and "0015" is 1.5.
    const auto o1 = [&](const char *hhmm, QList<const char *> win) {
        RecordBuilder b = day.odds("O1", venue, raceNumber, hhmm);
        for (int e = 0; e < int(win.size()); ++e)
            b.at(oddsfields::kWin, e, win[e]);
        return b.build();
    };
    // The 15:02 snapshot is written before the 15:30 one.
    day.writeOdds(venue, raceNumber, "O1",
                  {o1("1502", {"0150", "0030", "0050", "0100"}),
                   o1("1530", {"0120", "0015", "0055", "0100"})});
}

} // namespace quorvex::testing
