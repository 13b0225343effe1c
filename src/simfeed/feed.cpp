/*
 * Turns each planned race day into feed files on disk: setup files holding the day's entries,
 * cards and results, and a realtime folder of odds, post-time change and result files named by the
 * second of day they appear. writeFeed plans each day and hands it to writeDay, which prices every
 * race with computeBook and computePayouts, formats the records and passes the bytes to one
 * Writer. The Writer and writeDay share a FeedSummary: the Writer counts files and bytes, and
 * writeDay appends one VenueSummary per venue and later adds that venue's realtime odds bytes to
 * it. Any failure to create, write or remove a file throws FeedError.
 */
#include "feed.h"

#include "market.h"
#include "records.h"

#include "vocabulary/codetables.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <map>

namespace quorvex::sim {

namespace {

QString dayDigits(const QDate &day)
{
    return day.toString(QStringLiteral("yyyyMMdd"));
}

// Writes under one root folder and keeps the totals of the summary it references, so that summary
// must outlive the Writer.
class Writer final
{
public:
    Writer(const QString &folder, FeedSummary &summary) : m_root(folder), m_summary(summary) {}

    // Creates the parent folders, then writes through QSaveFile, so the target appears only once
    // commit succeeds; a short write or failed commit throws before the totals change. Returns the
    // number of bytes written.
    qint64 write(const QString &relative, const QByteArray &bytes)
    {
        const QString path = m_root.filePath(relative);
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            throw FeedError(QStringLiteral("フォルダを作成できません：%1").arg(QFileInfo(path).absolutePath()));
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw FeedError(QStringLiteral("ファイルを書き込めません：%1（%2）").arg(path, file.errorString()));
        ++m_summary.files;
        m_summary.bytes += bytes.size();
        return bytes.size();
    }

    // Files an earlier run wrote for this day: setup files ending in the day
    // and the day's realtime folder.
    QStringList existing(const QDate &day) const
    {
        QStringList found;
        // All three setup files of a day end in -<day>.txt, including the entries file that is
        // stamped with the previous day, so this one suffix finds each of them.
        const QString suffix = QLatin1Char('-') + dayDigits(day) + QStringLiteral(".txt");
        const QDir setup(m_root.filePath(QStringLiteral("setup")));
        for (const QString &name : setup.entryList(QDir::Files))
            if (name.endsWith(suffix))
                found << setup.filePath(name);
        const QDir realtime(m_root.filePath(QStringLiteral("realtime/") + dayDigits(day)));
        for (const QString &name : realtime.entryList({QStringLiteral("*.txt")}, QDir::Files))
            found << realtime.filePath(name);
        return found;
    }

private:
    QDir m_root;
    FeedSummary &m_summary;
};

struct RaceRef {
    int venue;
    int race;
};

struct Moment {
    std::vector<RaceRef> odds;
    std::vector<RaceRef> changes;
    std::vector<RaceRef> results;
};

// Builds hhmmss-<what>.txt from a second of day: 34230 is 9 h, 30 min and 30 s, so with "odds" it
// gives 093030-odds.txt.
QString clockName(int secondOfDay, const char *what)
{
    return QStringLiteral("%1%2%3-%4.txt")
        .arg(secondOfDay / 3600, 2, 10, QLatin1Char('0'))
        .arg(secondOfDay / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(secondOfDay % 60, 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(what));
}

// Clears or refuses earlier output for the day first, then makes two passes: the first prices each
// race once, builds the three setup blobs and groups realtime events by second; the second walks
// those seconds and writes one file per kind of event.
void writeDay(const DayPlan &plan, Writer &out, FeedSummary &summary, bool replace)
{
    const QStringList stale = out.existing(plan.day);
    if (!stale.isEmpty()) {
        if (!replace)
            throw FeedError(QStringLiteral("%1 のデータが既に出力先にあります（--replace で置き換えます）：%2")
                                .arg(plan.day.toString(Qt::ISODate), stale.first()));
        for (const QString &path : stale)
            if (!QFile::remove(path))
                throw FeedError(QStringLiteral("ファイルを削除できません：%1").arg(path));
    }

    const QDate &day = plan.day;
    const QString digits = dayDigits(day);
    std::vector<std::vector<OddsBook>> finals(plan.venues.size());
    std::vector<std::vector<Payouts>> payouts(plan.venues.size());
    QByteArray entries, cards, results;
    // Keyed by second of day; std::map keeps the keys sorted, so realtime files are written in
    // time order.
    std::map<int, Moment> moments;
    // Index of this day's first VenueSummary, since summary already holds the venues of earlier
    // days; odds bytes are added at first + v.
    const std::size_t first = summary.venues.size();

    for (int v = 0; v < int(plan.venues.size()); ++v) {
        const VenuePlan &venue = plan.venues[v];
        VenueSummary vs;
        vs.day = day;
        vs.venue = venue.code;
        vs.races = int(venue.races.size());
        vs.firstPost = venue.races.front().post;
        vs.lastPost = venue.races.back().post;
        for (int r = 0; r < int(venue.races.size()); ++r) {
            const RacePlan &race = venue.races[r];
            // The final book is priced at the post minute, and payouts come from it, so they agree
            // with the final odds.
            finals[v].push_back(computeBook(race, race.post, true));
            payouts[v].push_back(computePayouts(race, finals[v].back()));
            vs.runners += race.registered();
            vs.snapshots += int(race.snapshotMinutes.size());

            // Entries are dated the day before, cards and results the race day; only the results
            // records get the final book.
            entries += raceRecord(race, '1', day.addDays(-1));
            cards += raceRecord(race, '2', day);
            results += raceRecord(race, '7', day);
            for (const Runner &runner : race.runners) {
                entries += runnerRecord(race, runner, '1', day.addDays(-1));
                cards += runnerRecord(race, runner, '2', day);
                results += runnerRecord(race, runner, '7', day, &finals[v].back());
            }
            results += payoutRecord(race, payouts[v].back(), day);

            for (int minute : race.snapshotMinutes)
                moments[minute * 60].odds.push_back({v, r});
            if (race.changeAnnounced >= 0) {
                // The change lands at its announced minute plus seed % 60 seconds, a per-race
                // second within that minute.
                moments[race.changeAnnounced * 60 + int(race.seed % 60)].changes.push_back({v, r});
                ++vs.changes;
            }
            moments[race.resultsSecond].results.push_back({v, r});
        }
        summary.venues.push_back(vs);
    }

    // Entries the evening before, the final card early on the day (before the
    // first odds), confirmed results late at night.
    const QString name = QStringLiteral("setup/%1%2-%3-");
    // The day's digits are appended after arg, so every setup name ends in -<day>.txt, the pattern
    // existing() relies on.
    out.write(name.arg(dayDigits(day.addDays(-1)), QStringLiteral("180000"), QStringLiteral("entries")) + digits + QStringLiteral(".txt"), entries);
    out.write(name.arg(digits, QStringLiteral("073000"), QStringLiteral("cards")) + digits + QStringLiteral(".txt"), cards);
    out.write(name.arg(digits, QStringLiteral("233000"), QStringLiteral("results")) + digits + QStringLiteral(".txt"), results);

    const QString folder = QStringLiteral("realtime/") + digits + QLatin1Char('/');
    for (const auto &[second, moment] : moments) {
        if (!moment.odds.empty()) {
            QByteArray bytes;
            std::vector<qint64> perVenue(plan.venues.size(), 0);
            for (const RaceRef &ref : moment.odds) {
                const RacePlan &race = plan.venues[ref.venue].races[ref.race];
                const int minute = second / 60;
                // A snapshot taken at the post minute reuses the stored final book and is written
                // as kind '3'; earlier minutes are priced afresh as kind '1'.
                const bool final = minute == race.post;
                const OddsBook book = final ? finals[ref.venue][ref.race] : computeBook(race, minute, false);
                for (const QByteArray &rec : oddsRecords(race, book, final ? '3' : '1')) {
                    bytes += rec;
                    perVenue[ref.venue] += rec.size();
                }
            }
            // Races due at the same second share one file; the bytes are also split per venue for
            // the summary.
            out.write(folder + clockName(second, "odds"), bytes);
            for (std::size_t v = 0; v < perVenue.size(); ++v)
                summary.venues[first + v].bytes += perVenue[v];
        }
        if (!moment.changes.empty()) {
            QByteArray bytes;
            for (const RaceRef &ref : moment.changes)
                bytes += changeRecord(plan.venues[ref.venue].races[ref.race]);
            out.write(folder + clockName(second, "change"), bytes);
        }
        if (!moment.results.empty()) {
            QByteArray bytes;
            // Repeats the same race, runner and payout records as the setup results file, built
            // from the same stored book and payouts.
            for (const RaceRef &ref : moment.results) {
                const RacePlan &race = plan.venues[ref.venue].races[ref.race];
                const OddsBook &book = finals[ref.venue][ref.race];
                bytes += raceRecord(race, '7', day);
                for (const Runner &runner : race.runners)
                    bytes += runnerRecord(race, runner, '7', day, &book);
                bytes += payoutRecord(race, payouts[ref.venue][ref.race], day);
            }
            out.write(folder + clockName(second, "results"), bytes);
        }
    }
}

} // namespace

// One summary covers all days; a day that throws leaves the files of earlier days in place.
FeedSummary writeFeed(const SimOptions &options, const QString &folder, bool replace)
{
    FeedSummary summary;
    Writer out(folder, summary);
    for (const QDate &day : options.days)
        writeDay(planDay(options, day), out, summary, replace);
    return summary;
}

QString venueName(const QByteArray &code)
{
    return venueText(code, VenueForm::Padded).trimmed();
}

QStringList describe(const FeedSummary &summary, const QString &folder)
{
    // Minutes of day to hh:mm; 905 gives 15:05.
    auto clock = [](int minute) {
        return QStringLiteral("%1:%2").arg(minute / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0'));
    };
    QStringList lines;
    for (const VenueSummary &v : summary.venues)
        lines << QStringLiteral("%1 %2(%3) %4レース 発走 %5〜%6 出走登録 %7頭 オッズ発表 %8回 %9 MB 発走時刻変更 %10件")
                     .arg(v.day.toString(Qt::ISODate), venueName(v.venue), QString::fromLatin1(v.venue))
                     .arg(v.races)
                     .arg(clock(v.firstPost), clock(v.lastPost))
                     .arg(v.runners)
                     .arg(v.snapshots)
                     .arg(double(v.bytes) / 1e6, 0, 'f', 1)
                     .arg(v.changes);
    lines << QStringLiteral("合計 %1 ファイル %2 MB → %3")
                 .arg(summary.files)
                 .arg(double(summary.bytes) / 1e6, 0, 'f', 1)
                 .arg(QDir::toNativeSeparators(QDir(folder).absolutePath()));
    return lines;
}

} // namespace quorvex::sim
