#pragma once

// Record fields and small helpers shared by the race view's source files.

#include "vocabulary/cp932.h"
#include "vocabulary/record.h"
#include "vocabulary/recordlayout.h"
#include "vocabulary/texthelpers.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quorvex::raceview_detail {

inline QByteArrayView yearOf(QByteArrayView race) { return field(race, rec::kYear); }
inline QByteArrayView venueOf(QByteArrayView record) { return field(record, rec::kVenue); }
inline QByteArrayView raceNumberOf(QByteArrayView record) { return field(record, rec::kRaceNumber); }
// A race record takes a slot and a race list item only with a data kind and a
// year; stored race-day files hold no other kind of record.
inline bool isListedRace(QByteArrayView race)
{
    const QByteArrayView year = yearOf(race);
    return !isBlank(field(race, rec::kDataKind)) && !isBlank(year) && year != "0000";
}
inline int runnersOf(QByteArrayView race) { return fieldInt(race, ra::kRegistered); }
inline QString text(QByteArrayView bytes) { return fromCp932(bytes); }
// How a snapshot time hhmm is shown: "hh:mm".
inline QString shownTime(QByteArrayView hhmm)
{
    return hhmmText(hhmm);
}

} // namespace quorvex::raceview_detail
