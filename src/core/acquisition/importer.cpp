#include "acquisition/importer.h"

#include "acquisition/nvlink.h"
#include "shell/errorlog.h"
#include "shell/tinigt.h"
#include "store/recordfile.h"
#include "store/recordstore.h"
#include "store/storeerror.h"
#include "vocabulary/bettypes.h"
#include "vocabulary/codetables.h"
#include "vocabulary/cp932.h"
#include "vocabulary/record.h"
#include "vocabulary/recordlayout.h"
#include "vocabulary/resultmessages.h"

#include <QScopeGuard>

namespace quorvex {

namespace {

constexpr int kImportReadSize = 100000;
// Records dated up to this many (as an eight-digit number) before the
// from-date are still imported.
constexpr int kDateTestSlack = 10;

const QString kLastTimeFormat = QStringLiteral("yyyy/MM/dd HH:mm:ss");

QString dayText(QByteArrayView record)
{
    return fromCp932(field(record, rec::kYear)) + QStringLiteral("年") + fromCp932(field(record, rec::kMonth))
           + QStringLiteral("月") + fromCp932(field(record, rec::kDay)) + QStringLiteral("日");
}

QString venueAndRace(QByteArrayView record)
{
    return venueText(field(record, rec::kVenue)) + fromCp932(field(record, rec::kRaceNumber));
}

bool isProvisionalOrDeleted(QByteArrayView record)
{
    const QByteArrayView dataKind = field(record, rec::kDataKind);
    return dataKind == "A" || dataKind == "B";
}

} // namespace

SetupImport::SetupImport(NvLink &link, RecordStore &store, const TIniGT &settings, CancelFlag &cancel,
                         ImportObserver &observer, Yield yield)
    : m_link(link), m_store(store), m_settings(settings), m_cancel(cancel), m_observer(observer),
      m_yield(std::move(yield)), m_cycle(link, cancel, m_yield)
{
}

SetupImport::State SetupImport::start(const QDateTime &fromTime)
{
    m_state = State::Idle;
    m_cancel.set = false;
    m_summary = {};
    m_observer.downloadBar(0, 100);
    m_observer.readBar(0, 100);

    const QString from = fromTime.toString(QStringLiteral("yyyyMMddHHmmss"));
    m_fromDate = from.left(8).toInt();

    m_observer.busy(true);
    int readCount = 0;
    int downloadCount = 0;
    m_lastFileStamp.clear();
    const int opened = m_cycle.openStored(QStringLiteral("RACE"), from, 1, readCount, downloadCount, m_lastFileStamp);
    if (opened == -1 || (opened == 0 && readCount <= 0)) {
        m_observer.beep();
        m_observer.message(QStringLiteral("最新のデータがありません。"));
        close();
        return m_state;
    }
    if (opened != 0) {
        m_summary.error = QStringLiteral("NVOpenエラー:") + nvResultMessage(QStringLiteral("NVOpen"), opened);
        m_observer.beep();
        m_observer.message(m_summary.error);
        close();
        return m_state;
    }

    m_summary.filesToRead = readCount;
    m_summary.filesToDownload = downloadCount;
    m_observer.progressText(QStringLiteral("NVOpen正常:") + nvResultMessage(QStringLiteral("NVOpen"), opened));
    m_observer.progressText(QStringLiteral("ReadCount:%1, DownloadCount:%2").arg(readCount).arg(downloadCount));
    if (downloadCount > 0) {
        m_observer.progressText(QStringLiteral("ダウンロード中・・・"));
        m_observer.downloadBar(0, downloadCount);
        m_state = State::Downloading;
        return m_state;
    }
    m_observer.downloadBar(100, 100);
    readAndClose();
    return m_state;
}

SetupImport::State SetupImport::pollDownload()
{
    if (m_state != State::Downloading)
        return m_state;
    const int done = m_link.NVStatus();
    if (done < 0) {
        m_state = State::Idle;
        m_summary.error = QStringLiteral("NVStatusエラー:") + nvResultMessage(QStringLiteral("NVStatus"), done);
        m_observer.beep();
        m_observer.message(m_summary.error);
        close();
        return m_state;
    }
    const int total = m_summary.filesToDownload;
    m_observer.progressText(QStringLiteral("ダウンロード中．．．(%1/%2)").arg(done).arg(total));
    m_observer.downloadBar(done, total);
    if (done >= total) {
        m_state = State::Idle;
        readAndClose();
    }
    return m_state;
}

void SetupImport::cancel()
{
    // A cancel during the download ends the service's read cycle, so no close
    // follows; a cancel during reading ends the loop, which then closes.
    const bool reading = m_state == State::Reading;
    m_state = reading ? State::Reading : State::Idle;
    m_cancel.raise();
    // Without a read to end, the import is over once the cancel is shown.
    const auto lower = qScopeGuard([this, reading] {
        if (!reading)
            m_cancel.set = false;
    });
    m_link.NVCancel();
    m_observer.beep();
    m_observer.message(QStringLiteral("NVCancel:キャンセルされました"));
    m_observer.progressText(QStringLiteral("NVCancel:キャンセルされました"));
    m_observer.busy(false);
}

void SetupImport::setUiProperties()
{
    const int code = m_link.NVSetUIProperties();
    if (code != 0) {
        m_observer.beep();
        m_observer.message(QStringLiteral("NVSetUIPropertiesエラー：")
                           + nvResultMessage(QStringLiteral("NVSetUIProperties"), code));
    }
}

void SetupImport::readAndClose()
{
    // Whatever ends the read (a settings file that cannot be written when
    // LastTime is saved, ...), the read cycle is closed: an open cycle would
    // refuse every later real-time fetch.
    try {
        read();
    } catch (...) {
        m_state = State::Idle;
        close();
        throw;
    }
    close();
}

void SetupImport::read()
{
    m_state = State::Reading;
    const int total = m_summary.filesToRead;
    m_observer.progressText(QStringLiteral("データ読込み中．．．(0/%1)").arg(total));
    m_observer.readBar(0, total);
    // Every file is held in memory while the records come in and saved once,
    // when the read ends however it ends.
    StoreBatch batch(m_store);
    m_cycle.read({kImportReadSize, {}, false}, [&](const ReadResult &step) {
        switch (step.answer) {
        case ReadAnswer::SkippedRecord:
            // That record is refused like a damaged one; the others are read.
            ++m_summary.refused;
            m_observer.recordText(step.message);
            logError(step.message);
            return true;
        case ReadAnswer::NextFile:
            ++m_summary.filesRead;
            m_observer.readBar(m_summary.filesRead, total);
            m_observer.progressText(QStringLiteral("データ読込み中．．．(%1/%2)").arg(m_summary.filesRead).arg(total));
            m_observer.recordText({});
            return true;
        case ReadAnswer::Failure:
            m_summary.error = QStringLiteral("JVReadエラー:") + step.message;
            m_observer.beep();
            m_observer.message(m_summary.error);
            return false;
        case ReadAnswer::End:
            if (saveRecords(batch))
                finish();
            return false;
        case ReadAnswer::Record:
            return storeRecord(step);
        case ReadAnswer::NotReady:
            break;
        }
        return true;
    });
    saveRecords(batch);
    m_state = State::Idle;
}

// The read has reached its end and every record is saved.
void SetupImport::finish()
{
    const int total = m_summary.filesToRead;
    m_summary.complete = true;
    m_observer.progressText(QStringLiteral("NVRead EndOfFile :%1").arg(0));
    m_observer.progressText(QStringLiteral("データ読込み完了(%1/%2)").arg(m_summary.filesRead).arg(total));
    m_observer.downloadBar(0, 100);
    m_observer.readBar(0, total);
    const QDateTime stamp = QDateTime::fromString(m_lastFileStamp, QStringLiteral("yyyyMMddHHmmss"));
    // After refused records the import is repeated from the same time, so
    // that nothing they stood for is skipped for good.
    if (m_summary.refused > 0) {
        m_observer.progressText(
            QStringLiteral("取り込めないレコードが %1 件ありました（エラーログ参照）").arg(m_summary.refused));
    } else if (m_lastFileStamp != QStringLiteral("00000000000000") && stamp.isValid()) {
        m_summary.lastTime = stamp.toString(kLastTimeFormat);
        m_observer.fromTimeChanged(stamp);
        m_settings.write(kJvDataGetLastTime, m_summary.lastTime);
    }
    m_observer.progressText(QStringLiteral("データ作成が完了しました。"));
}

// One record into the store. A record the store refuses is logged with its
// race and the reason, and the rest of the data goes on; a file that cannot be
// written ends the import. Returns whether the read goes on.
bool SetupImport::storeRecord(const ReadResult &step)
{
    ++m_summary.recordsRead;
    try {
        handle(step.record);
        logWarnings();
    } catch (const StoreError &e) {
        logWarnings();
        if (e.isRefusal()) {
            ++m_summary.refused;
            QString text = recordLabel(step.record) + e.message();
            if (!step.fileName.isEmpty())
                text += QStringLiteral("（ファイル %1 の %2 件目）").arg(step.fileName).arg(step.recordInFile);
            m_observer.recordText(text);
            logError(text);
            return true;
        }
        m_summary.complete = false;
        m_summary.error = e.message();
        logError(e.message());
        m_observer.failed(e.message());
        return false;
    }
    return true;
}

// Saves what the read has stored so far. A file that cannot be written ends
// the import as a failure.
bool SetupImport::saveRecords(StoreBatch &batch)
{
    try {
        batch.commit();
    } catch (const StoreError &e) {
        logWarnings();
        m_summary.complete = false;
        if (m_summary.error.isEmpty())
            m_summary.error = e.message();
        logError(e.message());
        m_observer.failed(e.message());
        return false;
    }
    logWarnings();
    return true;
}

void SetupImport::handle(const QByteArray &record)
{
    const QByteArrayView kind = field(record, rec::kKind);
    const int size = recordSizeOf(kind);
    const bool shaped = size > 0 && withoutLineEnd(record).size() == size - 2;
    if (!shaped && (kind == "RA" || kind == "SE" || kind == "HR"))
        throw StoreError::refused(QStringLiteral("%1 レコードの長さが不正です（%2 バイトのはずが %3 バイト）")
                                      .arg(QString::fromLatin1(kind))
                                      .arg(size - 2)
                                      .arg(withoutLineEnd(record).size()));
    const bool dateKept = fieldInt(record, rec::kDate) >= m_fromDate - kDateTestSlack;
    const int race = fieldInt(record, rec::kRaceNumber);
    const QByteArray raceKey = field(record, rec::kRaceKey).toByteArray();

    // The first filter a record fails, in the words of the summary.
    QString dropped;
    const auto check = [&dropped](bool passes, const char *reason) {
        if (!passes && dropped.isEmpty())
            dropped = QString::fromUtf8(reason);
    };
    if (kind != "RA" && kind != "SE" && kind != "HR") {
        check(false, "取り込まない種類のレコード");
    } else {
        check(shaped, "長さが正しくないレコード");
        if (kind != "HR")
            check(!isProvisionalOrDeleted(record), "仮・削除のデータ（データ区分 A、B）");
        check(dateKept, "取込開始日より前の日付");
        check(race >= 1, "レース番号がない");
    }

    if (dropped.isEmpty() && kind == "RA") {
        const int runners = fieldInt(record, ra::kRegistered);
        check(runners >= 1 && runners <= 18, "頭数が 1〜18 でないレース");
        if (dropped.isEmpty()) {
            m_store.storeRace(record, true);
            ++m_summary.stored[QStringLiteral("RA")];
            m_summary.races.insert(raceKey);
            m_observer.recordText(QStringLiteral("開催:") + dayText(record) + venueAndRace(record)
                                  + QStringLiteral("R"));
            return;
        }
    } else if (dropped.isEmpty() && kind == "SE") {
        const int horse = fieldInt(record, se::kHorse);
        // A horse number that is not a number is a damaged record, refused
        // by the store as that record's error; the rest of the card goes on.
        if (!isNumberText(field(record, se::kHorse)))
            m_store.storeRunner(record, true);
        // The runner file has slots for races 1 to 12 only.
        check(race <= 12, "13 レース以降の出走馬");
        check(horse >= 1 && horse <= 18, "馬番が 1〜18 でない出走馬");
        if (dropped.isEmpty()) {
            m_store.storeRunner(record, true);
            ++m_summary.stored[QStringLiteral("SE")];
            m_summary.runners.insert(raceKey + field(record, se::kHorse).toByteArray());
            m_observer.recordText(QStringLiteral("馬毎:") + venueAndRace(record) + QStringLiteral("R/")
                                  + horseGlyph(horse) + fromCp932(field(record, se::kHorseName)));
            return;
        }
    } else if (dropped.isEmpty() && kind == "HR") {
        m_store.storePayout(OverwriteAt(withoutLineEnd(record), "000000000", 3));
        ++m_summary.stored[QStringLiteral("HR")];
        m_summary.payouts.insert(raceKey);
        m_observer.recordText(QStringLiteral("払戻:") + dayText(record) + venueAndRace(record)
                              + QStringLiteral("R"));
        return;
    }
    ++m_summary.dropped;
    ++m_summary.droppedFor[dropped];
}

void SetupImport::logError(const QString &text)
{
    if (!m_log)
        return;
    try {
        m_log->writeError(ErrorLog::Kind::Error, QStringLiteral("データ取込:") + text);
    } catch (const std::exception &e) {
        m_observer.progressText(QString::fromUtf8(e.what()));
    }
}

void SetupImport::logWarnings()
{
    for (const QString &warning : m_store.takeWarnings()) {
        ++m_summary.refused;
        logError(warning);
    }
}

// "2015年06月05日大井11R: " from a delivered record, for the messages about it.
QString SetupImport::recordLabel(QByteArrayView record) const
{
    if (record.size() < 27)
        return QString();
    return dayText(record) + venueAndRace(record) + QStringLiteral("R: ");
}

void SetupImport::close()
{
    // Every import ends here, a cancelled read included: later read loops go on.
    const auto lower = qScopeGuard([this] { m_cancel.set = false; });
    const int code = m_cycle.close();
    m_observer.busy(false);
    m_observer.beep();
    if (code != 0) {
        const QString text = QStringLiteral("NVCloseエラー:") + nvResultMessage(QStringLiteral("NVClose"), code);
        if (m_summary.error.isEmpty())
            m_summary.error = text;
        m_observer.message(text);
    }
}

QDateTime importFromTime(const TIniGT &settings, const QDateTime &now, QString *problem)
{
    const QString stored = settings.read(kJvDataGetLastTime);
    QDateTime at = QDateTime::fromString(stored, kLastTimeFormat);
    if (!at.isValid())
        at = QDateTime::fromString(stored, QStringLiteral("yyyyMMddHHmmss"));
    const QDateTime fallback = now.addDays(-7);
    if (at.isValid() && at > now) {
        if (problem) {
            *problem = QStringLiteral("設定 JvDataGet/LastTime（%1）が現在より後のため、%2 から取り込みます")
                           .arg(stored, fallback.toString(kLastTimeFormat));
        }
        return fallback;
    }
    return at.isValid() ? at : fallback;
}

QString importDateLabel(const QDateTime &fromTime)
{
    return fromTime.toString(QStringLiteral("yyyy年MM月dd日"));
}

QString importStartMessage(const QDateTime &fromTime)
{
    return fromTime.toString(QStringLiteral("yyyy年MM月dd日HH時mm分ss秒"))
           + QStringLiteral("以降のデータ取込を開始します。データ作成が終了するまで本ソフトを操作したり"
                            "他のアプリケーションを操作することは極力避けてください。");
}

} // namespace quorvex
