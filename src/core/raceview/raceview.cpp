#include "raceview/raceview.h"

#include "raceview/oddsloading.h"
#include "raceview/payouts.h"
#include "raceview/raceview_p.h"
#include "shell/tinigt.h"
#include "store/datafolder.h"
#include "store/storeerror.h"
#include "vocabulary/texthelpers.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace quorvex {

using namespace raceview_detail;

RaceView::RaceView(QString baseFolder, const Clock &clock, QObject *parent)
    : QObject(parent), m_base(std::move(baseFolder)), m_settings(TIniGT::pathIn(m_base)), m_clock(clock),
      m_table(std::make_unique<RaceTable>()), m_times(m_settings)
{
    resetRaceTable(*m_table);
}

RaceView::~RaceView() = default;

const TIniGT &RaceView::settings() const
{
    return m_settings;
}

QStringList RaceView::BuildDayList()
{
    m_dayList = DataFolder(m_base).storedDayNames();
    return m_dayList;
}

Notice RaceView::LoadDay(const QString &dayName, const Yield &yield, FirstRace first)
{
    const QByteArray key = DataFolder::dayKey(dayName); // throws on a malformed name
    m_dayName = dayName;
    m_dayKey = key;
    m_raceList.clear();
    m_racesLoaded = 0;
    m_currentRace = -1;
    m_header = RaceHeader{};
    m_times.clear();
    m_snapshots.clear();
    m_selectionNotice = {};
    m_shownReloaded = false;
    m_fetchFiles.reset();
    m_resultsRecorded = true;
    m_latestStale.fill(false);
    resetRaceTable(*m_table);
    Q_EMIT dayLoading();

    if (!QFileInfo::exists(DataFolder(m_base).raceDayFile(m_dayName))) {
        Q_EMIT dayLoaded();
        return {QStringLiteral("データ作成が未完了のようです。")};
    }
    const RaceDayRead read = readRaceDay(m_base, m_dayName, *m_table, yield);
    m_racesLoaded = read.filled;
    m_resultsRecorded = read.resultsRecorded;
    // A payout file that cannot be read (a folder in its place) costs the
    // day its payouts, not the day: it is said after the race is shown.
    QString payoutProblem;
    try {
        readPayouts(m_base, m_dayName, *m_table, {});
    } catch (const StoreError &e) {
        payoutProblem = e.message() + QStringLiteral("（払戻なしで表示します）");
    }
    m_raceList = raceListOf(*m_table, m_racesLoaded);
    indexListedRaces(*m_table, m_racesLoaded);
    // An unreadable odds record of race 0 ends its selection, not the day:
    // the race list is complete and shown before the error is passed on, so
    // the other races can still be chosen.
    Q_EMIT dayLoaded();
    Notice notice;
    if (!m_raceList.isEmpty()) {
        const int next = first == FirstRace::NextToStart ? nextRaceIndex() : -1;
        try {
            notice = SelectRace(std::max(0, next));
        } catch (const OddsLoadError &) {
            // Race 0 is shown as far as it was built before the error.
            if (m_currentRace >= 0)
                Q_EMIT raceShown(m_currentRace);
            throw;
        }
    }
    if (!payoutProblem.isEmpty())
        notice.text = notice ? notice.text + QLatin1Char('\n') + payoutProblem : payoutProblem;
    return notice;
}

bool RaceView::reloadResults(const Yield &yield)
{
    if (!isDayLoaded())
        return false;
    readRaceDay(m_base, m_dayName, *m_table, yield);
    indexListedRaces(*m_table, m_racesLoaded);
    const QByteArray shownKey4 =
        m_currentRace >= 0 ? raceKey4Of((*m_table)[m_currentRace].race) : QByteArray();
    const bool gained = readPayouts(m_base, m_dayName, *m_table, shownKey4);
    const bool reloaded = gained && m_currentRace >= 0 && hasRunnerData(m_currentRace);
    if (reloaded)
        loadRace(m_currentRace, m_times.userTime());
    Q_EMIT resultsReloaded(reloaded);
    return gained;
}

QList<ResultRow> RaceView::shownResults() const
{
    if (m_currentRace < 0)
        return {};
    return resultRows((*m_table)[m_currentRace].payouts);
}

QByteArray RaceView::raceKey(int index) const
{
    if (index < 0 || index >= kRaceSlots)
        return {};
    return field((*m_table)[index].race, rec::kRaceKey).toByteArray();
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

QString RaceView::oddsPath(int index, int kind) const
{
    return oddsFilePath(m_base, (*m_table)[index].race, kind);
}

QString RaceView::latestTimeOf(int index) const
{
    if (index < 0 || index >= kRaceSlots)
        return {};
    const QByteArray &record = (*m_table)[index].latestOdds[0];
    const QByteArrayView hhmm = field(record, odds::kAnnouncedTime);
    return isBlank(hhmm) ? QString() : shownTime(hhmm);
}

bool RaceView::trifectaColumnVisible() const
{
    if (m_currentRace < 0 || settings().read(kIgnoreTrifecta))
        return false;
    const QString trifectaFile = oddsPath(m_currentRace, kTrifectaKind);
    return !trifectaFile.isEmpty() && QFileInfo::exists(trifectaFile);
}

// --- the fetches ---------------------------------------------------------------

void RaceView::reloadLatest(int index)
{
    if (index < 0 || index >= m_racesLoaded)
        return;
    if (index != m_currentRace) {
        m_latestStale[size_t(index)] = true;
        return;
    }
    m_shownReloaded = false;
    m_fetchFiles = std::make_unique<RaceOddsFiles>(m_base, (*m_table)[index].race);
    reloadShownLatest(*m_fetchFiles);
    m_shownReloaded = true;
}

void RaceView::refreshLatest(int index)
{
    if (isLatestStale(index) && index < m_racesLoaded) {
        RaceOddsFiles files(m_base, (*m_table)[index].race);
        loadLatest(index, files);
    }
}

Notice RaceView::refreshShownRace()
{
    if (m_currentRace < 0)
        return {};
    RaceSlot &slot = (*m_table)[m_currentRace];
    // The files reloadLatest opened serve the selected side too: a fetch
    // opens each file of the race shown once.
    std::unique_ptr<RaceOddsFiles> files = std::move(m_fetchFiles);
    if (!m_shownReloaded || !files)
        files = std::make_unique<RaceOddsFiles>(m_base, slot.race);
    bool selectedChanged = m_shownReloaded ? false : reloadShownLatest(*files);
    m_shownReloaded = false;
    const SideSource source = sideSource(*files);
    Notice notice;
    if (m_times.selectedItem() >= 0 && m_times.chosenByUser()) {
        // The user's choice stands; its values are read again.
        selectedChanged = m_times.reloadUserTime(slot, m_dayKey, source) || selectedChanged;
    } else {
        // As a race selection does: the header and the default time anew.
        m_header = raceHeaderOf(slot.race, m_resultsRecorded);
        notice = noticeOf(m_times.keepOrDefault(slot, m_dayKey, {}, postTime(m_currentRace), source));
        selectedChanged = true;
    }
    Q_EMIT shownRaceRefreshed(m_currentRace, selectedChanged);
    return notice;
}

void RaceView::LoadLatest()
{
    if (m_currentRace < 0)
        return;
    m_shownReloaded = false;
    m_fetchFiles.reset();
    RaceOddsFiles files(m_base, (*m_table)[m_currentRace].race);
    const bool blanked = reloadShownLatest(files);
    Q_EMIT shownRaceRefreshed(m_currentRace, blanked);
}

// The latest side of the race shown and its list, the chosen item kept where
// its time still is. Returns whether the selected side was blanked because
// that time is no longer listed.
bool RaceView::reloadShownLatest(RaceOddsFiles &files)
{
    m_snapshots.update(files.file(0));
    loadLatest(m_currentRace, files);
    return m_times.rereadList((*m_table)[m_currentRace], m_snapshots.records());
}

void RaceView::loadLatest(int target, RaceOddsFiles &files)
{
    const QList<QByteArray> *winPlace = target == m_currentRace ? &m_snapshots.records() : nullptr;
    const auto latest = loadLatestSide(files, (*m_table)[target], m_dayKey, settings(), winPlace);
    if (!latest)
        return;
    m_latestStale[size_t(target)] = false;
    // The caption and the latest item are those of the race shown.
    if (target == m_currentRace)
        m_times.setLatest(*latest);
}

} // namespace quorvex
