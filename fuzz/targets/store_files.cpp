// The store's file loaders over damaged files (torn tails, garbage, wrong
// sizes, line ends inside records), and one store operation on top of each:
// the loaders give only lines of the kind's length (a whole record with a
// damaged byte inside is kept as it is), and after a write the file holds
// only whole records, the rest moved to its quarantine file.

#include "fuzztarget.h"

#include "store/datafolder.h"
#include "store/linefile.h"
#include "store/recordfile.h"
#include "store/recordstore.h"
#include "store/storeerror.h"
#include "support/recordbuilder.h"
#include "vocabulary/recordlayout.h"

#include <QFileInfo>

using namespace quorvex;
using namespace quorvex::fuzz;
using quorvex::testing::RecordBuilder;

namespace {

const char *const kKinds[] = {"RA", "SE", "HR", "O1", "O2", "O3", "O4", "O5", "O6", "OA", "TC"};

QString fileOf(const DataFolder &folder, const QByteArray &kind)
{
    const QString day = DataFolder::dayName("20150605");
    if (kind == "RA")
        return folder.raceDayFile(day);
    if (kind == "SE")
        return folder.runnerFile(day, "44");
    if (kind == "HR")
        return folder.payoutFile(day);
    if (kind == "TC")
        return folder.changeFile(day);
    return folder.oddsFile("20150605", "44010102", kind);
}

// The file is whole records of the kind's size, each ending CR LF.
void requireReadable(const QString &path, int recordSize, const char *when)
{
    int dropped = 0;
    const auto lines = lines::load(path, recordSize - 2, &dropped);
    require(bool(lines), when, QStringLiteral("file gone: ") + path);
    require(dropped == 0, when, QStringLiteral("damaged lines left: %1").arg(dropped));
    require(QFileInfo(path).size() % recordSize == 0, when, QStringLiteral("size not whole records"));
}

} // namespace

QUORVEX_FUZZ_TARGET(store_files)
{
    if (size < 1)
        return 0;
    const QByteArray kind = kKinds[data[0] % 11];
    const int recordSize = recordSizeOf(kind);
    const QByteArray content = bytes(data + 1, size - 1);
    const Scratch &scratch = Scratch::instance();
    scratch.clear();
    const DataFolder folder(scratch.path());
    folder.ensureFolders();
    const QString path = fileOf(folder, kind);
    scratch.write(path.mid(scratch.path().size() + 1), content);

    // The loaders.
    int dropped = 0;
    const auto loaded = lines::load(path, recordSize - 2, &dropped);
    require(bool(loaded), "load of an existing file");
    for (const QByteArray &line : *loaded)
        require(line.size() == recordSize - 2, "load gave a line of another length");
    const auto file = RecordFile::open(path, recordSize);
    require(bool(file), "open of an existing file");
    require(file->count() == content.size() / recordSize, "record count");
    const QList<QByteArray> all = file->readAll();
    require(all.size() == file->count(), "readAll count");
    for (const QByteArray &record : all)
        require(record.size() == recordSize, "record size");
    if (file->count() > 0)
        require(file->recordBytes(file->count() - 1, 1, 2).size() == 2, "recordBytes");

    // One write on top of the damaged file.
    RecordStore store(folder);
    bool written = true;
    try {
        if (kind == "RA") {
            written = store.storeRace(RecordBuilder::race().raceKey("2015060544010102").at(874, "1540")
                                          .at(882, "08").build(), true);
        } else if (kind == "SE") {
            written = store.storeRunner(RecordBuilder::runner().raceKey("2015060544010102").at(29, "03").build(),
                                        true);
        } else if (kind == "HR") {
            written = store.storePayout(RecordBuilder::payout().raceKey("2015060544010102").build());
        } else if (kind == "TC") {
            store.storeChange(RecordBuilder::change().raceKey("2015060544010102").announced("06051201")
                                  .at(36, "1545").build());
        } else {
            SnapshotAdmission admission;
            admission.loadedRaceDay = "20150605";
            admission.postTime = "1540";
            // A minute late in the day, close to the post: stored whenever it
            // is new.
            written = store.storeOddsSnapshot(RecordBuilder::odds(kind.constData()).raceKey("2015060544010102")
                                                  .announced("06051535").build(), admission)
                          .stored();
        }
    } catch (const StoreError &e) {
        // Refusing to write over a file it cannot read is allowed; a refusal
        // of a sound record is not.
        require(!e.isRefusal(), "sound record refused", e.message());
        return 0;
    }
    // A file the operation did not write is still the input as it was.
    if (!written)
        return 0;
    requireReadable(path, recordSize, "after a write");
    if (kind == "SE")
        require(QFileInfo(path).size() == 216 * recordSize, "runner file not 216 slots");
    return 0;
}
