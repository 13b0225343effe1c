#include "store/recordstore.h"

#include "store/linefile.h"
#include "store/recordfile.h"
#include "store/storeerror.h"
#include "vocabulary/record.h"
#include "vocabulary/recordlayout.h"
#include "vocabulary/texthelpers.h"

#include <QDir>
#include <QFile>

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
    const QByteArrayView actualKind = field(line, rec::kKind);
    if (actualKind != kind)
        throw StoreError(QStringLiteral("レコード種別が不正です（%1 のはずが %2）")
                             .arg(kindText(kind), kindText(actualKind)));
    const int lineLength = recordSizeOf(kind) - 2;
    if (line.size() != lineLength)
        throw StoreError(QStringLiteral("%1 レコードの長さが不正です（%2 バイトのはずが %3 バイト）")
                             .arg(kindText(kind))
                             .arg(lineLength)
                             .arg(line.size()));
    const qsizetype lineBreak = std::max(line.indexOf('\r'), line.indexOf('\n'));
    if (lineBreak >= 0)
        throw StoreError(QStringLiteral("%1 レコードに改行が含まれています").arg(kindText(kind)),
                         {}, -1, lineBreak);
    return line.toByteArray();
}

// Positions 12-27, checked before any path is built from them.
QByteArrayView checkedRaceKeyOf(QByteArrayView line)
{
    const QByteArrayView key = field(line, rec::kRaceKey);
    if (!DataFolder::isAlphanumeric(key, 16))
        throw StoreError(QStringLiteral("%1 レコードのレースキーが不正です")
                             .arg(kindText(field(line, rec::kKind))));
    return key;
}

QString dayNameOf(QByteArrayView line) { return DataFolder::dayName(field(checkedRaceKeyOf(line), racekey::kDate)); }

int raceNumberOf(QByteArrayView line) { return fieldInt(line, rec::kRaceNumber); }

void replaceOrAppend(QList<QByteArray> &lines, const QByteArray &line)
{
    const QByteArrayView key = field(line, rec::kRaceKey);
    for (QByteArray &existing : lines) {
        if (field(existing, rec::kRaceKey) == key) {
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

int minutesOf(QByteArrayView hhmm) { return fieldInt(hhmm, timetext::kHour) * 60 + fieldInt(hhmm, timetext::kMinute); }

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

bool RecordStore::storeRace(QByteArrayView record, bool createIfMissing)
{
    QByteArray line = checkedLine(record, "RA");
    if (raceNumberOf(line) < 1)
        return false;
    const QString path = m_folder.raceDayFile(dayNameOf(line));
    line = OverwriteAt(line, "000000000", 3);

    std::optional<QList<QByteArray>> lines = lines::load(path, line.size());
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
    const QString path = m_folder.runnerFile(dayNameOf(line), field(line, rec::kVenue));
    const int horse = fieldInt(line, se::kHorse);
    if (race > kRacesPerRunnerFile || horse < 1 || horse > kRunnersPerRace)
        throw StoreError(QStringLiteral("出走馬の枠がありません（%1レース %2番）").arg(race).arg(horse),
                         path);

    std::optional<QList<QByteArray>> lines = lines::load(path, line.size());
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
    QList<QByteArray> lines = lines::load(path, line.size()).value_or(QList<QByteArray>());
    replaceOrAppend(lines, line);
    lines::sort(lines);
    lines::save(path, lines);
    return true;
}

SnapshotResult RecordStore::storeOddsSnapshot(QByteArrayView record, const SnapshotAdmission &in)
{
    const QByteArrayView kind = field(withoutLineEnd(record), rec::kKind);
    if (!isOddsKind(kind))
        throw StoreError(QStringLiteral("オッズレコードではありません（%1）").arg(kindText(kind)));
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
    if (field(line, rec::kDate) != QByteArrayView(in.loadedRaceDay)) {
        result.outcome = SnapshotOutcome::SkippedOtherDay;
        return result;
    }
    if (kind == "O6" && in.skipTrifecta) {
        result.outcome = SnapshotOutcome::SkippedTrifecta;
        return result;
    }

    line[2] = '0';
    const QByteArrayView raceKey = checkedRaceKeyOf(line);
    const QByteArrayView day = field(raceKey, racekey::kDate);
    const QString folder = m_folder.raceDayFolder(day);
    if (!QDir().mkpath(folder))
        throw StoreError(QStringLiteral("フォルダを作成できません"), folder);
    result.file = m_folder.oddsFile(day, field(raceKey, racekey::kRaceOfDay), kind);

    const QByteArrayView hhmm = field(line, odds::kAnnouncedTime);
    result.minutesToPost = MinutesBetween(in.postTime, hhmm);

    if (!QFile::exists(result.file)) {
        lines::save(result.file, {line});
        result.outcome = SnapshotOutcome::Created;
        return result;
    }
    // The newest line is usually found with one seek; only a file with a torn
    // or irregular tail is loaded whole here (and rewritten whole below).
    std::optional<QList<QByteArray>> all;
    std::optional<QByteArray> last = lines::lastRecordLine(result.file, line.size() + 2);
    if (!last) {
        all = lines::load(result.file, line.size());
        if (all->isEmpty()) {
            lines::save(result.file, {line});
            result.outcome = SnapshotOutcome::Created;
            return result;
        }
        last = all->last();
    }

    result.minutesSinceLast = minutesOf(hhmm) - minutesOf(field(*last, odds::kAnnouncedTime));
    if (result.minutesSinceLast == 0) {
        result.outcome = SnapshotOutcome::SkippedSameMinute;
        return result;
    }
    if (result.minutesSinceLast < in.spacingS && result.minutesToPost >= in.prePostT) {
        result.outcome = SnapshotOutcome::SkippedTooSoon;
        return result;
    }

    // Adding a line that sorts last to a sorted file is the same as adding and
    // sorting, at the cost of one line instead of the whole file.
    if (!all && !lines::less(line, *last)) {
        lines::append(result.file, line);
    } else {
        if (!all)
            all = lines::load(result.file, line.size());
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
    const QString path = m_folder.changeFile(dayNameOf(line));
    QList<QByteArray> lines = lines::load(path, line.size()).value_or(QList<QByteArray>());

    const QByteArrayView key = field(line, rec::kRaceKey);
    auto same = std::find_if(lines.begin(), lines.end(),
                             [&](const QByteArray &l) { return field(l, rec::kRaceKey) == key; });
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
    std::optional<QList<QByteArray>> raceLines = lines::load(raceDayPath, recordSizeOf("RA") - 2);
    if (!raceLines)
        return {};

    std::vector<PostTimeChange> changes;
    const int count = std::min(notices->count(), kMaxChangeNotices);
    for (int n = 0; n < count; ++n) {
        const QByteArray notice = notices->record(n);
        if (!(field(notice, tc::kAnnounced) > QByteArrayView(threshold)))
            continue;
        const QByteArrayView venue = field(notice, rec::kVenue);
        const QByteArrayView race = field(notice, rec::kRaceNumber);
        const QByteArray postTime = field(notice, tc::kNewPostTime).toByteArray();
        for (int i = 0; i < raceLines->size(); ++i) {
            QByteArray &line = (*raceLines)[i];
            if (field(line, rec::kVenue) == venue && field(line, rec::kRaceNumber) == race) {
                line = OverwriteAt(line, postTime, kPostTimePosition);
                changes.push_back({i, postTime});
            }
        }
    }
    lines::save(raceDayPath, *raceLines);
    return changes;
}

} // namespace quorvex
