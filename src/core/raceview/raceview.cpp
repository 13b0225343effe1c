#include "raceview/raceview.h"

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
      m_table(std::make_unique<RaceTable>())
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
    m_fixedCard.clear();
    m_snapshots.clear();
    m_snapshotTimes.clear();
    m_selectedItem = -1;
    m_timeChosenByUser = false;
    m_latestTime.clear();
    m_latestHhmm.clear();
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
    if (gained && m_currentRace >= 0) {
        const QByteArray chosen =
            m_timeChosenByUser && m_selectedItem >= 0 ? m_snapshotTimes.value(m_selectedItem) : QByteArray();
        showRace(m_currentRace, chosen);
    }
    Q_EMIT resultsReloaded();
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
