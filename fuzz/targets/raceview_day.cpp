// The race view's record readers over a stored day of damaged files: loading
// the day, selecting every race, choosing every snapshot time, the results
// and the time-series recomputation either work or end in the error that
// names the file and record, never in a crash.

#include "fuzztarget.h"

#include "raceview/raceview.h"
#include "shell/clock.h"
#include "store/datafolder.h"
#include "store/storeerror.h"
#include "timeseries/timeseries.h"

using namespace quorvex;
using namespace quorvex::fuzz;

namespace {

// The input's parts, in this order: race-day file, runner file, payout file,
// the odds files O1..O6, OA of the first race of the race-day file (an empty
// part is a missing file). The venue and race come from the first record
// when they can name a file.
QString partPath(const DataFolder &folder, int part, const QByteArray &raceDay)
{
    const QString day = DataFolder::dayName("20150605");
    static const char *const odds[] = {"O1", "O2", "O3", "O4", "O5", "O6", "OA"};
    QByteArray shortKey = raceDay.mid(19, 8);
    if (!DataFolder::isAlphanumeric(shortKey, 8))
        shortKey = "44010101";
    switch (part) {
    case 0: return folder.raceDayFile(day);
    case 1: return folder.runnerFile(day, shortKey.left(2));
    case 2: return folder.payoutFile(day);
    default: return folder.oddsFile("20150605", shortKey, odds[part - 3]);
    }
}

} // namespace

QUORVEX_FUZZ_TARGET(raceview_day)
{
    const QList<QByteArray> parts = splitParts(bytes(data, size), 10);
    const Scratch &scratch = Scratch::instance();
    scratch.clear();
    const DataFolder folder(scratch.path());
    folder.ensureFolders();
    for (int i = 0; i < parts.size(); ++i) {
        if (!parts[i].isEmpty())
            scratch.write(partPath(folder, i, parts[0]).mid(scratch.path().size() + 1), parts[i]);
    }

    FixedClock clock(QDateTime(QDate(2015, 6, 5), QTime(16, 0)));
    RaceView view(scratch.path(), clock);
    require(view.BuildDayList().size() <= 1, "one day listed at most");
    try {
        view.LoadDay(DataFolder::dayName("20150605"));
    } catch (const OddsLoadError &) {
        // Race 0's odds could not be read: the race list still stands.
    }
    require(view.racesLoaded() >= 0 && view.racesLoaded() <= 96, "races loaded");
    for (int race = 0; race < view.racesLoaded() && race < 2; ++race) {
        try {
            view.SelectRace(race);
            const int items = int(view.snapshotList().size());
            for (int item = 0; item < items && item < 3; ++item)
                view.ApplySelectedTime(item);
            (void)view.shownResults();
        } catch (const OddsLoadError &) {
            continue;
        }
        if (race > 0)
            continue;
        try {
            TimeSeries series;
            (void)series.compute(timeSeriesInput(view, race));
        } catch (const StoreError &) {
        } catch (const OddsLoadError &) {
        }
    }
    view.reloadResults();
    return 0;
}
