/*
 * Caches record-file paths under a byte key built from a stored line's fields, so the data folder
 * builds each path only once. dayFile and oddsFile each assemble their key and pass known a lambda
 * that builds the path, which known runs only on a cache miss.
 */
#include "store/storepaths.h"

#include "store/recordchecks.h"
#include "vocabulary/record.h"
#include "vocabulary/recordlayout.h"

namespace quorvex {

namespace {

// Paths kept at most (a day has a few hundred).
constexpr qsizetype kMaxKnownPaths = 4096;

} // namespace

template <typename Build>
QString StorePaths::known(const QByteArray &key, Build build)
{
    if (const auto found = m_paths.constFind(key); found != m_paths.constEnd())
        return *found;
    const QString path = build();
    // At the limit the whole cache is dropped rather than evicted entry by entry; later lookups
    // simply rebuild their paths.
    if (m_paths.size() >= kMaxKnownPaths)
        m_paths.clear();
    m_paths.insert(key, path);
    return path;
}

QString StorePaths::dayFile(DayFile which, QByteArrayView line)
{
    const QByteArrayView date = field(recordcheck::checkedRaceKeyOf(line), racekey::kDate);
    const QByteArrayView venue = which == DayFile::Runners ? field(line, rec::kVenue) : QByteArrayView();
    QByteArray key;
    key.reserve(1 + date.size() + venue.size());
    // The kind's digit leads the key, so the races, payouts and changes files of one day never
    // share an entry; venue stays empty for every kind but runners.
    key.append(char('0' + int(which))).append(date).append(venue);
    return known(key, [&] {
        const QString dayName = DataFolder::dayName(date);
        switch (which) {
        case DayFile::Races: return m_folder.raceDayFile(dayName);
        case DayFile::Runners: return m_folder.runnerFile(dayName, venue);
        case DayFile::Payouts: return m_folder.payoutFile(dayName);
        case DayFile::Changes: return m_folder.changeFile(dayName);
        }
        Q_UNREACHABLE();
    });
}

QString StorePaths::oddsFile(QByteArrayView line)
{
    const QByteArrayView raceKey = recordcheck::checkedRaceKeyOf(line);
    const QByteArrayView day = field(raceKey, racekey::kDate);
    const QByteArrayView raceOfDay = field(raceKey, racekey::kRaceOfDay);
    const QByteArrayView kind = field(line, rec::kKind);
    QByteArray key;
    key.reserve(day.size() + raceOfDay.size() + kind.size());
    key.append(day).append(raceOfDay).append(kind);
    return known(key, [&] { return m_folder.oddsFile(day, raceOfDay, kind); });
}

} // namespace quorvex
