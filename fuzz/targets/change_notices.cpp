// The change notices: a damaged change file, threshold file or race-day file
// never leaves the race-day file with a record its readers cannot read, and
// every post time written lands on a line that exists.

#include "fuzztarget.h"

#include "store/datafolder.h"
#include "store/linefile.h"
#include "store/recordstore.h"
#include "store/storeerror.h"
#include "support/recordbuilder.h"

#include <QFileInfo>

#include <map>

using namespace quorvex;
using namespace quorvex::fuzz;
using quorvex::testing::RecordBuilder;

QUORVEX_FUZZ_TARGET(change_notices)
{
    // Parts: change file, threshold file, race-day file (a sound one of two
    // races when the part is missing).
    const QList<QByteArray> parts = splitParts(bytes(data, size), 3);
    const Scratch &scratch = Scratch::instance();
    scratch.clear();
    const DataFolder folder(scratch.path());
    folder.ensureFolders();
    const QString day = DataFolder::dayName("20150605");
    const int base = scratch.path().size() + 1;
    scratch.write(folder.changeFile(day).mid(base), parts.value(0));
    if (parts.size() > 1 && !parts[1].isEmpty())
        scratch.write(folder.thresholdFile(day).mid(base), parts[1]);
    const QByteArray raceDay = parts.size() > 2
        ? parts[2]
        : RecordBuilder::race().raceKey("2015060544010101").at(874, "1500").build()
              + RecordBuilder::race().raceKey("2015060544010102").at(874, "1530").build();
    scratch.write(folder.raceDayFile(day).mid(base), raceDay);

    RecordStore store(folder);
    std::vector<PostTimeChange> changes;
    try {
        changes = store.applyChanges(day);
    } catch (const StoreError &e) {
        require(!e.isRefusal(), "applyChanges refused", e.message());
        return 0;
    }
    const auto lines = lines::load(folder.raceDayFile(day), 1270);
    require(bool(lines), "race-day file gone");
    std::map<int, QByteArray> lastWritten;
    for (const PostTimeChange &c : changes) {
        require(c.line >= 0 && c.line < lines->size(), "change on a line that does not exist");
        require(c.raceKey.size() == 16, "race key");
        lastWritten[c.line] = c.postTime;
    }
    for (const auto &[line, postTime] : lastWritten)
        require(lines->at(line).mid(873, 4) == postTime, "post time not written");
    if (!changes.empty()) {
        int dropped = 0;
        lines::load(folder.raceDayFile(day), 1270, &dropped);
        require(dropped == 0, "race-day file saved with damaged lines");
    }
    // One notice stored on top of the damaged change file.
    try {
        store.storeChange(RecordBuilder::change().raceKey("2015060544010102").announced("06051201")
                              .at(36, "1545").build());
    } catch (const StoreError &e) {
        require(!e.isRefusal(), "sound notice refused", e.message());
        return 0;
    }
    int dropped = 0;
    lines::load(folder.changeFile(day), 43, &dropped);
    require(dropped == 0, "change file saved with damaged lines");
    require(QFileInfo(folder.changeFile(day)).size() % 45 == 0, "change file not whole records");
    return 0;
}
