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

// The header texts of race record `race`; `resultsRecorded`: whether the
// day's results are recorded.
RaceHeader raceHeaderOf(const QByteArray &race, bool resultsRecorded);

} // namespace quorvex
