#pragma once

// A small stored race day under a base folder, composed from named fields with
// RecordBuilder and written where the store keeps it:
//
//   FixtureDay day(base.path(), "20150605");
//   day.writeRaceDay({day.race("44", 11, "1540", 3).build()});
//   day.writeRunners("44", {day.runner("44", 11, 1, 3).build(), ...});
//   day.writeOdds("44", 11, "O1", {day.odds("O1", "44", 11, "1502").build()});

#include "store/datafolder.h"
#include "support/recordbuilder.h"
#include "vocabulary/bettypes.h"
#include "vocabulary/recordlayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <stdexcept>

namespace quorvex::testing {

class FixtureDay
{
public:
    FixtureDay(QString baseFolder, QByteArray yyyymmdd)
        : m_folder(std::move(baseFolder)), m_day(std::move(yyyymmdd))
    {
    }

    const DataFolder &folder() const { return m_folder; }
    QByteArray day() const { return m_day; }
    QString dayName() const { return DataFolder::dayName(m_day); }

    // Race key: the day, venue, meeting 01, day 01, race number.
    QByteArray raceKey(const char *venue, int race) const
    {
        return m_day + venue + "0101" + QByteArray::number(race).rightJustified(2, '0');
    }
    QByteArray shortKey(const char *venue, int race) const { return raceKey(venue, race).mid(8); }

    // A race record: weekday 1, a race name, post time, N runners, distance
    // 1200 m, track 24, weather 1, going 1/1, data kind '7'.
    RecordBuilder race(const char *venue, int race, const char *post, int runners,
                       char dataKind = '7') const
    {
        RecordBuilder b = RecordBuilder::race(dataKind);
        b.raceKey(raceKey(venue, race).constData())
            .at(ra::kWeekday, "1")
            .text(ra::kRaceName, QStringLiteral("テスト特別"))
            .at(ra::kPostTime, post)
            .number(ra::kRegistered, runners)
            .number(ra::kDistance, 1200)
            .at(ra::kTrack, "24")
            .at(ra::kWeather, "1")
            .at(ra::kGoingTurf, "1")
            .at(ra::kGoingDirt, "1");
        return b;
    }

    // A runner record of horse h (1..18) in a field of N: its bracket, number
    // and name "ウマ<h>".
    RecordBuilder runner(const char *venue, int race, int horse, int runners,
                         char dataKind = '7') const
    {
        RecordBuilder b = RecordBuilder::runner(dataKind);
        b.raceKey(raceKey(venue, race).constData())
            .number(se::kBracket, BracketOfHorse(runners, horse))
            .number(se::kHorse, horse)
            .text(se::kHorseName, QStringLiteral("ウマ%1").arg(horse));
        return b;
    }

    // An odds snapshot of a race announced at hhmm of this day.
    RecordBuilder odds(const char *kind, const char *venue, int race, const char *hhmm) const
    {
        RecordBuilder b = RecordBuilder::odds(kind);
        b.raceKey(raceKey(venue, race).constData()).announced((m_day.mid(4, 4) + hhmm).constData());
        return b;
    }

    // A payout record of a race (blank entries).
    RecordBuilder payout(const char *venue, int race) const
    {
        RecordBuilder b = RecordBuilder::payout();
        b.raceKey(raceKey(venue, race).constData());
        return b;
    }

    // The files, written whole. Records are passed as built (with CR LF).
    void writeRaceDay(const QList<QByteArray> &races) const
    {
        write(m_folder.raceDayFile(dayName()), races);
    }
    void writePayouts(const QList<QByteArray> &payouts) const
    {
        write(m_folder.payoutFile(dayName()), payouts);
    }
    // The runner file of a venue: 216 lines, runner of race r, horse h in slot
    // (r - 1) * 18 + h - 1 (read from the records); the other lines blank.
    void writeRunners(const char *venue, const QList<QByteArray> &runners) const
    {
        QList<QByteArray> lines(216, QByteArray(553, ' ') + "\r\n");
        for (const QByteArray &r : runners) {
            const int at = (fieldInt(r, rec::kRaceNumber) - 1) * 18 + fieldInt(r, se::kHorse) - 1;
            if (at < 0 || at >= lines.size())
                throw std::invalid_argument("runner outside the runner file");
            lines[at] = r;
        }
        write(m_folder.runnerFile(dayName(), venue), lines);
    }
    void writeOdds(const char *venue, int race, const char *kind,
                   const QList<QByteArray> &snapshots) const
    {
        write(oddsPath(venue, race, kind), snapshots);
    }
    QString oddsPath(const char *venue, int race, const char *kind) const
    {
        return m_folder.oddsFile(m_day, shortKey(venue, race), kind);
    }

    // A race with runners 1..N and nothing else, for tests that need a
    // selectable race: appends to the lists given.
    void addRace(QList<QByteArray> &races, QList<QByteArray> &runners, const char *venue, int race,
                 const char *post, int count) const
    {
        races << this->race(venue, race, post, count).build();
        for (int h = 1; h <= count; ++h)
            runners << runner(venue, race, h, count).build();
    }

    static void write(const QString &path, const QList<QByteArray> &records)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write fixture file");
        for (const QByteArray &r : records)
            f.write(r);
    }

private:
    DataFolder m_folder;
    QByteArray m_day;
};

} // namespace quorvex::testing
