#pragma once

#include "raceview/racetable.h"
#include "vocabulary/colors.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace quorvex {

class RaceOddsFiles;
class TIniGT;
struct LatestSnapshot;

// Where the values of a time are read from: the race's odds files, opened
// once for the operation, and the win/place records the race view keeps.
struct SideSource {
    RaceOddsFiles &files;
    const QList<QByteArray> &winPlace;
};

// The snapshot list of the race shown and the time chosen in it: which item
// is the latest, which one the selected side was loaded from, and whether the
// user chose it. Item i is record i of the race's win/place file, its damaged
// records left out. It loads the selected side of the slot it is handed and
// says nothing: the race view, which owns it, tells what changed.
class TimeSelection final
{
public:
    // What choosing a time did: nothing (no such item, no list), loaded the
    // selected side, or refused a time after the latest one (nothing loaded).
    enum class Outcome { Nothing, Applied, Refused };

    explicit TimeSelection(const TIniGT &settings);

    // No race shown: no item, no latest time, no choice.
    void clear();

    const QStringList &items() const { return m_items; } // as shown: "hh:mm"
    const QList<QByteArray> &times() const { return m_times; } // hhmm of each item
    int latestOffset() const { return m_latestOffset; }
    // Item painted as latest (n - 1 - LatestOffset), -1 when none.
    int latestItem() const;
    // The item the selected side holds the values of; -1 when none.
    int selectedItem() const { return m_selectedItem; }
    // Whether the chosen item is the user's rather than the default time.
    bool chosenByUser() const { return m_chosenByUser; }
    // hhmm of the item the user chose; empty when the time is the default one.
    QByteArray userTime() const;
    // "hh:mm" of the latest win/place record of the race; empty when none.
    const QString &latestTime() const { return m_latestTime; }
    BgrColor itemColor(int item) const;

    // Builds the list from the race's win/place records, no item chosen.
    void readList(const QList<QByteArray> &winPlace);
    // Builds the list again after new snapshots were stored: the chosen item
    // follows its time; when that time is no longer listed nothing is chosen
    // and the selected side of `slot` is blanked. Returns whether it was.
    bool rereadList(RaceSlot &slot, const QList<QByteArray> &winPlace);
    // The latest side of the race was loaded from `latest`.
    void setLatest(const LatestSnapshot &latest);

    // A click on item `item`: loads the selected side of `slot` at its time,
    // or refuses a time after the latest one. An applied time becomes the
    // user's choice.
    Outcome choose(RaceSlot &slot, QByteArrayView dayKey, int item, const SideSource &source);
    // Keeps `userTime` (the user's choice) when it is listed and not after
    // the latest time, reading its values again; otherwise blanks the
    // selected side and applies the default time for post time `postTime`.
    Outcome keepOrDefault(RaceSlot &slot, QByteArrayView dayKey, const QByteArray &userTime,
                          const QByteArray &postTime, const SideSource &source);
    // Reads the values of the user's time again (a snapshot of another kind
    // stored since may now be the nearest). Returns whether they changed.
    bool reloadUserTime(RaceSlot &slot, QByteArrayView dayKey, const SideSource &source);

private:
    Outcome applyDefault(RaceSlot &slot, QByteArrayView dayKey, const QByteArray &postTime,
                         const SideSource &source);
    Outcome apply(RaceSlot &slot, QByteArrayView dayKey, int item, const SideSource &source);
    void load(RaceSlot &slot, QByteArrayView dayKey, const QByteArray &hhmm, const SideSource &source);

    const TIniGT &m_settings;
    QStringList m_items;
    QList<QByteArray> m_times;
    int m_latestOffset = 0;
    int m_selectedItem = -1;
    bool m_chosenByUser = false;
    QString m_latestTime;
    QByteArray m_latestHhmm;
};

} // namespace quorvex
