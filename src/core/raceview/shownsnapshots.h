#pragma once

#include "raceview/winplaceseries.h"
#include "store/recordfile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace quorvex {

// The win/place records of the race shown, read once and shared by the
// snapshot list, the latest and selected sides, the series extremes and the
// analyses. After a fetch only the records appended since are read: the file
// is the one read before (same device and inode, at least as many records,
// the last record kept unchanged), otherwise it is read whole again.
class ShownSnapshots final
{
public:
    // No race: no records, no file.
    void clear();
    // Brings the records up to `file` (nullptr: the race has no win/place
    // file). Returns whether they changed.
    bool update(const RecordFile *file);

    // Every record in file order, with its CR LF.
    const QList<QByteArray> &records() const { return m_records; }
    // Whether the race has a win/place file.
    bool exists() const { return m_exists; }
    // The records parsed, built on first use and then extended with the
    // appended records; nullopt when the race has no file.
    const std::optional<WinPlaceSeries> &series() const;
    // Changes whenever the records change.
    quint64 generation() const { return m_generation; }

private:
    void readAll(const RecordFile &file);

    QList<QByteArray> m_records;
    bool m_exists = false;
    RecordFile::Identity m_identity;
    quint64 m_generation = 0;
    mutable std::optional<WinPlaceSeries> m_series;
    mutable bool m_parsed = false;
};

} // namespace quorvex
