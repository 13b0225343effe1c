#pragma once

// The race and runner record fields that the race card and its print-out
// read: 1-based byte position and width, as the data service lays them out
// (RecordField of vocabulary/recordlayout.h).

#include "vocabulary/recordlayout.h"

#include <QByteArrayView>

namespace quorvex {

inline QByteArrayView fieldOf(QByteArrayView record, RecordField f)
{
    return field(record, f);
}

namespace runnerField {
inline constexpr RecordField Bracket{28, 1};
inline constexpr RecordField Horse{29, 2};
inline constexpr RecordField Name{41, 36};
inline constexpr RecordField Sex{79, 1};
inline constexpr RecordField Age{83, 2};
inline constexpr RecordField Trainer{91, 8};          // short name
inline constexpr RecordField CarriedWeight{289, 3};
inline constexpr RecordField Blinker{295, 1};         // "1": wears blinkers
inline constexpr RecordField Jockey{307, 8};          // short name
inline constexpr RecordField Finish{335, 2};
inline constexpr RecordField FinalPopularity{364, 2};
} // namespace runnerField

namespace raceField {
inline constexpr RecordField Year{12, 4};
inline constexpr RecordField Month{16, 2};
inline constexpr RecordField Day{18, 2};
inline constexpr RecordField Venue{20, 2};
inline constexpr RecordField Meeting{22, 2};
inline constexpr RecordField DayOfMeeting{24, 2};
inline constexpr RecordField RaceNumber{26, 2};
inline constexpr RecordField Weekday{28, 1};
inline constexpr RecordField Name{33, 60};
inline constexpr RecordField RunningNumber{612, 3};
inline constexpr RecordField Grade{615, 1};
inline constexpr RecordField RaceType{617, 2};
inline constexpr RecordField Restriction{619, 3};
inline constexpr RecordField WeightKind{622, 1};
// Race conditions of the four age groups: 2, 3, 4, and 5 years and older.
inline constexpr RecordField AgeConditions[] = {{623, 3}, {626, 3}, {629, 3}, {632, 3}};
inline constexpr RecordField Distance{698, 4};
inline constexpr RecordField Track{706, 2};
// The seven main prizes and the five added prizes, 8 digits each, in hundreds
// of yen.
inline constexpr RecordField MainPrizes{714, 8};
inline constexpr int kMainPrizeCount = 7;
inline constexpr RecordField AddedPrizes{810, 8};
inline constexpr int kAddedPrizeCount = 5;
inline constexpr RecordField PostHour{874, 2};
inline constexpr RecordField PostMinute{876, 2};
inline constexpr RecordField Runners{882, 2};
} // namespace raceField

} // namespace quorvex
