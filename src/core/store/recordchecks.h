#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

namespace quorvex {

struct RecordField;

// The checks a record passes before the store writes it: what its readers
// rely on must read. Each refusal is StoreError::refused, thrown before
// anything is touched.
namespace recordcheck {

// A record field for a message, printable ASCII only.
QString kindText(QByteArrayView kind);

// The record without its line end, after checking that it is of the expected
// kind and length and holds no line break that would split it on disk.
QByteArrayView checkedLineView(QByteArrayView record, QByteArrayView kind);
QByteArray checkedLine(QByteArrayView record, QByteArrayView kind);

// Positions 12-27, checked before any path is built from them.
QByteArrayView checkedRaceKeyOf(QByteArrayView line);

// A post time (a field of width 4: hhmm) or an announcement time (width 8:
// MMDDhhmm) that its readers could not use.
void checkTime(QByteArrayView line, const RecordField &time, bool blankAllowed);

// The slot of a runner record in its runner file, (race − 1) × 18 + (horse
// − 1); a horse number that is not a number, a race number outside 1-12 or a
// horse number outside 1-18 has none. `path` is the runner file, for the
// message.
int runnerSlotOf(QByteArrayView line, const QString &path);

} // namespace recordcheck

// The readers' check of an odds record's body (vocabulary/oddsfields.h). The
// service serves the same record again until the odds move: a record that
// read well once, for its race and kind, is not read field by field again.
class OddsBodyCheck final
{
public:
    // Refuses (StoreError::refused) the record when an odds field of it does
    // not read. `line` is the record without its line end.
    void check(const QByteArray &record, QByteArrayView line, QByteArrayView kind);

private:
    // The last record that read, by race key and kind: shared with the
    // caller's, so that the same record is known by its address.
    QHash<QByteArray, QByteArray> m_readable;
    QByteArray m_day; // yyyymmdd of the records kept
};

} // namespace quorvex
