#pragma once

#include "shell/safefile.h"
#include "store/storelog.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace quorvex {

class StoreError;

// The race-day, runner, payout and change files that the store's operations
// edit in memory. An operation holds a file (loaded once), changes its lines
// and the file is saved when the operation ends, or, inside a batch, when
// the outermost batch ends; only a file whose bytes changed is written, each
// atomically. A file that another writer changed meanwhile is loaded again
// at the save and the held edits are applied to it afresh, in their order,
// so that neither side's records are lost.
class HeldFiles final
{
public:
    enum class Layout { Lines, RunnerSlots };
    // A record file held in memory.
    struct File
    {
        Layout layout = Layout::Lines;
        int lineLength = 0;
        safefile::FileStamp stamp;
        QByteArray onDisk;       // the bytes loaded; an equal save is skipped
        bool present = false;    // loaded, or started by an operation
        QList<QByteArray> lines;
        Damage damage;           // what the save moves to the quarantine file
        // The edits made to it, in order, to apply again over another
        // writer's newer file.
        std::vector<std::function<void(File &)>> edits;
    };
    using Edit = std::function<void(File &)>;

    explicit HeldFiles(StoreLog &log) : m_log(log) {}
    Q_DISABLE_COPY_MOVE(HeldFiles)

    // The file at `path`, loaded when it is not held yet (StoreError when it
    // cannot be read).
    File &hold(const QString &path, Layout layout, int lineLength);
    // Lets a held file go without saving it.
    void release(const QString &path) { m_files.erase(path); }
    bool empty() const { return m_files.empty(); }

    // Applies an operation's change; returns whether the file's lines (or
    // its presence) changed.
    bool edit(File &file, Edit change);
    // Whether what is held should be saved now: outside a batch always; in a
    // batch once it holds more than it may keep in memory.
    bool saveDue() const;

    // Batches nest; begin() and end() say whether it is the outermost one.
    bool begin() { return m_batchDepth++ == 0; }
    bool end() { return m_batchDepth == 0 || --m_batchDepth == 0; }
    bool inBatch() const { return m_batchDepth > 0; }

    // Saves every changed file and lets them go. Every file is tried; the
    // error of the first that could not be saved is returned (the others go
    // to the log's warnings), and the files not saved keep their old content.
    std::optional<StoreError> save();

private:
    void load(const QString &path, File &file);

    StoreLog &m_log;
    std::map<QString, File> m_files;
    int m_batchDepth = 0;
};

} // namespace quorvex
