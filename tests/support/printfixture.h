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

namespace quorvex::testing {

inline void writePrintRace(const FixtureDay &day, int raceNumber = 7, bool addedPrizes = true)
{
    const char *venue = "44";
    RecordBuilder race = day.race(venue, raceNumber, "1540", 4);
    race.at(612, "005").at(615, "E").at(617, "11").at(619, "A02").at(622, "2")
        .at(626, "005").at(632, "999");
    const qint64 mainPrizes[] = {150000, 60000, 37500, 22500, 15000, 0, 0};
    for (int k = 0; k < 7; ++k)
        race.number(714 + 8 * k, 8, mainPrizes[k]);
    if (addedPrizes)
        race.number(810, 8, 12345);
    day.writeRaceDay({race.build()});

    const char *brackets[] = {"1", "2", "3", "3"};
    QList<QByteArray> runners;
    for (int h = 1; h <= 4; ++h) {
        RecordBuilder r = day.runner(venue, raceNumber, h, 4);
        r.at(28, brackets[h - 1]).at(79, "2").at(83, "04").text(91, QStringLiteral("調教師"))
            .at(289, "540").text(307, QStringLiteral("騎手太郎"));
        if (h == 1)
            r.text(41, QStringLiteral("テスト　ホース")).at(295, "1").at(335, "04").at(364, "05");
        if (h == 2)
            r.at(335, "01").at(364, "01");
        runners << r.build();
    }
    day.writeRunners(venue, runners);

    const auto o1 = [&](const char *hhmm, QList<const char *> win) {
        RecordBuilder b = day.odds("O1", venue, raceNumber, hhmm);
        for (int e = 0; e < int(win.size()); ++e)
            b.at(46 + 8 * e, win[e]);
        return b.build();
    };
    day.writeOdds(venue, raceNumber, "O1",
                  {o1("1502", {"0150", "0030", "0050", "0100"}),
                   o1("1530", {"0120", "0015", "0055", "0100"})});
}

} // namespace quorvex::testing
