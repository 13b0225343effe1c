#include "raceview/raceview.h"

#include "raceview/oddsrecords.h"
#include "raceview/payouts.h"
#include "raceview/raceview_p.h"
#include "shell/tinigt.h"
#include "store/datafolder.h"
#include "store/recordfile.h"
#include "store/storeerror.h"
#include "vocabulary/codetables.h"
#include "vocabulary/texthelpers.h"

#include <QFileInfo>

#include <exception>
#include <map>

namespace quorvex {

using namespace raceview_detail;

OddsLoadError::OddsLoadError(const QString &file, int recordNumber, int position,
                             const QString &detail)
    : std::runtime_error(QStringLiteral("オッズファイルを読めません: %1（レコード %2、%3 バイト目）: %4")
                             .arg(file)
                             .arg(recordNumber)
                             .arg(position)
                             .arg(detail)
                             .toStdString())
{
}

RaceView::RaceView(QString baseFolder, const Clock &clock, QObject *parent)
    : QObject(parent), m_base(std::move(baseFolder)), m_clock(clock),
      m_table(std::make_unique<RaceTable>())
{
    resetTable();
}

RaceView::~RaceView() = default;

TIniGT RaceView::settings() const
{
    return TIniGT(TIniGT::pathIn(m_base));
}

QStringList RaceView::BuildDayList()
{
    m_dayList = DataFolder(m_base).storedDayNames();
    return m_dayList;
}

void RaceView::resetTable()
{
    const QByteArray blankRace(kRaceRecordSize, ' ');
    const QByteArray blankRunner(kRunnerRecordSize, ' ');
    const QByteArray blankPayout(kPayoutRecordSize, ' ');
    // One shared blank record per kind: the copies below share its bytes.
    OddsRecords blankOdds;
    for (int k = 0; k < kOddsKindCount; ++k)
        blankOdds[k] = QByteArray(recordSizeOf(oddsKindName(k)), ' ');
    for (RaceSlot &slot : *m_table) {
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

Notice RaceView::LoadDay(const QString &dayName, const Yield &yield)
{
    const QByteArray key = DataFolder::dayKey(dayName); // throws on a malformed name
    m_dayName = dayName;
    m_dayKey = key;
    m_raceList.clear();
    m_racesLoaded = 0;
    m_currentRace = -1;
    m_header = RaceHeader{};
    m_fixedCard.clear();
    m_snapshots.clear();
    m_snapshotTimes.clear();
    m_selectedItem = -1;
    m_latestTime.clear();
    m_latestHhmm.clear();
    m_resultsRecorded = true;
    m_latestStale.fill(false);
    resetTable();
    Q_EMIT dayLoading();

    if (!QFileInfo::exists(DataFolder(m_base).raceDayFile(m_dayName))) {
        Q_EMIT dayLoaded();
        return {QStringLiteral("データ作成が未完了のようです。")};
    }
    m_racesLoaded = readRaceDay(true, yield);
    reloadPayouts();

    for (int i = 0; i < m_racesLoaded; ++i) {
        RaceSlot &slot = (*m_table)[i];
        m_raceList << venueText(venueOf(slot.race)) + text(NumberText(raceNumberOf(slot.race)))
                          + QStringLiteral("R");
        slot.raceKey4 = raceKey4Of(slot.race);
        slot.postTime = field(slot.race, ra::kPostTime).toByteArray();
    }
    // An unreadable odds record of race 0 ends its selection, not the day:
    // the race list is complete and shown before the error is passed on, so
    // the other races can still be chosen.
    Q_EMIT dayLoaded();
    Notice notice;
    if (!m_raceList.isEmpty()) {
        try {
            notice = SelectRace(0);
        } catch (const OddsLoadError &) {
            // Race 0 is shown as far as it was built before the error.
            if (m_currentRace >= 0)
                Q_EMIT raceShown(m_currentRace);
            throw;
        }
    }
    return notice;
}

int RaceView::readRaceDay(bool countResults, const Yield &yield)
{
    const DataFolder folder(m_base);
    const auto dayFile = RecordFile::open(folder.raceDayFile(m_dayName), kRaceRecordSize);
    if (!dayFile)
        return 0;
    const QByteArray blankRunner(kRunnerRecordSize, ' ');
    // Runner files by venue code, each opened once per reading.
    std::map<QByteArray, std::optional<RecordFile>> runnerFiles;
    int filled = 0;
    for (int n = 0; n < dayFile->count() && filled < kRaceSlots; ++n) {
        const QByteArray race = dayFile->record(n);
        if (countResults && field(race, rec::kDataKind) != "7")
            m_resultsRecorded = false;
        if (!isListedRace(race))
            continue;
        RaceSlot &slot = (*m_table)[filled++];
        slot.race = race;
        slot.runners.fill(blankRunner);

        const QByteArray venue = venueOf(race).toByteArray();
        auto it = runnerFiles.find(venue);
        if (it == runnerFiles.end()) {
            std::optional<RecordFile> file;
            try {
                file = RecordFile::open(folder.runnerFile(m_dayName, venue), kRunnerRecordSize);
            } catch (const StoreError &) {
                // A venue code that cannot name a file: the races of that venue
                // get no runner records, as with a missing runner file.
            }
            it = runnerFiles.emplace(venue, std::move(file)).first;
        }
        if (!it->second)
            continue;
        const RecordFile &runners = *it->second;
        const int raceNumber = toInt(raceNumberOf(race));
        const int count = qBound(0, runnersOf(race), kRunnerSlots);
        for (int j = 0; j < count; ++j) {
            const int at = (raceNumber - 1) * kRunnerSlots + j;
            if (raceNumber < 1 || at >= runners.count())
                break;
            slot.runners[j] = runners.record(at);
            if (countResults && field(slot.runners[j], rec::kDataKind) != "7")
                m_resultsRecorded = false;
            if (yield)
                yield();
        }
    }
    for (RaceSlot &slot : *m_table) {
        for (int j = 0; j < kRunnerSlots; ++j) {
            const QByteArray &runner = slot.runners[j];
            slot.results[j] = {fieldInt(runner, se::kFinish), fieldInt(runner, se::kFinalPopularity),
                               fieldInt(runner, se::kFinalWinOdds) / 10.0};
        }
    }
    return filled;
}

bool RaceView::reloadPayouts()
{
    const QByteArray shownKey =
        m_currentRace >= 0 ? raceKey4Of((*m_table)[m_currentRace].race) : QByteArray();
    const auto file = RecordFile::open(DataFolder(m_base).payoutFile(m_dayName), kPayoutRecordSize);
    if (!file)
        return false;
    bool gained = false;
    const QByteArray blank(kPayoutRecordSize, ' ');
    for (RaceSlot &slot : *m_table)
        slot.payoutRecord = blank;
    for (int n = 0; n < file->count() && n < kRaceSlots; ++n) {
        const QByteArray record = file->record(n);
        const QByteArrayView key = field(record, rec::kRaceKey);
        if (isBlank(key))
            continue; // would match every unused slot
        for (RaceSlot &slot : *m_table) {
            if (field(slot.race, rec::kRaceKey) != key)
                continue;
            slot.payoutRecord = record;
            if (!shownKey.isEmpty() && raceKey4Of(slot.race) == shownKey && !slot.payoutPresent)
                gained = true;
            slot.payoutPresent = true;
            break;
        }
    }
    for (RaceSlot &slot : *m_table)
        slot.payouts = parsePayoutRecord(slot.payoutRecord);
    return gained;
}

bool RaceView::reloadResults(const Yield &yield)
{
    if (!isDayLoaded())
        return false;
    readRaceDay(false, yield);
    for (int i = 0; i < m_racesLoaded; ++i) {
        RaceSlot &slot = (*m_table)[i];
        slot.raceKey4 = raceKey4Of(slot.race);
        slot.postTime = field(slot.race, ra::kPostTime).toByteArray();
    }
    const bool gained = reloadPayouts();
    if (gained && m_currentRace >= 0)
        SelectRace(m_currentRace);
    Q_EMIT resultsReloaded();
    return gained;
}

QList<ResultRow> RaceView::shownResults() const
{
    if (m_currentRace < 0)
        return {};
    return resultRows((*m_table)[m_currentRace].payouts);
}

bool RaceView::hasProvisionalCard() const
{
    for (int i = 0; i < m_racesLoaded; ++i) {
        const RaceSlot &slot = (*m_table)[i];
        if (field(slot.race, rec::kDataKind) == "1")
            return true;
        for (const QByteArray &runner : slot.runners) {
            if (field(runner, rec::kDataKind) == "1")
                return true;
        }
    }
    return false;
}

QByteArray RaceView::raceKey(int index) const
{
    if (index < 0 || index >= kRaceSlots)
        return {};
    return field((*m_table)[index].race, 12, 16).toByteArray();
}

QByteArray RaceView::raceKey4(int index) const
{
    return index >= 0 && index < kRaceSlots ? (*m_table)[index].raceKey4 : QByteArray();
}

QByteArray RaceView::postTime(int index) const
{
    return index >= 0 && index < kRaceSlots ? (*m_table)[index].postTime : QByteArray();
}

void RaceView::applyPostTime(int index, const QByteArray &hhmm)
{
    if (index < 0 || index >= kRaceSlots || hhmm.size() != 4)
        return;
    RaceSlot &slot = (*m_table)[index];
    slot.race = OverwriteAt(slot.race, hhmm, ra::kPostTime.position);
    if (index < m_racesLoaded)
        slot.postTime = hhmm;
    Q_EMIT postTimeChanged(index);
}

} // namespace quorvex
