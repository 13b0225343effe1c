#pragma once

#include "raceview/oddsloading.h"
#include "raceview/payouts.h"
#include "raceview/raceday.h"
#include "raceview/racetable.h"
#include "raceview/racetexts.h"
#include "raceview/shownsnapshots.h"
#include "raceview/timeselection.h"
#include "shell/tinigt.h"
#include "vocabulary/colors.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

namespace quorvex {

class Clock;
class TIniGT;

// What an operation asks the window to tell the user (an information box after
// the default beep). Empty when the operation went through.
struct Notice {
    QString text;
    explicit operator bool() const { return !text.isEmpty(); }
};

// The race view of the main window: one loaded race day, the race shown, its
// two odds snapshots (latest and selected) and the odds model computed from
// them. Every change of state goes through one operation here, which then
// emits exactly one signal naming what changed (LoadDay: its two day signals
// and the one of its first race). Files are read at the moment of use;
// settings are read through the settings file of the base folder at the
// moment of use.
//
// Indexes: race list item i is race slot i; snapshot list item i is record i
// of the race's win/place snapshot file.
class RaceView final : public QObject
{
    Q_OBJECT

public:
    RaceView(QString baseFolder, const Clock &clock, QObject *parent = nullptr);
    ~RaceView() override;
    Q_DISABLE_COPY_MOVE(RaceView)

    const QString &baseFolder() const { return m_base; }
    const Clock &clock() const { return m_clock; }

    // --- race days ---------------------------------------------------------
    // Rebuilds the day list: stored race days, newest first.
    QStringList BuildDayList();
    const QStringList &dayList() const { return m_dayList; }

    // Loads a stored race day into the race table and selects race 0 (dayLoading,
    // dayLoaded, then raceShown when a race is shown). Returns
    // "データ作成が未完了のようです。" when the day has no race-day file (the
    // race list is then empty); otherwise the notice of selecting race 0.
    // `yield` is called after each runner record. An OddsLoadError of race 0
    // is thrown after the day is loaded and its race list published
    // (dayLoaded, then raceShown for the race's partial state).
    // `first` NextToStart (the desktop, for today's day) shows the race
    // NextRace would choose instead, race 0 when none is left.
    enum class FirstRace { First, NextToStart };
    Notice LoadDay(const QString &dayName, const Yield &yield = {}, FirstRace first = FirstRace::First);
    bool isDayLoaded() const { return !m_dayName.isEmpty(); }
    const QString &dayName() const { return m_dayName; }
    const QByteArray &dayKey() const { return m_dayKey; }
    bool resultsRecorded() const { return m_resultsRecorded; }
    int racesLoaded() const { return m_racesLoaded; }
    const QStringList &raceList() const { return m_raceList; }
    // True when the race card is provisional (quorvex::hasProvisionalCard).
    bool hasProvisionalCard() const { return quorvex::hasProvisionalCard(*m_table, m_racesLoaded); }

    // --- the race shown ----------------------------------------------------
    // Shows race list item `index` with its default time (raceShown). A race
    // without runner data is refused with "<race number>レースはデータが不十分です。"
    // and the view stays as it was, saying nothing.
    Notice SelectRace(int index);
    // The notice of the last race selection (the one LoadDay made included).
    const Notice &selectionNotice() const { return m_selectionNotice; }
    // The race stepper: the same as SelectRace(position).
    Notice StepRace(int position);
    // "直前 ﾚｰｽ": the race with the nearest post time after now, when the
    // loaded day is today; nothing happens (empty notice, false) otherwise.
    Notice NextRace(bool *selected = nullptr);
    // The race NextRace would choose; -1 when it would choose none.
    int nextRaceIndex() const;
    // -1 before the first race is shown.
    int currentRace() const { return m_currentRace; }
    const RaceHeader &header() const { return m_header; }

    // --- snapshots and the selected time -------------------------------------
    const QStringList &snapshotList() const { return m_times.items(); }
    // The hhmm time of each snapshot item.
    const QList<QByteArray> &snapshotTimes() const { return m_times.times(); }
    int latestOffset() const { return m_times.latestOffset(); }
    // Item painted as latest (n - 1 - LatestOffset), -1 when none.
    int latestItem() const { return m_times.latestItem(); }
    // The item chosen in the snapshot list (-1 when none): always the item
    // whose values the selected side holds. A refused click leaves it, and
    // the selected side, as they were.
    int selectedItem() const { return m_times.selectedItem(); }
    // "hh:mm" of the latest win/place record of the race shown; empty when
    // the race has none.
    const QString &latestTime() const { return m_times.latestTime(); }
    // "hh:mm" of the latest win/place record kept in race slot `index` (the
    // snapshot taken as latest for that race); empty when it has none.
    QString latestTimeOf(int index) const;
    BgrColor snapshotItemColor(int item) const { return m_times.itemColor(item); }
    // The win/place records of the race shown as the list was built from
    // them, and their parsed series (the analyses of the race shown read
    // them instead of the file).
    const ShownSnapshots &shownSnapshots() const { return m_snapshots; }
    // A click on snapshot item `item`: loads the selected side
    // (selectedTimeApplied), or refuses a time after the latest time with
    // "最新時刻より後の時刻を選択することはできません。" (selectedTimeRefused;
    // nothing is recomputed).
    Notice ApplySelectedTime(int item);
    // Whether the chosen item is the user's (ApplySelectedTime) rather than
    // the default time a race selection applied: the fetches keep a user's
    // choice and apply the default anew otherwise.
    bool timeChosenByUser() const { return m_times.chosenByUser(); }
    // Race card column 11 (3連単) of the race shown: visible exactly when the
    // trifecta is not ignored and the race has a stored trifecta file.
    bool trifectaColumnVisible() const;

    // --- the race table ------------------------------------------------------
    const RaceTable &table() const { return *m_table; }
    const RaceSlot &slot(int index) const { return (*m_table)[index]; }
    // Race key, RaceKey4 and post time of a slot.
    QByteArray raceKey(int index) const;
    QByteArray raceKey4(int index) const;
    QByteArray postTime(int index) const;
    // The win/place odds file of race slot `index` (the analyses and the
    // time series read it); empty when the race key names no file.
    QString winPlaceFile(int index) const { return oddsPath(index, 0); }

    // --- operations of the fetches -------------------------------------------
    // A fetch stored new snapshots of race slot `index`. The race shown
    // reloads its latest side from its files at once (an unreadable record is
    // this race's error), and new snapshots join its list; it says so when
    // refreshShownRace() completes the fetch. Any other race is only marked
    // stale: its latest side is reloaded when it is shown (SelectRace) or
    // refreshLatest() asks for it, so that a fetch of many races computes
    // only what is on screen.
    void reloadLatest(int index);
    // Whether the latest side of slot `index` predates snapshots stored since.
    bool isLatestStale(int index) const
    {
        return index >= 0 && index < kRaceSlots && m_latestStale[size_t(index)];
    }
    // Reloads a stale latest side (the time-series window reads the latest
    // win ranks of any race); nothing when it is up to date.
    void refreshLatest(int index);
    // Completes a fetch that stored snapshots of the race shown: its latest
    // side and list (loaded by reloadLatest, or now when it did not run) and
    // its selected side. The time the user chose stays chosen and its values
    // are read again; when the user has chosen none, the default time is
    // applied anew, as a race selection would. One shownRaceRefreshed says it;
    // the returned notice is the refusal of a default time.
    Notice refreshShownRace();
    // "オッズ取込": reloads the latest side of the race shown and its list,
    // the chosen item and the selected side kept (blanked when its time is no
    // longer listed); shownRaceRefreshed says it.
    void LoadLatest();
    // "払戻取込": rereads the race-day, runner and payout files into the loaded
    // day. Returns true when the race shown has just gained its payouts (it is
    // then loaded again, the chosen time kept). resultsReloaded says it.
    bool reloadResults(const Yield &yield = {});
    // The filled rows of the results tab of the race shown.
    QList<ResultRow> shownResults() const;
    // Writes a changed post time into the slot's race record (postTimeChanged).
    void applyPostTime(int index, const QByteArray &hhmm);

Q_SIGNALS:
    // LoadDay: the previous day is gone and a day starts loading.
    void dayLoading();
    // LoadDay: the race list is complete (empty when the day has no race-day
    // file). raceShown follows when race 0 can be shown.
    void dayLoaded();
    // Race list item `index` is shown: its header, snapshot list and both
    // sides are new (also when the same race is selected again).
    void raceShown(int index);
    // A snapshot item was clicked and the selected side loaded from it.
    void selectedTimeApplied(int item);
    // A snapshot item after the latest time was clicked and refused: the
    // chosen item and the selected side stay as they were.
    void selectedTimeRefused(int item);
    // A fetch (or "オッズ取込") reloaded race list item `index`, the race
    // shown: its latest side, snapshot list, latest item and latest time.
    // `selectedChanged`: the selected side was loaded anew as well (the
    // default time applied again, or the values of the user's time changed)
    // or blanked; otherwise it holds what it held.
    void shownRaceRefreshed(int index, bool selectedChanged);
    // The race-day, runner and payout files were read again into the day.
    // `raceReloaded`: the race shown gained its payouts and was loaded again
    // as a race selection loads it, the chosen time kept.
    void resultsReloaded(bool raceReloaded);
    // A changed post time was written into the race record of slot `index`.
    void postTimeChanged(int index);

private:
    // The settings file, read at the moment of use; one reader for the
    // view's life, so that a file that has not changed is not read again.
    const TIniGT &settings() const;
    bool hasRunnerData(int index) const;
    Notice loadRace(int index, const QByteArray &userTime);
    void loadLatest(int target, RaceOddsFiles &files);
    bool reloadShownLatest(RaceOddsFiles &files);
    SideSource sideSource(RaceOddsFiles &files) const { return {files, m_snapshots.records()}; }
    static Notice noticeOf(TimeSelection::Outcome outcome);
    QString oddsPath(int index, int kind) const;

    QString m_base;
    TIniGT m_settings;
    const Clock &m_clock;
    std::unique_ptr<RaceTable> m_table;

    QStringList m_dayList;
    QString m_dayName;
    QByteArray m_dayKey;
    bool m_resultsRecorded = false;
    int m_racesLoaded = 0;
    QStringList m_raceList;
    int m_currentRace = -1;
    RaceHeader m_header;
    TimeSelection m_times;
    ShownSnapshots m_snapshots;
    Notice m_selectionNotice;
    // reloadLatest loaded the race shown; refreshShownRace completes it
    // from the files reloadLatest opened.
    bool m_shownReloaded = false;
    std::unique_ptr<RaceOddsFiles> m_fetchFiles;
    std::array<bool, kRaceSlots> m_latestStale{};
};

} // namespace quorvex
