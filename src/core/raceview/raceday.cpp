/*
 * Fills the in-memory race table from a stored day's files and answers questions about the listed
 * races. resetRaceTable blanks every slot. readRaceDay then fills slots from 0 with listed races
 * and their runners, and sets runner results for every slot. indexListedRaces caches race keys and
 * post times, and readPayouts attaches payout records by race key. The `filled` count that
 * readRaceDay returns is the `listed` bound the later functions take.
 */
#include "raceview/raceday.h"

#include "vocabulary/oddsfields.h"
#include "raceview/payouts.h"
#include "raceview/raceview_p.h"
#include "store/datafolder.h"
#include "store/recordfile.h"
#include "store/storeerror.h"
#include "vocabulary/codetables.h"
#include "vocabulary/texthelpers.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <utility>

namespace quorvex {

using namespace raceview_detail;

void resetRaceTable(RaceTable &table)
{
    const QByteArray blankRace(kRaceRecordSize, ' ');
    const QByteArray blankRunner(kRunnerRecordSize, ' ');
    const QByteArray blankPayout(kPayoutRecordSize, ' ');
    // One shared blank record per kind: the copies below share its bytes.
    OddsRecords blankOdds;
    for (int k = 0; k < kOddsKindCount; ++k)
        blankOdds[k] = QByteArray(recordSizeOf(oddsKindName(k)), ' ');
    for (RaceSlot &slot : table) {
        slot.race = blankRace;
        slot.runners.fill(blankRunner);
        slot.raceKey4.clear();
        slot.postTime.clear();
        slot.latestOdds = blankOdds;
        slot.selectedOdds = blankOdds;
        slot.latest = OddsSide{};
        slot.selected = OddsSide{};
        slot.extremes = RaceExtremes{};
        slot.payouts = PayoutTable{};
        slot.payoutPresent = false;
        slot.payoutRecord = blankPayout;
        slot.results = {};
    }
}

RaceDayRead readRaceDay(const QString &baseFolder, const QString &dayName, RaceTable &table,
                        const Yield &yield)
{
    RaceDayRead read;
    const DataFolder folder(baseFolder);
    const auto dayFile = RecordFile::open(folder.raceDayFile(dayName), kRaceRecordSize);
    if (!dayFile)
        return read;
    const QByteArray blankRunner(kRunnerRecordSize, ' ');
    // Runner files by venue code, each opened once per reading.
    std::map<QByteArray, std::optional<RecordFile>> runnerFiles;
    const QList<QByteArray> races = dayFile->readAll();
    for (const QByteArray &race : races) {
        // Races beyond the 96 slots are not read.
        if (read.filled >= kRaceSlots)
            break;
        // This check comes before the listing filter, so a race record that is not listed can
        // still clear resultsRecorded.
        if (field(race, rec::kDataKind) != "7")
            read.resultsRecorded = false;
        if (!isListedRace(race))
            continue;
        RaceSlot &slot = table[read.filled++];
        slot.race = race;
        // Runner slots are blanked first, so a race with fewer runners, or with no runner file,
        // keeps none of the runners a slot held on an earlier read.
        slot.runners.fill(blankRunner);

        const QByteArray venue = venueOf(race).toByteArray();
        auto it = runnerFiles.find(venue);
        if (it == runnerFiles.end()) {
            std::optional<RecordFile> file;
            try {
                file = RecordFile::open(folder.runnerFile(dayName, venue), kRunnerRecordSize);
            } catch (const StoreError &) {
                // A venue code that cannot name a file: the races of that venue
                // get no runner records, as with a missing runner file.
            }
            // A failed open is stored as an empty optional as well, so a venue without a usable
            // runner file is tried only once per reading.
            it = runnerFiles.emplace(venue, std::move(file)).first;
        }
        if (!it->second)
            continue;
        const RecordFile &runners = *it->second;
        const int raceNumber = toInt(raceNumberOf(race));
        const int count = qBound(0, runnersOf(race), kRunnerSlots);
        // The race's runners lie together in the file: one read.
        const qint64 firstAt = qint64(raceNumber - 1) * kRunnerSlots;
        // The runner count is cut to what the file holds. With 190 records, race 11 with 12
        // runners gets min(190-180, 12) = 10. A race number below 1, or a start past the file's
        // end, gives 0.
        const int present = raceNumber < 1 ? 0 : int(std::clamp<qint64>(runners.count() - firstAt, 0, count));
        const QList<QByteArray> block = present > 0 ? runners.records(int(firstAt), present) : QList<QByteArray>();
        for (int j = 0; j < present; ++j) {
            slot.runners[j] = block[j];
            if (field(slot.runners[j], rec::kDataKind) != "7")
                read.resultsRecorded = false;
            if (yield)
                yield();
        }
    }
    // Results are set for every slot, not only the filled ones; slots without runners take their
    // values from blank records. Final odds are stored in tenths, so 123 reads as 12.3.
    for (RaceSlot &slot : table) {
        for (int j = 0; j < kRunnerSlots; ++j) {
            const QByteArray &runner = slot.runners[j];
            slot.results[j] = {fieldInt(runner, se::kFinish), fieldInt(runner, se::kFinalPopularity),
                               fieldInt(runner, se::kFinalWinOdds) / 10.0};
        }
    }
    return read;
}

void indexListedRaces(RaceTable &table, int listed)
{
    for (int i = 0; i < listed; ++i) {
        RaceSlot &slot = table[i];
        slot.raceKey4 = raceKey4Of(slot.race);
        slot.postTime = field(slot.race, ra::kPostTime).toByteArray();
    }
}

QStringList raceListOf(const RaceTable &table, int listed)
{
    QStringList list;
    for (int i = 0; i < listed; ++i) {
        const QByteArray &race = table[i].race;
        list << venueText(venueOf(race)) + text(NumberText(raceNumberOf(race))) + QStringLiteral("R");
    }
    return list;
}

bool readPayouts(const QString &baseFolder, const QString &dayName, RaceTable &table,
                 const QByteArray &shownKey4)
{
    const auto file = RecordFile::open(DataFolder(baseFolder).payoutFile(dayName), kPayoutRecordSize);
    if (!file)
        return false;
    bool gained = false;
    const QByteArray blank(kPayoutRecordSize, ' ');
    // A record read again unchanged keeps its parsed payouts.
    std::array<QByteArray, kRaceSlots> before;
    for (size_t i = 0; i < table.size(); ++i)
        before[i] = std::exchange(table[i].payoutRecord, blank);
    // At most 96 records are read, one per possible slot.
    const QList<QByteArray> records = file->records(0, std::min(file->count(), kRaceSlots));
    for (const QByteArray &record : records) {
        const QByteArrayView key = field(record, rec::kRaceKey);
        if (isBlank(key))
            continue; // would match every unused slot
        // The record goes to the first slot with the same race key; a later record with that key
        // overwrites it in that slot.
        for (RaceSlot &slot : table) {
            if (field(slot.race, rec::kRaceKey) != key)
                continue;
            slot.payoutRecord = record;
            // gained becomes true only for the shown race, and only on the read where
            // payoutPresent turns true. Nothing here clears payoutPresent, so a payout seen
            // earlier never counts again.
            if (!shownKey4.isEmpty() && raceKey4Of(slot.race) == shownKey4 && !slot.payoutPresent)
                gained = true;
            slot.payoutPresent = true;
            break;
        }
    }
    const PayoutTable none = parsePayoutRecord(blank);
    for (size_t i = 0; i < table.size(); ++i) {
        RaceSlot &slot = table[i];
        // A blank slot gets the parse of a blank record. A slot is parsed again when its record
        // changed or was blank before; otherwise it keeps the payouts it had.
        if (slot.payoutRecord == blank)
            slot.payouts = none;
        else if (slot.payoutRecord != before[i] || before[i] == blank)
            slot.payouts = parsePayoutRecord(slot.payoutRecord);
    }
    return gained;
}

bool hasProvisionalCard(const RaceTable &table, int listed)
{
    for (int i = 0; i < listed; ++i) {
        const RaceSlot &slot = table[i];
        // A race record of kind "1" is enough on its own.
        if (field(slot.race, rec::kDataKind) == "1")
            return true;
        bool provisional = false;
        bool final = false;
        for (const QByteArray &runner : slot.runners) {
            const QByteArrayView kind = field(runner, rec::kDataKind);
            provisional = provisional || kind == "1";
            // A blank kind marks an unused runner slot and counts as neither provisional nor
            // final.
            final = final || (!isBlank(kind) && kind != "1");
        }
        // A runner of the evening before beside final ones is what a refused
        // record of the final card (logged by the import) leaves behind: the
        // final card has come.
        if (provisional && !final)
            return true;
    }
    return false;
}

int nextRaceOf(const RaceTable &table, int listed, const QDateTime &now)
{
    if (listed <= 0)
        return -1;
    const QByteArray today = now.date().toString(QStringLiteral("yyyyMMdd")).toLatin1();
    // Only the first listed race's date is compared, as yyyyMMdd bytes.
    if (field(table[0].race, rec::kDate) != today)
        return -1;
    const QByteArray hhmm = now.time().toString(QStringLiteral("HHmm")).toLatin1();
    int best = 10000;
    int chosen = -1;
    for (int i = 0; i < listed; ++i) {
        const QByteArray post = field(table[i].race, ra::kPostTime).toByteArray();
        // Both values are four-digit hhmm, so a byte comparison orders them; a race posting in the
        // current minute is passed over.
        if (post <= hhmm)
            continue;
        // The difference is between hhmm numbers, not minutes (1405 - 1358 = 47). hhmm numbers
        // keep time order, so the smallest difference still picks the earliest later post; on a
        // tie the first race is kept, and 10000 exceeds any difference.
        const int difference = toInt(post) - toInt(hhmm);
        if (difference < best) {
            best = difference;
            chosen = i;
        }
    }
    return chosen;
}

} // namespace quorvex
