#pragma once

// Composes fixture records from named fields, so that a fixture reads like the
// case it shows instead of a pasted blob.
//
//   const QByteArray ra = RecordBuilder::race()
//       .raceKey("2015060544070311").at(ra::kPostTime, "1540").number(ra::kRegistered, 12).build();

#include "vocabulary/cp932.h"
#include "vocabulary/record.h"

#include <QByteArray>
#include <QString>

namespace quorvex::testing {

class RecordBuilder
{
public:
    // A record of `size` bytes including CR LF: kind at 1-2, data kind at 3,
    // blanks elsewhere.
    RecordBuilder(const char *kind, int size, char dataKind = '7')
        : m_bytes(size - 2, ' ')
    {
        at(1, kind);
        m_bytes[2] = dataKind;
    }

    static RecordBuilder race(char dataKind = '7') { return RecordBuilder("RA", 1272, dataKind); }
    static RecordBuilder runner(char dataKind = '7') { return RecordBuilder("SE", 555, dataKind); }
    static RecordBuilder payout(char dataKind = '2') { return RecordBuilder("HR", 719, dataKind); }
    static RecordBuilder change() { return RecordBuilder("TC", 45, '1'); }
    static RecordBuilder odds(const char *kind, char dataKind = '1')
    {
        return RecordBuilder(kind, recordSizeOf(kind), dataKind);
    }
    static int recordSizeOf(const char *kind)
    {
        const QByteArray k(kind);
        if (k == "O1") return 962;
        if (k == "O2") return 2042;
        if (k == "O3") return 2654;
        if (k == "O4") return 4031;
        if (k == "O5") return 12293;
        if (k == "O6") return 83285;
        if (k == "OA") return 693;
        if (k == "RA") return 1272;
        if (k == "SE") return 555;
        if (k == "HR") return 719;
        if (k == "TC") return 45;
        return 0;
    }

    // An existing record (with or without its CR LF), to change fields of.
    static RecordBuilder of(const QByteArray &record)
    {
        RecordBuilder b;
        b.m_bytes = record.endsWith("\r\n") ? record.chopped(2) : record;
        return b;
    }

    // A field as the record layout names it (vocabulary/recordlayout.h:
    // ra::kPostTime, se::kHorse); the bytes must fit its width. Templates, so
    // that this header does not bring the layout's namespaces into every test.
    template <typename Field>
        requires requires(const Field &f) { f.position + f.width; }
    RecordBuilder &at(const Field &f, const QByteArray &bytes)
    {
        if (bytes.size() > f.width)
            qFatal("fixture bytes wider than the field at %d", f.position);
        return at(f.position, bytes);
    }
    template <typename Field>
        requires requires(const Field &f) { f.position + f.width; }
    RecordBuilder &at(const Field &f, const char *bytes)
    {
        return at(f, QByteArray(bytes));
    }
    template <typename Field>
        requires requires(const Field &f) { f.position + f.width; }
    RecordBuilder &text(const Field &f, const QString &text)
    {
        return at(f, toCp932(text));
    }
    template <typename Field>
        requires requires(const Field &f) { f.position + f.width; }
    RecordBuilder &number(const Field &f, qint64 value)
    {
        return number(f.position, f.width, value);
    }
    // Entry e (from 0) of a repeated odds field (vocabulary/oddsfields.h:
    // oddsfields::kWin).
    template <typename Layout>
        requires requires(const Layout &l) { l.positionOf(0) + l.width; }
    RecordBuilder &at(const Layout &f, int entry, const QByteArray &bytes)
    {
        if (bytes.size() > f.width)
            qFatal("fixture bytes wider than the field at %d", f.positionOf(entry));
        return at(f.positionOf(entry), bytes);
    }
    template <typename Layout>
        requires requires(const Layout &l) { l.positionOf(0) + l.width; }
    RecordBuilder &at(const Layout &f, int entry, const char *bytes)
    {
        return at(f, entry, QByteArray(bytes));
    }
    template <typename Layout>
        requires requires(const Layout &l) { l.positionOf(0) + l.width; }
    RecordBuilder &number(const Layout &f, int entry, qint64 value)
    {
        return number(f.positionOf(entry), f.width, value);
    }

    // Bytes at a 1-based position (CP932 text is converted first).
    RecordBuilder &at(int position, const QByteArray &bytes)
    {
        m_bytes = OverwriteAt(m_bytes, bytes, position).left(m_bytes.size());
        return *this;
    }
    RecordBuilder &at(int position, const char *bytes) { return at(position, QByteArray(bytes)); }
    RecordBuilder &text(int position, const QString &text) { return at(position, toCp932(text)); }
    // A number right-aligned with leading zeros in `width` bytes.
    RecordBuilder &number(int position, int width, qint64 value)
    {
        return at(position, QByteArray::number(value).rightJustified(width, '0'));
    }
    RecordBuilder &dataKind(char kind) { m_bytes[2] = kind; return *this; }
    RecordBuilder &created(const char *yyyymmdd) { return at(4, yyyymmdd); }
    // Positions 12-27: race day, venue, meeting, day, race.
    RecordBuilder &raceKey(const char *key16) { return at(12, key16); }
    // Positions 28-35 of odds and change records: MMDDhhmm.
    RecordBuilder &announced(const char *mmddhhmm) { return at(28, mmddhhmm); }

    // The stored line (without CR LF) and the delivered record (with it).
    QByteArray line() const { return m_bytes; }
    QByteArray build() const { return m_bytes + "\r\n"; }

private:
    RecordBuilder() = default;

    QByteArray m_bytes;
};

} // namespace quorvex::testing
