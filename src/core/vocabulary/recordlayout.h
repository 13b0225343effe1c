#pragma once

// Where the fields of each record kind the program reads sit, as the data
// service lays them out: 1-based byte positions and widths. Read a field with
// field(record, ra::kPostTime) or fieldInt(record, se::kHorse). Every record
// ends with CR LF, counted in its size.

#include "vocabulary/record.h"

#include <QByteArray>
#include <QByteArrayView>

namespace quorvex {

struct RecordField {
    int position; // 1-based
    int width;
};

inline QByteArrayView field(QByteArrayView record, RecordField f) { return field(record, f.position, f.width); }
inline int fieldInt(QByteArrayView record, RecordField f) { return fieldInt(record, f.position, f.width); }

// Item `k` (0-based) of a run of equal fields that starts with `first`.
constexpr RecordField repeatedField(RecordField first, int k) { return {first.position + k * first.width, first.width}; }

// --- sizes -----------------------------------------------------------------
inline constexpr int kRaceRecordSize = 1272;    // RA
inline constexpr int kRunnerRecordSize = 555;   // SE
inline constexpr int kPayoutRecordSize = 719;   // HR
inline constexpr int kChangeRecordSize = 45;    // TC

// The size of a record of `kind` with its CR LF ("RA", "SE", "HR", "O1".."O6",
// "OA", "TC"); 0 for a kind the program does not read.
int recordSizeOf(QByteArrayView kind);

// "O1".."O6" or "OA".
bool isOddsKind(QByteArrayView kind);

// --- the header every record starts with -------------------------------------
namespace rec {
inline constexpr RecordField kKind{1, 2};
inline constexpr RecordField kDataKind{3, 1};
inline constexpr RecordField kRaceKey{12, 16};       // date, venue, meeting, day, race number
inline constexpr RecordField kDate{12, 8};           // yyyymmdd
inline constexpr RecordField kYear{12, 4};
inline constexpr RecordField kMonthDay{16, 4};       // mmdd
inline constexpr RecordField kMonth{16, 2};
inline constexpr RecordField kDay{18, 2};
inline constexpr RecordField kVenue{20, 2};
inline constexpr RecordField kRaceOfDay{20, 8};      // venue, meeting, day, race number
inline constexpr RecordField kMeeting{22, 2};
inline constexpr RecordField kMeetingDay{24, 2};
inline constexpr RecordField kRaceNumber{26, 2};
} // namespace rec

// --- inside a race key (yyyymmdd, venue, meeting, day, race number) ----------
namespace racekey {
inline constexpr RecordField kDate{1, 8};
inline constexpr RecordField kVenue{9, 2};
inline constexpr RecordField kRaceOfDay{9, 8};       // the race's short key in file names
inline constexpr RecordField kRaceNumber{15, 2};
} // namespace racekey

// --- RA: race ---------------------------------------------------------------
namespace ra {
inline constexpr RecordField kWeekday{28, 1};
inline constexpr RecordField kRaceName{33, 60};
inline constexpr RecordField kRunningNumber{612, 3};
inline constexpr RecordField kGrade{615, 1};
inline constexpr RecordField kRaceType{617, 2};
inline constexpr RecordField kRestriction{619, 3};
inline constexpr RecordField kWeightRule{622, 1};
// Race conditions of the four age groups: 2, 3, 4, and 5 years and older.
inline constexpr RecordField kAgeConditions[] = {{623, 3}, {626, 3}, {629, 3}, {632, 3}};
inline constexpr RecordField kConditionName{638, 60};
inline constexpr RecordField kDistance{698, 4};
inline constexpr RecordField kTrack{706, 2};
// The first of the seven main prizes and of the five added prizes, 8 digits
// each, in hundreds of yen (repeatedField).
inline constexpr RecordField kMainPrize{714, 8};
inline constexpr int kMainPrizeCount = 7;
inline constexpr RecordField kAddedPrize{810, 8};
inline constexpr int kAddedPrizeCount = 5;
inline constexpr RecordField kPostTime{874, 4};      // hhmm
inline constexpr RecordField kPostHour{874, 2};
inline constexpr RecordField kPostMinute{876, 2};
inline constexpr RecordField kRegistered{882, 2};    // registered runners
inline constexpr RecordField kFinishers{886, 2};
inline constexpr RecordField kWeather{888, 1};
inline constexpr RecordField kGoingTurf{889, 1};
inline constexpr RecordField kGoingDirt{890, 1};
inline constexpr RecordField kMoisture{889, 2};      // ばんえい: tenths of a percent, hexadecimal
} // namespace ra

// --- SE: runner -------------------------------------------------------------
namespace se {
inline constexpr RecordField kBracket{28, 1};
inline constexpr RecordField kHorse{29, 2};
inline constexpr RecordField kHorseName{41, 36};
inline constexpr RecordField kSex{79, 1};
inline constexpr RecordField kAge{83, 2};
inline constexpr RecordField kTrainer{91, 8};        // trainer short name
inline constexpr RecordField kCarriedWeight{289, 3};
inline constexpr RecordField kBlinker{295, 1};
inline constexpr RecordField kJockey{307, 8};        // jockey short name
inline constexpr RecordField kFinish{335, 2};
inline constexpr RecordField kRaceTime{339, 4};      // M SS t
inline constexpr RecordField kFinalWinOdds{360, 4};  // tenths
inline constexpr RecordField kFinalPopularity{364, 2};
inline constexpr RecordField kLast3F{391, 3};        // tenths of a second
} // namespace se

// --- O1..O6, OA: odds -------------------------------------------------------
namespace odds {
inline constexpr RecordField kAnnounced{28, 8};      // MMDDhhmm
inline constexpr RecordField kAnnouncedTime{32, 4};  // hhmm
inline constexpr RecordField kAnnouncedHour{32, 2};
inline constexpr RecordField kAnnouncedMinute{34, 2};
} // namespace odds

// --- TC: post-time change -----------------------------------------------------
namespace tc {
inline constexpr RecordField kAnnounced{28, 8};      // MMDDhhmm
inline constexpr RecordField kNewPostTime{36, 4};
inline constexpr RecordField kOldPostTime{40, 4};
} // namespace tc

// --- inside a race time (se::kRaceTime: M SS t) ------------------------------
namespace racetime {
inline constexpr RecordField kMinutes{1, 1};
inline constexpr RecordField kSeconds{2, 2};
inline constexpr RecordField kTenths{4, 1};
} // namespace racetime

// A time of day written as hhmm (or hhmmss).
namespace timetext {
inline constexpr RecordField kHour{1, 2};
inline constexpr RecordField kMinute{3, 2};
inline constexpr RecordField kSecond{5, 2};
} // namespace timetext

// The race key of a record (positions 12-27) and its short form RaceKey4: the
// venue code and the race number ("4411").
QByteArray raceKeyOf(QByteArrayView record);
QByteArray raceKey4Of(QByteArrayView record);
// RaceKey4 of a race key, or of a text that starts with one.
QByteArray raceKey4OfKey(QByteArrayView raceKey);

} // namespace quorvex
