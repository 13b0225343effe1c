#include "store/recordstore.h"

#include "store/linefile.h"
#include "store/recordfile.h"
#include "store/storeerror.h"
#include "vocabulary/record.h"
#include "vocabulary/texthelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quorvex {

namespace {

constexpr int kRunnerSlots = 216;
constexpr int kRacesPerRunnerFile = 12;
constexpr int kRunnersPerRace = 18;
constexpr int kMaxChangeNotices = 36;
constexpr int kPostTimePosition = 874;

// A record field for a message, printable ASCII only.
QString kindText(QByteArrayView kind)
{
    QString text;
    for (char c : kind)
        text += (c >= 0x20 && c < 0x7F) ? QChar::fromLatin1(c) : QChar(u'?');
    return text;
}

// The record as a stored line, after checking that it is of the expected kind
// and length and holds no line break that would split it on disk.
QByteArray checkedLine(QByteArrayView record, QByteArrayView kind)
{
    const QByteArrayView line = withoutLineEnd(record);
    const QByteArrayView actualKind = field(line, 1, 2);
    if (actualKind != kind)
        throw StoreError::refused(QStringLiteral("レコード種別が不正です（%1 のはずが %2）")
                                      .arg(kindText(kind), kindText(actualKind)));
    const int lineLength = recordSizeOf(kind) - 2;
    if (line.size() != lineLength)
        throw StoreError::refused(QStringLiteral("%1 レコードの長さが不正です（%2 バイトのはずが %3 バイト）")
                                      .arg(kindText(kind))
                                      .arg(lineLength)
                                      .arg(line.size()));
    const qsizetype lineBreak = std::max(line.indexOf('\r'), line.indexOf('\n'));
    if (lineBreak >= 0)
        throw StoreError::refused(QStringLiteral("%1 レコードに改行が含まれています").arg(kindText(kind)), {},
                                  lineBreak);
    return line.toByteArray();
}

// Positions 12-27, checked before any path is built from them.
QByteArrayView raceKeyOf(QByteArrayView line)
{
    const QByteArrayView key = field(line, 12, 16);
    if (!DataFolder::isAlphanumeric(key, 16))
        throw StoreError::refused(QStringLiteral("%1 レコードのレースキーが不正です（「%2」）")
                                      .arg(kindText(field(line, 1, 2)), kindText(key)));
    return key;
}

QString dayNameOf(QByteArrayView line) { return DataFolder::dayName(field(raceKeyOf(line), 1, 8)); }

int raceNumberOf(QByteArrayView line) { return fieldInt(line, 26, 2); }

void replaceOrAppend(QList<QByteArray> &lines, const QByteArray &line)
{
    const QByteArrayView key = field(line, 12, 16);
    for (QByteArray &existing : lines) {
        if (field(existing, 12, 16) == key) {
            existing = line;
            return;
        }
    }
    lines.append(line);
}

void removeBlankFirstLine(QList<QByteArray> &lines)
{
    if (!lines.isEmpty() && isBlank(lines.first()))
        lines.removeFirst();
}

int minutesOf(QByteArrayView hhmm) { return fieldInt(hhmm, 1, 2) * 60 + fieldInt(hhmm, 3, 2); }

// A time field that the readers of the stored record could not use is refused
// before anything is written.
void checkTime(QByteArrayView line, int position, int width, bool blankAllowed, const QString &what)
{
    const QByteArrayView text = field(line, position, width);
    if (blankAllowed && isBlank(text))
        return;
    const bool valid = width == 4 ? isClockTime(text) : isAnnouncementTime(text);
    if (!valid)
        throw StoreError::refused(QStringLiteral("%1 レコードの%2が不正です（「%3」）")
                                      .arg(kindText(field(line, 1, 2)), what, kindText(text)),
                                  {}, position - 1);
}

const QString kPostTimeText = QStringLiteral("発走時刻");
const QString kAnnouncedText = QStringLiteral("発表時刻");

// The announcement hhmm of every stored snapshot, in file order, read through
// the record headers without loading the records; nullopt when the file is
// not a whole number of well-formed records of the kind (it is then loaded,
// and rewritten whole when a line is added).
std::optional<QList<QByteArray>> storedTimes(const QString &path, QByteArrayView kind)
{
    const int recordSize = recordSizeOf(kind);
    std::optional<RecordFile> file = RecordFile::open(path, recordSize);
    if (!file || QFileInfo(path).size() != qint64(file->count()) * recordSize)
        return std::nullopt;
    QList<QByteArray> times;
    times.reserve(file->count());
    for (int n = 0; n < file->count(); ++n) {
        const QByteArray header = file->recordBytes(n, 1, 35);
        if (field(header, 1, 2) != kind || !isAnnouncementTime(field(header, 28, 8))
            || file->recordBytes(n, recordSize - 1, 2) != "\r\n")
            return std::nullopt;
        times.append(field(header, 32, 4).toByteArray());
    }
    return times;
}

bool isOddsKind(QByteArrayView kind)
{
    return kind.size() == 2 && kind[0] == 'O'
           && ((kind[1] >= '1' && kind[1] <= '6') || kind[1] == 'A');
}

// Lines of a text file as a line-based editor counts them: a final line end
// does not start another line.
QList<QByteArray> textLines(const QByteArray &bytes)
{
    QList<QByteArray> result = bytes.split('\n');
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    for (QByteArray &line : result) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return result;
}

QByteArray changeThreshold(const QString &path)
{
    if (!QFile::exists(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("ファイルを読み込めません（%1）").arg(file.errorString()),
                         path);
    const QList<QByteArray> lines = textLines(file.readAll());
    return lines.size() == 5 ? lines[3] : QByteArray();
}

} // namespace

RecordStore::RecordStore(DataFolder folder) : m_folder(std::move(folder)) {}

QStringList RecordStore::takeWarnings()
{
    return std::exchange(m_warnings, {});
}

void RecordStore::warn(const QString &text, const QString &file)
{
    const QString entry = text + QStringLiteral(": ") + file;
    if (m_warned.contains(entry))
        return;
    m_warned.insert(entry);
    m_warnings.append(entry);
}

// Runner slots are addressed by record number, as the readers seek them: a
// file of exactly 216 records keeps every slot in place and empties a damaged
// one; any other file is read line by line.
std::optional<QList<QByteArray>> RecordStore::loadSlots(const QString &path, int lineLength)
{
    const int recordSize = lineLength + 2;
    if (!QFile::exists(path) || QFileInfo(path).size() != qint64(kRunnerSlots) * recordSize)
        return loadLines(path, lineLength);
    const std::optional<RecordFile> file = RecordFile::open(path, recordSize);
    QList<QByteArray> slots;
    int damaged = 0;
    for (const QByteArray &record : file->readAll()) {
        const QByteArrayView line = QByteArrayView(record).first(lineLength);
        if (record.endsWith("\r\n") && !line.contains('\r') && !line.contains('\n')) {
            slots.append(line.toByteArray());
        } else {
            slots.append(QByteArray(lineLength, ' '));
            ++damaged;
        }
    }
    if (damaged > 0)
        warn(QStringLiteral("壊れた行 %1 行を空き枠にしました").arg(damaged), path);
    return slots;
}

std::optional<QList<QByteArray>> RecordStore::loadLines(const QString &path, int lineLength)
{
    int dropped = 0;
    std::optional<QList<QByteArray>> lines = lines::load(path, lineLength, &dropped);
    if (dropped > 0)
        warn(QStringLiteral("壊れた行 %1 行を読み飛ばしました").arg(dropped), path);
    return lines;
}

bool RecordStore::storeRace(QByteArrayView record, bool createIfMissing)
{
    QByteArray line = checkedLine(record, "RA");
    if (raceNumberOf(line) < 1)
        return false;
    checkTime(line, kPostTimePosition, 4, true, kPostTimeText);
    const QString path = m_folder.raceDayFile(dayNameOf(line));
    line = OverwriteAt(line, "000000000", 3);

    std::optional<QList<QByteArray>> lines = loadLines(path, line.size());
    if (!lines) {
        if (!createIfMissing)
            return false;
        lines.emplace();
    }
    replaceOrAppend(*lines, line);
    lines::sort(*lines);
    removeBlankFirstLine(*lines);
    lines::save(path, *lines);
    return true;
}

bool RecordStore::storeRunner(QByteArrayView record, bool createIfMissing)
{
    const QByteArray line = checkedLine(record, "SE");
    const int race = raceNumberOf(line);
    if (race < 1)
        return false;
    const QString path = m_folder.runnerFile(dayNameOf(line), field(line, 20, 2));
    const int horse = fieldInt(line, 29, 2);
    if (race > kRacesPerRunnerFile || horse < 1 || horse > kRunnersPerRace)
        throw StoreError::refused(QStringLiteral("出走馬の枠がありません（%1レース %2番）").arg(race).arg(horse),
                                  path);

    std::optional<QList<QByteArray>> lines = loadSlots(path, line.size());
    if (!lines) {
        if (!createIfMissing)
            return false;
        lines.emplace();
    }
    // A file cut short (an interrupted write elsewhere) gets its missing slots
    // back as empty ones, so every slot keeps its line number.
    while (lines->size() < kRunnerSlots)
        lines->append(QByteArray(line.size(), ' '));
    (*lines)[(race - 1) * kRunnersPerRace + (horse - 1)] = line;
    lines::save(path, *lines);
    return true;
}

bool RecordStore::storePayout(QByteArrayView record)
{
    const QByteArray line = checkedLine(record, "HR");
    if (raceNumberOf(line) < 1)
        return false;
    const QString path = m_folder.payoutFile(dayNameOf(line));
    QList<QByteArray> lines = loadLines(path, line.size()).value_or(QList<QByteArray>());
    replaceOrAppend(lines, line);
    lines::sort(lines);
    lines::save(path, lines);
    return true;
}

SnapshotResult RecordStore::storeOddsSnapshot(QByteArrayView record, const SnapshotAdmission &in)
{
    const QByteArrayView kind = field(withoutLineEnd(record), 1, 2);
    if (!isOddsKind(kind))
        throw StoreError::refused(QStringLiteral("オッズレコードではありません（%1）").arg(kindText(kind)));
    QByteArray line = checkedLine(record, kind);

    SnapshotResult result;
    if (line[2] == '0' || line[2] == '9') {
        result.outcome = SnapshotOutcome::SkippedDataKind;
        return result;
    }
    if (raceNumberOf(line) < 1) {
        result.outcome = SnapshotOutcome::SkippedRaceNumber;
        return result;
    }
    if (field(line, 12, 8) != QByteArrayView(in.loadedRaceDay)) {
        result.outcome = SnapshotOutcome::SkippedOtherDay;
        return result;
    }
    if (kind == "O6" && in.skipTrifecta) {
        result.outcome = SnapshotOutcome::SkippedTrifecta;
        return result;
    }

    checkTime(line, 28, 8, false, kAnnouncedText);
    if (in.unreadableBody) {
        const QString reason = in.unreadableBody(line);
        if (!reason.isEmpty())
            throw StoreError::refused(reason);
    }
    line[2] = '0';
    const QByteArrayView raceKey = raceKeyOf(line);
    const QByteArrayView day = field(raceKey, 1, 8);
    const QString folder = m_folder.raceDayFolder(day);
    if (!QDir().mkpath(folder))
        throw StoreError(QStringLiteral("フォルダを作成できません"), folder);
    result.file = m_folder.oddsFile(day, field(raceKey, 9, 8), kind);

    const QByteArrayView hhmm = field(line, 32, 4);
    result.minutesToPost = MinutesBetween(in.postTime, hhmm);

    if (!QFile::exists(result.file)) {
        lines::save(result.file, {line});
        result.outcome = SnapshotOutcome::Created;
        return result;
    }
    // The announcement times of a well-formed file are read from the record
    // headers; a file with a torn or damaged part is loaded whole (its damaged
    // lines dropped) and rewritten whole below.
    std::optional<QList<QByteArray>> all;
    std::optional<QList<QByteArray>> times = storedTimes(result.file, kind);
    if (!times) {
        all = loadLines(result.file, line.size());
        times.emplace();
        for (const QByteArray &stored : std::as_const(*all))
            times->append(field(stored, 32, 4).toByteArray());
    }
    if (times->isEmpty()) {
        lines::save(result.file, {line});
        result.outcome = SnapshotOutcome::Created;
        return result;
    }

    // Every stored minute counts, not only the newest: a collector restarted
    // with an earlier clock, or an announcement rewound, stores nothing twice.
    result.minutesSinceLast = minutesOf(hhmm) - minutesOf(times->last());
    if (times->contains(hhmm.toByteArray())) {
        result.outcome = SnapshotOutcome::SkippedSameMinute;
        return result;
    }
    if (result.minutesSinceLast < in.spacingS && result.minutesToPost >= in.prePostT) {
        result.outcome = SnapshotOutcome::SkippedTooSoon;
        return result;
    }

    // Adding a line that sorts last to a sorted file is the same as adding and
    // sorting, at the cost of one line instead of the whole file.
    std::optional<QByteArray> last;
    if (!all)
        last = lines::lastRecordLine(result.file, line.size() + 2);
    if (last && !lines::less(line, *last)) {
        lines::append(result.file, line);
    } else {
        if (!all)
            all = loadLines(result.file, line.size());
        all->append(line);
        lines::sort(*all);
        lines::save(result.file, *all);
    }
    result.outcome = SnapshotOutcome::Stored;
    return result;
}

void RecordStore::storeChange(QByteArrayView record)
{
    const QByteArray line = checkedLine(record, "TC");
    checkTime(line, 28, 8, false, kAnnouncedText);
    checkTime(line, 36, 4, true, kPostTimeText);
    const QString path = m_folder.changeFile(dayNameOf(line));
    QList<QByteArray> lines = loadLines(path, line.size()).value_or(QList<QByteArray>());

    const QByteArrayView key = field(line, 12, 16);
    auto same = std::find_if(lines.begin(), lines.end(),
                             [&](const QByteArray &l) { return field(l, 12, 16) == key; });
    if (same != lines.end()) {
        *same = line;
    } else {
        auto after = std::find_if(lines.begin(), lines.end(),
                                  [&](const QByteArray &l) { return lines::less(line, l); });
        lines.insert(after, line);
    }
    removeBlankFirstLine(lines);
    lines::save(path, lines);
}

std::vector<PostTimeChange> RecordStore::applyChanges(const QString &dayName)
{
    const QByteArray threshold = changeThreshold(m_folder.thresholdFile(dayName));
    const std::optional<RecordFile> notices =
        RecordFile::open(m_folder.changeFile(dayName), recordSizeOf("TC"));
    if (!notices)
        return {};
    const QString raceDayPath = m_folder.raceDayFile(dayName);
    std::optional<QList<QByteArray>> raceLines = loadLines(raceDayPath, recordSizeOf("RA") - 2);
    if (!raceLines)
        return {};

    std::vector<PostTimeChange> changes;
    const int count = std::min(notices->count(), kMaxChangeNotices);
    for (int n = 0; n < count; ++n) {
        const QByteArray notice = notices->record(n);
        if (!(field(notice, 28, 8) > QByteArrayView(threshold)))
            continue;
        const QByteArrayView venue = field(notice, 20, 2);
        const QByteArrayView race = field(notice, 26, 2);
        const QByteArray postTime = field(notice, 36, 4).toByteArray();
        if (!isBlank(postTime) && !isClockTime(postTime)) {
            warn(QStringLiteral("発走時刻が不正な変更情報を適用しません（「%1」）").arg(kindText(postTime)),
                 notices->path());
            continue;
        }
        for (int i = 0; i < raceLines->size(); ++i) {
            QByteArray &line = (*raceLines)[i];
            if (field(line, 20, 2) == venue && field(line, 26, 2) == race) {
                line = OverwriteAt(line, postTime, kPostTimePosition);
                changes.push_back({i, postTime, field(line, 12, 16).toByteArray()});
            }
        }
    }
    lines::save(raceDayPath, *raceLines);
    return changes;
}

} // namespace quorvex
