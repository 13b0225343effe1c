/*
 * Parses a fault script line by line into Fault entries and answers the service's lookups from
 * them. parse keeps only lines whose operation and token count fit one of its forms. activeAt
 * narrows the list by each entry's optional clock window. The for… lookups scan in script order
 * and return the code of the first entry that matches, so an earlier line wins over a later one
 * for the same call.
 */
#include "service/feedfaults.h"

#include <QFile>
#include <QList>
#include <QTime>

namespace quorvex {

namespace {

bool toNumber(const QByteArray &text, int &value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok;
}

// A "*" in the script matches any selector value, an empty one included.
bool matches(const QByteArray &pattern, QByteArrayView value)
{
    return pattern == "*" || QByteArrayView(pattern) == value;
}

} // namespace

FeedFaults FeedFaults::parse(QByteArrayView text)
{
    FeedFaults faults;
    const QList<QByteArray> lines = text.toByteArray().split('\n');
    for (const QByteArray &raw : lines) {
        const QByteArray line = raw.simplified();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        QList<QByteArray> t = line.split(' ');
        Fault f;
        // An optional window "HH:MM-HH:MM" of the service's clock.
        if (t.size() > 1 && t.front().size() == 11 && t.front()[5] == '-') {
            // A window token looks like "09:30-10:00": 11 characters with '-' at index 5. It is
            // dropped once read, so the remaining tokens have the same shape as a line without
            // one. The size check above keeps a lone token from being taken as a window.
            f.from = QTime::fromString(QString::fromLatin1(t.front().left(5)), QStringLiteral("HH:mm"));
            f.to = QTime::fromString(QString::fromLatin1(t.front().mid(6)), QStringLiteral("HH:mm"));
            if (!f.from.isValid() || !f.to.isValid())
                continue;
            t.removeFirst();
        }
        f.operation = t.front();
        f.dataspec = "*";
        f.key = "*";
        // The last token is always the result code (for NVReadDelay, milliseconds); a line whose
        // last token is not a number is skipped.
        if (!toNumber(t.back(), f.code))
            continue;
        bool ok = false;
        if (f.operation == "NVInit" || f.operation == "NVSetUIProperties" || f.operation == "NVOpen"
            || f.operation == "NVClose" || f.operation == "NVReadDelay") {
            ok = t.size() == 2;
        } else if (f.operation == "NVRTOpen") {
            ok = t.size() == 4;
            if (ok) {
                f.dataspec = t[1];
                f.key = t[2];
            }
        } else if (f.operation == "NVStatus") {
            ok = t.size() == 3 && toNumber(t[1], f.n) && f.n >= 1;
        } else if (f.operation == "NVRead") {
            // The call number is always the second-to-last token: "NVRead 2 -1", "NVRead 0B30 2
            // -1" or "NVRead 0B30 <key> 2 -1".
            ok = t.size() >= 3 && t.size() <= 5 && toNumber(t[t.size() - 2], f.n) && f.n >= 1;
            if (ok && t.size() >= 4)
                f.dataspec = t[1];
            if (ok && t.size() == 5)
                f.key = t[2];
        }
        if (ok)
            faults.m_faults.push_back(std::move(f));
    }
    return faults;
}

FeedFaults FeedFaults::activeAt(const QTime &time) const
{
    FeedFaults active;
    for (const Fault &f : m_faults) {
        // An entry without a window is always kept; the window is half-open, so at exactly `to`
        // the entry no longer applies.
        if (!f.from.isValid() || (f.from <= time && time < f.to))
            active.m_faults.push_back(f);
    }
    return active;
}

FeedFaults FeedFaults::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll());
}

std::optional<int> FeedFaults::forCall(QByteArrayView operation) const
{
    for (const Fault &f : m_faults) {
        if (QByteArrayView(f.operation) == operation)
            return f.code;
    }
    return std::nullopt;
}

std::optional<int> FeedFaults::forRealtimeOpen(QByteArrayView dataspec, QByteArrayView key) const
{
    for (const Fault &f : m_faults) {
        if (f.operation == "NVRTOpen" && matches(f.dataspec, dataspec) && matches(f.key, key))
            return f.code;
    }
    return std::nullopt;
}

std::optional<std::pair<int, int>> FeedFaults::forStatus() const
{
    for (const Fault &f : m_faults) {
        if (f.operation == "NVStatus")
            return std::pair{f.n, f.code};
    }
    return std::nullopt;
}

std::optional<int> FeedFaults::forRead(QByteArrayView dataspec, QByteArrayView key, int n) const
{
    for (const Fault &f : m_faults) {
        // The key must match exactly unless the entry's key is "*"; an empty key, as stored data
        // passes, only matches "*".
        if (f.operation == "NVRead" && f.n == n && matches(f.dataspec, dataspec)
            && (f.key == "*" || (!key.isEmpty() && QByteArrayView(f.key) == key)))
            return f.code;
    }
    return std::nullopt;
}

} // namespace quorvex
