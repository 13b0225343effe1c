#pragma once

#include "store/datafolder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

namespace quorvex {

// The record file of a stored line, built once by the data folder and then
// found by the fields that name it: a snapshot file's by race day, race of
// the day and kind; a race-day, runner, payout or change file's by its kind
// and day (and, for runners, venue). The race key is checked before a path is
// built from it (StoreError::refused).
class StorePaths final
{
public:
    explicit StorePaths(DataFolder folder) : m_folder(std::move(folder)) {}

    const DataFolder &folder() const { return m_folder; }

    enum class DayFile { Races, Runners, Payouts, Changes };
    QString dayFile(DayFile which, QByteArrayView line);
    // The snapshot file of an odds line.
    QString oddsFile(QByteArrayView line);

private:
    template <typename Build>
    QString known(const QByteArray &key, Build build);

    DataFolder m_folder;
    QHash<QByteArray, QString> m_paths;
};

} // namespace quorvex
