#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QString>

#include <array>
#include <chrono>
#include <utility>
#include <filesystem>
#include <limits>
#include <map>
#include <vector>

namespace quorvex {

// The real-time records of one race day's folder (realtime/<yyyymmdd>), indexed
// by race and kind so that serving a race's odds reads only the records served.
//
// The folder is listed again only when its modification time changed (or
// when the last listing came so soon after a change that a second change
// within the same time stamp tick could have been missed); a file's lines are
// scanned once, when the clock first reveals the file, and remembered as
// (file, byte offset, length). Times are seconds since midnight of the day; a
// record is revealed when its file's time is at or before `upTo`.
class RealtimeDay final
{
public:
    struct Record
    {
        QByteArray bytes; // the record with CR LF
        QString fileName;
    };

    RealtimeDay(QString folder, QDate day);
    Q_DISABLE_COPY_MOVE(RealtimeDay)

    // The newest record of each odds kind of the race, O1..O6 then OA.
    std::vector<Record> odds(QByteArrayView raceKey, int upTo);
    // Per race (keys ascending): the newest RA, the newest SE of each horse
    // (ascending), the newest HR.
    std::vector<Record> results(int upTo);
    // Every change notice, oldest first.
    std::vector<Record> changes(int upTo);

    // Files scanned so far (the cost that the index saves).
    int scannedFiles() const { return m_scannedFiles; }

private:
    struct File
    {
        QString name;
        int time = 0;
        qint64 size = -1;     // as scanned
        qint64 modified = -1; // nanoseconds, as scanned
        bool scanned = false;
    };
    struct Occurrence;
    using Occurrences = std::vector<Occurrence>;
    struct Occurrence
    {
        int file = 0;
        qint64 offset = 0;
        qsizetype length = 0; // including the line end
        // The list of the record's race and kind (and horse), whose newest
        // record supersedes the older ones; none for change notices.
        const Occurrences *slot = nullptr;
    };
    struct Race
    {
        std::array<Occurrences, 7> odds; // O1..O6, OA
        Occurrences race;
        std::map<int, Occurrences> runners; // by horse number
        Occurrences payouts;
    };

    void refresh(int upTo);
    void list();
    void reset();
    void scan(int fileIndex);
    void insert(Occurrences &list, Occurrence o) const;
    bool before(const Occurrence &a, const Occurrence &b) const;
    const Occurrence *newest(const Occurrences &list, int upTo) const;
    template <typename Collect>
    std::vector<Record> serve(int upTo, Collect collect);
    bool unchangedSinceScan(const File &file) const;
    const QByteArray *contentOf(int fileIndex) const;
    // Keeps a record just read for the next fetch, in place of the older
    // record of its slot.
    void keepServed(const Occurrence &o, const QByteArray &bytes);
    QString pathOf(const File &file) const { return m_folder + QLatin1Char('/') + file.name; }

    QString m_folder;
    QByteArray m_day; // yyyymmdd
    std::vector<File> m_files;
    QHash<QString, int> m_fileByName;
    std::map<QByteArray, Race> m_races;
    Occurrences m_changes;
    bool m_listed = false;
    std::filesystem::file_time_type m_listedVersion;
    bool m_listingSettled = false;
    std::chrono::milliseconds m_settleTime{-1}; // by the folder's file system; learnt at the first listing
    // Records already served, by file and offset, while their file stays as
    // scanned: a fetch repeated before the feed writes anew reads nothing.
    QHash<std::pair<int, qint64>, QByteArray> m_served;
    qint64 m_servedBytes = 0;
    // The record of each slot kept in m_served: a newer one takes its place,
    // so that the records kept are those a fetch may serve again.
    QHash<const Occurrences *, std::pair<int, qint64>> m_servedOfSlot;
    // The contents of the files scanned last, by file: the records that a
    // fetch serves first are mostly in the newest file, read once for both.
    struct Content
    {
        int file = -1;
        QByteArray bytes;
    };
    std::array<Content, 2> m_contents;
    size_t m_nextContent = 0;
    int m_scannedFiles = 0;
    // The earliest time of a listed file not scanned yet (the minimum int:
    // not known, look again).
    int m_nextDue = std::numeric_limits<int>::min();
};

} // namespace quorvex
