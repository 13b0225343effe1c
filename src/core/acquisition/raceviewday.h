#pragma once

#include "acquisition/acquisitionhost.h"

#include <functional>

namespace quorvex {

class RaceView;

// The loaded race day of a race view, as the fetches and the scheduler see it.
// `busy` tells whether the time-series view is computing (none: never).
class RaceViewDay final : public LoadedDay
{
public:
    explicit RaceViewDay(RaceView &view, std::function<bool()> busy = {});

    QByteArray raceDay() const override;
    QList<QByteArray> races() const override;
    int shownRace() const override;
    bool hasProvisionalCard() const override;
    bool busy() const override;
    bool resultsComplete() const override;

    void reloadLatest(int raceIndex) override;
    QString refreshShownRace() override;
    void reloadResults() override;
    void applyPostTime(int raceIndex, const QByteArray &hhmm) override;

private:
    RaceView &m_view;
    std::function<bool()> m_busy;
};

} // namespace quorvex
