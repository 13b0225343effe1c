#pragma once

#include "raceview/racetable.h"
#include "vocabulary/colors.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace quorvex {

// The header texts of the race shown. The track colour is absent when the
// track code leaves the header's colour as it was.
struct RaceHeader {
    QString dateAndConditions;    // date, venue, meeting, race, post time, weather, going
    QString raceName;             // running number and race name
    QString fieldAndDistance;     // runners, finishers, distance, track
    QString classAndRestrictions; // weight rule, grade, race type, condition, restriction
    QString venue;                // the venue's screen name
    QString raceNumber;           // blanks trimmed
    std::optional<BgrColor> trackColour;
    QString resultsRecorded;      // "成績記録済" / "成績未記録"
    BgrColor resultsRecordedColour = bgr::Yellow;
};

// The runner columns of the race card that come straight from a runner record.
struct FixedCardRow {
    QString bracket;     // column 0
    QString horse;       // column 1, "%2d" when above 0
    QString name;        // column 2
    QString trainer;     // column 3
    QString blinker;     // column 4, "ﾌﾞﾘﾝ" or one blank
    QString finish;      // column 6
    QString popularity;  // column 7
    QString raceTime;    // column 8
    QString lastSection; // column 9
};

// The header texts of race record `race`; `resultsRecorded`: whether the
// day's results are recorded.
RaceHeader raceHeaderOf(const QByteArray &race, bool resultsRecorded);
// The fixed race card columns of the runners of `slot`, one row per
// registered runner.
QList<FixedCardRow> fixedCardOf(const RaceSlot &slot);

} // namespace quorvex
