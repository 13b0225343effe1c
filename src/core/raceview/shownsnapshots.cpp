/*
 * Keeps the win/place records of the race shown in memory, together with a lazily parsed series
 * and a generation counter that is bumped on each change. update either appends only the records
 * added to the same file or rereads the file whole. series parses every record on its first call
 * after a change.
 */
#include "raceview/shownsnapshots.h"

namespace quorvex {

void ShownSnapshots::clear()
{
    m_records.clear();
    m_exists = false;
    m_identity = {};
    m_series.reset();
    m_parsed = false;
    ++m_generation;
}

void ShownSnapshots::readAll(const RecordFile &file)
{
    m_records = file.readAll();
    m_exists = true;
    m_identity = file.identity();
    m_series.reset();
    m_parsed = false;
    ++m_generation;
}

bool ShownSnapshots::update(const RecordFile *file)
{
    if (!file) {
        // With no file and nothing held, nothing changes and the generation stays as it was.
        if (!m_exists && m_records.isEmpty())
            return false;
        clear();
        return true;
    }
    const int kept = int(m_records.size());
    // Kept 5 records, file now holds 7 and its record 4 equals the last kept one: only records 5
    // and 6 are read. Otherwise the whole file is read again.
    const bool appended = m_exists && file->identity() == m_identity && file->count() >= kept
                          && (kept == 0 || file->record(kept - 1) == m_records.last());
    if (!appended) {
        readAll(*file);
        return true;
    }
    if (file->count() == kept)
        return false;
    const QList<QByteArray> added = file->records(kept, file->count() - kept);
    m_records.append(added);
    // An unparsed series is left alone, since series() builds it from all the records on its next
    // call.
    if (m_parsed && m_series) {
        for (const QByteArray &record : added)
            m_series->append(parseWinPlaceSnapshot(record));
    }
    ++m_generation;
    return true;
}

const std::optional<WinPlaceSeries> &ShownSnapshots::series() const
{
    if (!m_parsed) {
        m_series.reset();
        if (m_exists) {
            WinPlaceSeries series;
            series.reserve(m_records.size());
            for (const QByteArray &record : m_records)
                series.append(parseWinPlaceSnapshot(record));
            m_series = std::move(series);
        }
        m_parsed = true;
    }
    return m_series;
}

} // namespace quorvex
