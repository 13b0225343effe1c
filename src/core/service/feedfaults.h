#pragma once

#include <QByteArrayView>
#include <QString>
#include <QTime>

#include <optional>
#include <vector>

namespace quorvex {

// The faults a feed's faults.txt injects into the data-service calls (tests and
// drills). Each line names an operation, optional selectors and the result code
// to return; docs/feed-format.md gives the forms. Lines that match no form are
// ignored, so a half-written file never breaks the service.
class FeedFaults final
{
public:
    static FeedFaults parse(QByteArrayView text);
    // The faults of `path`; none when the file is missing or unreadable.
    static FeedFaults load(const QString &path);
    // The faults in force at a time of day: those without a window and those
    // whose window [from, to) holds it.
    FeedFaults activeAt(const QTime &time) const;

    // A result code for calls without selectors (NVInit, NVSetUIProperties,
    // NVOpen, NVClose).
    std::optional<int> forCall(QByteArrayView operation) const;
    std::optional<int> forRealtimeOpen(QByteArrayView dataspec, QByteArrayView key) const;
    // The call number (1-based, within a read cycle) at which NVStatus starts
    // failing, and its code.
    std::optional<std::pair<int, int>> forStatus() const;
    // The code for the n-th NVRead of a cycle of `dataspec` (and, for real-time
    // cycles, `key`; empty for stored data).
    std::optional<int> forRead(QByteArrayView dataspec, QByteArrayView key, int n) const;

    bool isEmpty() const { return m_faults.empty(); }

private:
    struct Fault
    {
        QByteArray operation;
        QByteArray dataspec; // "*" = any
        QByteArray key;      // "*" = any
        int n = 0;           // call number for NVStatus / NVRead
        int code = 0;        // NVReadDelay: milliseconds
        QTime from, to;      // the window; both invalid: always
    };
    std::vector<Fault> m_faults;
};

} // namespace quorvex
