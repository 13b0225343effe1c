#include "store/heldfiles.h"

#include "store/linefile.h"
#include "store/storeerror.h"

namespace quorvex {

namespace {

constexpr int kRunnerSlots = 216;
// What a batch holds in memory at most before it saves early.
constexpr qint64 kMaxHeldBytes = 64ll * 1024 * 1024;

} // namespace

HeldFiles::File &HeldFiles::hold(const QString &path, Layout layout, int lineLength)
{
    const auto it = m_files.find(path);
    if (it != m_files.end())
        return it->second;
    File &file = m_files[path];
    file.layout = layout;
    file.lineLength = lineLength;
    try {
        load(path, file);
    } catch (...) {
        m_files.erase(path);
        throw;
    }
    return file;
}

// Runner slots are addressed by record number, as the readers seek them: a
// file of exactly 216 records keeps every slot in place and empties a damaged
// one; any other file is read line by line.
void HeldFiles::load(const QString &path, File &file)
{
    const std::optional<lines::Contents> contents = lines::read(path);
    file.stamp = contents ? contents->stamp : safefile::FileStamp{};
    file.onDisk = contents ? contents->bytes : QByteArray();
    file.present = contents.has_value();
    file.lines.clear();
    file.damage = {};
    if (!contents)
        return;
    const QByteArray &bytes = contents->bytes;
    const int recordSize = file.lineLength + 2;
    if (file.layout == Layout::RunnerSlots && bytes.size() == qint64(kRunnerSlots) * recordSize) {
        // A slot that ends with CR LF is kept as it is; one that does not is
        // emptied, its bytes kept in the quarantine file.
        file.lines.reserve(kRunnerSlots);
        for (int n = 0; n < kRunnerSlots; ++n) {
            const QByteArrayView record = QByteArrayView(bytes).sliced(qsizetype(n) * recordSize, recordSize);
            if (record.endsWith("\r\n")) {
                file.lines.append(record.first(file.lineLength).toByteArray());
            } else {
                file.lines.append(QByteArray(file.lineLength, ' '));
                file.damage.bytes.append(record);
                ++file.damage.lines;
            }
        }
        return;
    }
    file.lines = lines::parse(bytes, file.lineLength, &file.damage.lines, &file.damage.bytes);
}

bool HeldFiles::edit(File &file, Edit change)
{
    const bool wasPresent = file.present;
    const QList<QByteArray> before = file.lines;   // shared, not copied
    change(file);
    file.edits.push_back(std::move(change));
    return file.present != wasPresent || file.lines != before;
}

bool HeldFiles::saveDue() const
{
    if (m_batchDepth == 0)
        return true;
    // A long batch (an import of many days) does not hold every file of
    // every day: past a limit, what it holds is saved and let go.
    qint64 held = 0;
    for (const auto &[path, file] : m_files)
        held += qint64(file.lines.size()) * (file.lineLength + 2);
    return held > kMaxHeldBytes;
}

std::optional<StoreError> HeldFiles::save()
{
    std::optional<StoreError> first;
    std::map<QString, File> held;
    held.swap(m_files);
    for (auto &[path, file] : held) {
        try {
            // Another writer (the desktop's fetch timers run inside an
            // import) replaced or extended the file since it was loaded: its
            // lines come first and this batch's records go over them.
            if (safefile::stampOf(path) != file.stamp) {
                load(path, file);
                for (const auto &change : file.edits)
                    change(file);
            }
            if (!file.present)
                continue;
            const QByteArray bytes = lines::joined(file.lines);
            if (file.stamp.exists && bytes == file.onDisk)
                continue;
            m_log.quarantine(path, file.damage);
            file.damage = {};
            lines::replace(path, bytes);
            m_log.wrote(bytes.size());
        } catch (const StoreError &e) {
            if (!first)
                first = e;
            else
                m_log.warn(e.message(), path);
        }
    }
    return first;
}

} // namespace quorvex
