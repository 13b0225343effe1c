#include "acquisition/fetcher.h"

#include "acquisition/nvlink.h"
#include "acquisition/schedule.h"
#include "raceview/oddsrecords.h"
#include "shell/errorlog.h"
#include "shell/tinigt.h"
#include "store/datafolder.h"
#include "store/recordfile.h"
#include "store/recordstore.h"
#include "store/storeerror.h"
#include "vocabulary/codetables.h"
#include "vocabulary/record.h"
#include "vocabulary/recordlayout.h"
#include "vocabulary/resultmessages.h"

#include <QScopeGuard>

namespace quorvex {

namespace {

constexpr int kOddsReadSize = 100000;
constexpr int kDayReadSize = 60000;

const QString kOddsDataSpec = QStringLiteral("0B30");
const QString kResultsDataSpec = QStringLiteral("0B12");
const QString kChangesDataSpec = QStringLiteral("0B14");

// The service's answer to an open while another read cycle is open.
constexpr int kAlreadyOpen = -202;
// The service's answer to a record longer than the buffer: that record is
// skipped and the next read goes on with the one after it.
constexpr int kRecordTooLong = -403;
// More of them in a row than any day holds means a service that does not move on.
constexpr int kMaxTooLongInARow = 100;

// "大井 1" from a venue code and a race number field.
QString raceLabel(QByteArrayView venueCode, QByteArrayView raceNumber)
{
    return venueText(venueCode) + QString::number(toInt(raceNumber)).rightJustified(2, QLatin1Char(' '));
}

} // namespace

int snapshotSpacing(const QString &timeSecond)
{
    const int minutes = toInt(timeSecond.left(2).toLatin1());
    if (minutes < kTimeSecondMin || minutes > kTimeSecondMax)
        return toInt(QByteArrayView(kTimeSecond.defaultValue));
    return minutes;
}

Fetcher::Fetcher(NvLink &link, RecordStore &store, const TIniGT &settings, ErrorLog &log, LoadedDay &day,
                 AcquisitionSink &sink, const CancelFlag &cancel, Yield yield)
    : m_link(link), m_store(store), m_settings(settings), m_log(log), m_day(day), m_sink(sink),
      m_cancel(cancel), m_yield(std::move(yield))
{
}

template <typename Body>
int Fetcher::readCycle(const QString &dataSpec, const QByteArray &key, Body &&body)
{
    int opened = 0;
    try {
        opened = m_link.NVRTOpen(dataSpec, QString::fromLatin1(key));
        body(opened);
    } catch (...) {
        setStatus({});
        pause();
        if (opened != kAlreadyOpen)
            m_link.NVClose();
        throw;
    }
    return opened;
}

bool Fetcher::fetchOdds(const QByteArrayList &entries)
{
    // A fetch started from inside this one (a timer firing while a read loop
    // yields) reads its own inputs; this fetch's are back when it returns.
    const auto outer = qScopeGuard([this, nested = m_oddsDepth++ > 0, raceDay = m_raceDay, races = m_races,
                                    spacing = m_spacing, prePost = m_prePost, skipTrifecta = m_skipTrifecta] {
        --m_oddsDepth;
        if (!nested)
            return;
        m_raceDay = raceDay;
        m_races = races;
        m_spacing = spacing;
        m_prePost = prePost;
        m_skipTrifecta = skipTrifecta;
    });
    if (m_day.raceDay() != m_raceDay)
        m_readableOdds.clear();
    m_raceDay = m_day.raceDay();
    m_races = m_day.races();
    m_spacing = snapshotSpacing(m_settings.read(kTimeSecond));
    m_prePost = m_settings.readInRange(kAutoRdataGet2hasso);
    m_skipTrifecta = m_settings.read(kNotGetTrifectaOdds);
    const int shown = m_day.shownRace();
    const QByteArray shownKey4 = shown >= 0 && shown < m_races.size() ? raceKey4Of(m_races.at(shown)) : QByteArray();

    bool refreshShown = false;
    bool ok = true;
    // The snapshots of every race of the list are synced together at the end.
    StoreBatch batch(m_store);
    for (const QByteArray &entry : entries) {
        const QByteArray key = entryRaceKey(entry);
        const QString label = raceLabel(field(entry, racekey::kVenue), field(entry, racekey::kRaceNumber)) + QStringLiteral("R");
        setStatus(label + QStringLiteral(" ｵｯｽﾞ取得中"));
        if (!shownKey4.isEmpty() && raceKey4OfKey(entry) == shownKey4)
            refreshShown = true;
        pause();

        FetchEvent event;
        event.kind = FetchEvent::Kind::Odds;
        event.key = key;
        bool raceOk = true;
        const int opened = readCycle(kOddsDataSpec, key, [&](int code) {
            if (code != 0) {
                alert();
                setStatus(label + QStringLiteral(":") + nvResultMessage(QStringLiteral("NVRTOpen"), code));
                event.error = m_status;
                logError(false);
            } else {
                raceOk = !readLoop(LoopKind::Odds, event).storeFailed;
            }
        });
        if (raceOk)
            setStatus({});
        pause();
        closeCycle(opened, label, event);
        // A stored record the view cannot read is this race's error; the
        // other races are fetched all the same.
        guardedReload(label, event, [&] { m_day.reloadLatest(entryRaceIndex(entry)); });
        m_sink.fetched(event);
        ok = ok && raceOk;
    }
    try {
        batch.commit();
    } catch (const StoreError &e) {
        setStatus(e.message());
        m_lastEvent.error = m_status;
        logError(false);
        ok = false;
    }
    logStoreWarnings(m_lastEvent);
    if (refreshShown) {
        // Nobody is at the window to answer a box: a refused default time
        // goes to the status text.
        QString refusal;
        guardedReload(QString(), m_lastEvent, [&] { refusal = m_day.refreshShownRace(); });
        if (!refusal.isEmpty())
            setStatus(refusal);
    }
    return ok;
}

// The two fetches of a whole day differ only by these.
struct Fetcher::DayFetch
{
    FetchEvent::Kind kind;
    LoopKind loop;
    const QString &dataSpec;
    QString running;     // status text while it runs
    QString openFailure; // after the race shown's label, before the service's message
    QString closeLabel;
    bool needsShownRace;
};

bool Fetcher::fetchResults(bool silent)
{
    static const DayFetch results{FetchEvent::Kind::Results, LoopKind::Results, kResultsDataSpec,
                                  QStringLiteral("ﾚｰｽ情報データ取得中"), QStringLiteral("R:ﾚｰｽ情報データ取得エラー："),
                                  QStringLiteral("ﾚｰｽ情報"), true};
    FetchEvent event;
    bool ok = true;
    if (!fetchDay(results, silent, event, ok))
        return true;
    guardedReload(results.closeLabel, event, [&] { m_day.reloadResults(); });
    m_sink.fetched(event);
    return ok;
}

bool Fetcher::fetchChanges()
{
    static const DayFetch changes{FetchEvent::Kind::Changes, LoopKind::Changes, kChangesDataSpec,
                                  QStringLiteral("開催速報データ取得中"), QStringLiteral("R:開催速報データ取得エラー："),
                                  QStringLiteral("開催速報"), false};
    FetchEvent event;
    bool ok = true;
    if (!fetchDay(changes, false, event, ok))
        return true;
    if (ok) {
        try {
            event.postTimesChanged = applyChanges();
        } catch (const StoreError &e) {
            setStatus(e.message());
            event.error = m_status;
            logError(false);
            ok = false;
        }
        logStoreWarnings(event);
    }
    m_sink.fetched(event);
    return ok;
}

// Opens the day's read cycle, reads it and closes it. False when there is no
// day to fetch (nothing happened); `ok` turns false when a store failure ended
// the read.
bool Fetcher::fetchDay(const DayFetch &fetch, bool silent, FetchEvent &event, bool &ok)
{
    const QByteArray raceDay = m_day.raceDay();
    if ((fetch.needsShownRace && m_day.shownRace() < 0) || toInt(raceDay) <= 0)
        return false;

    setStatus(fetch.running);
    pause();
    event.kind = fetch.kind;
    event.key = raceDay;
    const int opened = readCycle(fetch.dataSpec, raceDay, [&](int code) {
        if (code != 0) {
            // The results fetch beeps whatever the mute option (except when
            // the scheduler runs it); the change fetch gives the alert beep.
            if (fetch.kind == FetchEvent::Kind::Results) {
                if (!silent)
                    m_sink.beep();
            } else {
                alert();
            }
            setStatus(shownRaceLabel() + fetch.openFailure + nvResultMessage(QStringLiteral("NVRTOpen"), code));
            event.error = m_status;
            logError(false);
        } else {
            ok = !readLoop(fetch.loop, event).storeFailed;
        }
    });
    if (ok)
        setStatus({});
    pause();
    if (fetch.kind == FetchEvent::Kind::Results)
        closeResults(opened, silent, event);
    else
        closeCycle(opened, fetch.closeLabel, event);
    return true;
}

// The results fetch's close: a beep after a good close, whatever the mute
// option, unless the scheduler runs it.
void Fetcher::closeResults(int opened, bool silent, FetchEvent &event)
{
    if (closeCycle(opened, QStringLiteral("ﾚｰｽ情報"), event) && opened != kAlreadyOpen && !silent)
        m_sink.beep();
}

int Fetcher::applyChanges()
{
    const QByteArray raceDay = m_day.raceDay();
    if (!DataFolder::isRaceDay(raceDay))
        return 0;
    const std::vector<PostTimeChange> changes = m_store.applyChanges(DataFolder::dayName(raceDay));
    // The loaded races are found by race key: the race-day file may hold
    // lines the race list does not (a results fetch adds races).
    const QList<QByteArray> races = m_day.races();
    for (const PostTimeChange &change : changes) {
        if (isBlank(change.postTime) || change.postTime == "0000")
            continue;
        for (int i = 0; i < races.size(); ++i) {
            if (field(races.at(i), rec::kRaceKey) == QByteArrayView(change.raceKey))
                m_day.applyPostTime(i, change.postTime);
        }
    }
    return int(changes.size());
}

Fetcher::LoopResult Fetcher::readLoop(LoopKind kind, FetchEvent &event)
{
    LoopResult result;
    const int size = kind == LoopKind::Odds ? kOddsReadSize : kDayReadSize;
    const quint64 cancelsAtStart = m_cancel.cancels;
    int tooLongInARow = 0;
    // The day's files are held in memory while the records come in and saved
    // once at the end; the snapshots of a race are appended one by one and
    // synced together at the end.
    StoreBatch batch(m_store);
    for (;;) {
        pause();
        if (m_cancel.stops(cancelsAtStart))
            break;
        if (kind == LoopKind::Odds && m_day.busy())
            break;

        QByteArray buffer;
        int bufferSize = size;
        QString fileName;
        int code = 0;
        try {
            code = m_link.NVRead(buffer, bufferSize, fileName);
        } catch (const std::exception &e) {
            if (kind != LoopKind::Odds)
                throw;
            setStatus(raceLabel(field(event.key, racekey::kVenue), field(event.key, racekey::kRaceNumber)) + QStringLiteral("R:")
                      + QString::fromLocal8Bit(e.what()));
            event.error = m_status;
            logError(true);
            break;
        }

        tooLongInARow = code == kRecordTooLong ? tooLongInARow + 1 : 0;
        if (code > 0) {
            ++event.read;
            if (buffer.size() > code)
                buffer.truncate(code);
            try {
                switch (kind) {
                case LoopKind::Odds: handleOdds(buffer, event); break;
                case LoopKind::Results: handleResult(buffer, event); break;
                case LoopKind::Changes: handleChange(buffer, event); break;
                }
            } catch (const StoreError &e) {
                // A refused record is logged with its race and the reason, and
                // the next record is read; a file that cannot be written ends
                // the loop.
                setStatus(recordLabel(buffer) + e.message()
                          + (fileName.isEmpty() ? QString() : QStringLiteral("（ファイル %1）").arg(fileName)));
                event.error = m_status;
                logError(false);
                logStoreWarnings(event);
                if (e.isRefusal()) {
                    ++event.refused;
                    continue;
                }
                result.storeFailed = true;
                break;
            }
            logStoreWarnings(event);
        } else if (code == 0) {
            break;
        } else if (code >= -3) {
            continue;
        } else if (code == kRecordTooLong && tooLongInARow <= kMaxTooLongInARow) {
            // One record the service could not hand over is that record's
            // error: logged, and the race's (or day's) other records are read.
            setStatus((event.kind == FetchEvent::Kind::Odds
                           ? raceLabel(field(event.key, racekey::kVenue), field(event.key, racekey::kRaceNumber))
                                 + QStringLiteral("R:")
                           : QString())
                      + nvResultMessage(QStringLiteral("NVRead"), code) + QStringLiteral("（このレコードを読み飛ばしました）")
                      + (fileName.isEmpty() ? QString() : QStringLiteral("（ファイル %1）").arg(fileName)));
            event.error = m_status;
            ++event.refused;
            logError(false);
            continue;
        } else {
            setStatus(nvResultMessage(QStringLiteral("NVRead"), code));
            event.error = m_status;
            logError(false);
            break;
        }
    }
    try {
        batch.commit();
    } catch (const StoreError &e) {
        setStatus(e.message());
        event.error = m_status;
        logError(false);
        result.storeFailed = true;
    }
    logStoreWarnings(event);
    return result;
}

void Fetcher::handleOdds(const QByteArray &record, FetchEvent &event)
{
    const QByteArrayView kind = field(record, rec::kKind);
    if (!isOddsKind(kind))
        return;
    SnapshotAdmission admission;
    // The service serves the same record again until the odds move: a record
    // that read well once is not read field by field again.
    admission.unreadableBody = [this, &record, kind = kind.toByteArray()](QByteArrayView line) {
        const QByteArray memoKey = field(record, rec::kRaceKey).toByteArray() + kind;
        const auto known = m_readableOdds.constFind(memoKey);
        if (known != m_readableOdds.constEnd()
            && (known->constData() == record.constData() || *known == record))
            return QString();
        const std::optional<OddsFieldError> error = unreadableOddsField(line, kind);
        if (error)
            return error->message();
        m_readableOdds.insert(memoKey, record);
        return QString();
    };
    admission.loadedRaceDay = m_raceDay;
    admission.postTime = postTimeOf(record);
    admission.spacingS = m_spacing;
    admission.prePostT = m_prePost;
    admission.skipTrifecta = m_skipTrifecta;
    if (m_store.storeOddsSnapshot(record, admission).stored()) {
        ++event.stored;
        event.storedKinds.append(QString::fromLatin1(kind));
    }
}

void Fetcher::handleResult(const QByteArray &record, FetchEvent &event)
{
    const QByteArrayView kind = field(record, rec::kKind);
    const int race = fieldInt(record, rec::kRaceNumber);
    bool written = false;
    if (kind == "RA" && race >= 1) {
        written = m_store.storeRace(record, false);
    } else if (kind == "SE" && race >= 1) {
        // The runner file has slots for races 1-12 and horses 1-18 only.
        const int horse = fieldInt(record, se::kHorse);
        // One that is not a number is refused by the store, and logged.
        if ((horse >= 1 && horse <= 18 && race <= 12) || !isNumberText(field(record, se::kHorse)))
            written = m_store.storeRunner(record, false);
    } else if (kind == "HR" && race >= 1) {
        written = m_store.storePayout(record);
    }
    // A record the file already holds is no news: the service sends the
    // day's results again at every fetch.
    if (written && m_store.lastStoreChanged()) {
        ++event.stored;
        const QString name = QString::fromLatin1(kind);
        if (!event.storedKinds.contains(name))
            event.storedKinds.append(name);
    }
}

void Fetcher::handleChange(const QByteArray &record, FetchEvent &event)
{
    if (field(record, rec::kKind) != "TC")
        return;
    m_store.storeChange(record);
    if (!m_store.lastStoreChanged())
        return;
    ++event.stored;
    if (event.storedKinds.isEmpty())
        event.storedKinds.append(QStringLiteral("TC"));
}

// After an open refused because another operation's read cycle is open, a
// close would end that other cycle and lose its records, so there is none.
// Returns whether the close succeeded (or was not due).
bool Fetcher::closeCycle(int opened, const QString &label, FetchEvent &event)
{
    if (opened == kAlreadyOpen)
        return true;
    const int code = m_link.NVClose();
    if (code == 0)
        return true;
    setStatus(label + QStringLiteral(":") + nvResultMessage(QStringLiteral("NVClose"), code));
    logError(false);
    if (event.error.isEmpty())
        event.error = m_status;
    return false;
}

template <typename Reload>
void Fetcher::guardedReload(const QString &label, FetchEvent &event, Reload &&reload)
{
    try {
        reload();
    } catch (const std::exception &e) {
        setStatus((label.isEmpty() ? QString() : label + QStringLiteral(":")) + QString::fromUtf8(e.what()));
        if (event.error.isEmpty())
            event.error = m_status;
        logError(false);
    }
}

void Fetcher::logStoreWarnings(FetchEvent &event)
{
    for (const QString &warning : m_store.takeWarnings()) {
        setStatus(warning);
        if (event.error.isEmpty())
            event.error = warning;
        logError(false);
    }
}

// "大井 1R:" from a delivered record, for the messages about it.
QString Fetcher::recordLabel(QByteArrayView record) const
{
    if (record.size() < 27)
        return QString();
    return raceLabel(field(record, rec::kVenue), field(record, rec::kRaceNumber)) + QStringLiteral("R:");
}

void Fetcher::setStatus(const QString &text)
{
    m_status = text;
    m_sink.status(text);
}

void Fetcher::logStatus(const QString &text)
{
    setStatus(text);
    logError(false);
}

bool Fetcher::syncStored()
{
    try {
        m_store.syncPending();
    } catch (const StoreError &e) {
        setStatus(e.message());
        logError(false);
        for (const QString &warning : m_store.takeWarnings()) {
            setStatus(warning);
            logError(false);
        }
        return false;
    }
    return true;
}

void Fetcher::logError(bool stop)
{
    // A log that cannot be written (a full disk) must not end the fetch: the
    // error still reaches the status text and the sink.
    QString text = m_status;
    try {
        m_log.writeError(stop ? ErrorLog::Kind::StopError : ErrorLog::Kind::Error, m_status);
    } catch (const std::exception &e) {
        text += QStringLiteral("（") + QString::fromUtf8(e.what()) + QStringLiteral("）");
    }
    m_sink.errorLogged(text);
}

void Fetcher::alert()
{
    if (!m_settings.read(kPlaySoundError))
        m_sink.beep();
}

void Fetcher::pause()
{
    if (m_yield)
        m_yield();
}

QString Fetcher::shownRaceLabel() const
{
    const int shown = m_day.shownRace();
    const QList<QByteArray> races = m_day.races();
    if (shown < 0 || shown >= races.size())
        return {};
    const QByteArray &race = races.at(shown);
    return raceLabel(field(race, rec::kVenue), field(race, rec::kRaceNumber));
}

QByteArray Fetcher::postTimeOf(QByteArrayView record) const
{
    const QByteArrayView venue = field(record, rec::kVenue);
    const QByteArrayView number = field(record, rec::kRaceNumber);
    for (const QByteArray &race : m_races) {
        if (field(race, rec::kVenue) == venue && field(race, rec::kRaceNumber) == number)
            return field(race, ra::kPostTime).toByteArray();
    }
    return {};
}

} // namespace quorvex
