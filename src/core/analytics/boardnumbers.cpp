#include "analytics/boardnumbers.h"

#include "analytics/gaptable.h"
#include "analytics/timedifference.h"
#include "analytics/winplacedivergence.h"
#include "vocabulary/record.h"
#include "vocabulary/recordlayout.h"

#include <cmath>

namespace quorvex {

namespace {

// The data rows a grid shows with something in them (an empty grid keeps
// blank rows), from row `first` on: the anomaly grids hold their heading row
// as row 0, the gap table only data rows.
int filledRows(const Table &table, qsizetype first = 1)
{
    int n = 0;
    for (qsizetype r = first; r < table.rows.size(); ++r) {
        if (!table.rows[r].isEmpty() && !table.rows[r].first().text.trimmed().isEmpty())
            ++n;
    }
    return n;
}

int minutesOf(QByteArrayView hhmm)
{
    return fieldInt(hhmm, timetext::kHour) * 60 + fieldInt(hhmm, timetext::kMinute);
}

// The last snapshot of the series announced at `hhmm`; -1 when none.
qsizetype snapshotAt(const WinPlaceSeries &series, const QByteArray &hhmm)
{
    for (qsizetype k = series.size() - 1; k >= 0; --k) {
        if (series[k].hhmm == hhmm)
            return k;
    }
    return -1;
}

} // namespace

BoardNumbers boardNumbers(const AnalysisInput &input, int windowMinutes)
{
    BoardNumbers board;
    if (input.latestTime.isEmpty())
        return board;
    board.time = input.latestTime;
    const int n = input.runners;

    for (int h = 1; h <= n; ++h) {
        const double odds = input.latest.winOdds[size_t(h - 1)];
        if (odds > 0 && (board.favourite == 0 || odds < board.favouriteOdds)) {
            board.favourite = h;
            board.favouriteOdds = odds;
        }
    }
    board.gapRows = filledRows(analytics::gapTable(input, analytics::GapSide::Win, analytics::GapMoment::Latest), 0);

    const std::optional<WinPlaceSeries> &series = input.series.read();
    const qsizetype latest = series ? snapshotAt(*series, input.latestTime) : -1;
    if (latest < 0)
        return board;

    // The searches as if the latest time were the selected one.
    AnalysisInput atLatest = input;
    atLatest.selected = input.latest;
    atLatest.selected.selectedTime = input.latestTime;
    for (size_t i = 0; i < size_t(kRunnerSlots); ++i) {
        atLatest.selectedWinPopularity[i] = series->at(latest).horses[i].winPopularity;
        atLatest.selectedPlacePopularity[i] = series->at(latest).horses[i].placePopularity;
    }
    const TimeDifferenceResult timeDifference = searchTimeDifference(atLatest, input.thresholds);
    board.timeDifferenceRows = {filledRows(timeDifference.winRate), filledRows(timeDifference.placeRate),
                                filledRows(timeDifference.winRank), filledRows(timeDifference.placeRank)};
    const WinPlaceResult winPlace = searchWinPlace(atLatest, input.thresholds);
    board.winPlaceRows = {filledRows(winPlace.divergence), filledRows(winPlace.rankGap)};

    // The snapshot the mover is measured from: the last one at or before
    // the window's start, in file order before the latest.
    const int from = minutesOf(input.latestTime) - windowMinutes;
    qsizetype earlier = -1;
    for (qsizetype k = 0; k < latest; ++k) {
        if (minutesOf(series->at(k).hhmm) <= from)
            earlier = k;
    }
    if (earlier < 0)
        return board;
    double biggest = 0;
    for (int h = 1; h <= n; ++h) {
        const double now = series->at(latest).horses[size_t(h - 1)].winOdds;
        const double then = series->at(earlier).horses[size_t(h - 1)].winOdds;
        if (!(now > 0) || !(then > 0))
            continue;
        const double change = winShare(now) - winShare(then);
        if (std::abs(change) > biggest) {
            board.mover = h;
            board.moverChange = change;
            biggest = std::abs(change);
        }
    }
    return board;
}

} // namespace quorvex
