#pragma once

// Writes simulated race days as a feed folder: stored-data files under
// setup/ and announced records under realtime/<yyyymmdd>/, the layout the
// feed service serves.

#include "plan.h"

#include <QString>

#include <stdexcept>
#include <vector>

namespace quorvex::sim {

class FeedError final : public std::runtime_error
{
public:
    explicit FeedError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

struct VenueSummary {
    QDate day;
    QByteArray venue;
    int races = 0;
    int runners = 0;
    int firstPost = 0;      // minutes of day
    int lastPost = 0;
    int snapshots = 0;      // odds snapshots (all kinds of one race and minute count once)
    int changes = 0;        // post-time changes
    qint64 bytes = 0;       // realtime odds bytes of the venue
};

struct FeedSummary {
    std::vector<VenueSummary> venues;
    int files = 0;
    qint64 bytes = 0;
};

// Writes every day of `options` into `folder`. Files the simulator wrote for
// the same day before are replaced when `replace` is set; otherwise a day that
// already has files is refused, so two runs never mix. Throws FeedError.
FeedSummary writeFeed(const SimOptions &options, const QString &folder, bool replace);

// The venue's name for the terminal: "大井", "名古屋", "帯広ば".
QString venueName(const QByteArray &code);

// One line per venue and a total, for the terminal.
QStringList describe(const FeedSummary &summary, const QString &folder);

} // namespace quorvex::sim
