#include "acquisition/fetcher.h"

#include "acquisition/schedule.h"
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

// "大井 1" from a venue code and a race number field.
QString raceLabel(QByteArrayView venueCode, QByteArrayView raceNumber)
{
    return venueText(venueCode) + QString::number(toInt(raceNumber)).rightJustified(2, QLatin1Char(' '));
}

// "大井 1R:" from a delivered record, for the messages about it.
QString recordLabel(QByteArrayView record)
{
    if (record.size() < 27)
        return QString();
    return raceLabel(field(record, rec::kVenue), field(record, rec::kRaceNumber)) + QStringLiteral("R:");
}

// "大井 1" of the race shown; empty when none is.
QString shownRaceLabel(const LoadedDay &day)
{
    const int shown = day.shownRace();
    const QList<QByteArray> races = day.races();
    if (shown < 0 || shown >= races.size())
        return {};
    const QByteArray &race = races.at(shown);
    return raceLabel(field(race, rec::kVenue), field(race, rec::kRaceNumber));
}

} // namespace

// The three fetches differ by these and by nothing else.
struct Fetcher::Kind
{
    FetchEvent::Kind kind;
    QString dataSpec; // opened with the race key (odds) or the race day
    int readSize;
    // Odds: one read cycle per race of the list, the race's label leading its
    // texts. The others: one per day, which needs a race day loaded.
    bool perRace;
    bool needsShownRace;
    QString running;     // status text while it runs, after the race's label for the odds
    QString openFailure; // between the label and the service's message
    QString closeLabel;  // before the close's message; empty: the race's label
    // The results fetch beeps after a failed open and after a good close,
    // whatever the mute option, unless the scheduler runs it; the others give
    // the alert beep after a failed open.
    bool beepsUnlessSilent;
    void (Fetcher::*store)(const QByteArray &record, FetchEvent &event); // what a record becomes
    void (Fetcher::*follow)(const Target &target, bool &ok, FetchEvent &event); // after the close
};

int snapshotSpacing(const QString &timeSecond)
{
    const int minutes = toInt(timeSecond.left(2).toLatin1());
    if (minutes < kTimeSecondMin || minutes > kTimeSecondMax)
        return toInt(QByteArrayView(kTimeSecond.defaultValue));
    return minutes;
}

Fetcher::Fetcher(NvLink &link, RecordStore &store, const TIniGT &settings, ErrorLog &log, LoadedDay &day,
                 AcquisitionSink &sink, const CancelFlag &cancel, Yield yield)
    : m_link(link), m_store(store), m_settings(settings), m_day(day), m_sink(sink), m_cancel(cancel),
      m_yield(std::move(yield)), m_report(settings, log, sink)
{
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
        if (!shownKey4.isEmpty() && raceKey4OfKey(entry) == shownKey4)
            refreshShown = true;
        const QString label = raceLabel(field(entry, racekey::kVenue), field(entry, racekey::kRaceNumber)) + QStringLiteral("R");
        ok = fetchOne(kindOf(FetchEvent::Kind::Odds), {entryRaceKey(entry), label, entryRaceIndex(entry)}, false) && ok;
    }
    try {
        batch.commit();
    } catch (const StoreError &e) {
        fail(m_lastEvent, e.message());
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

bool Fetcher::fetchResults(bool silent)
{
    return fetchDay(kindOf(FetchEvent::Kind::Results), silent);
}

bool Fetcher::fetchChanges()
{
    return fetchDay(kindOf(FetchEvent::Kind::Changes), false);
}

// A fetch of the whole day; nothing happens (and that is no failure) without
// a race day, or for the results without a race shown.
bool Fetcher::fetchDay(const Kind &kind, bool silent)
{
    const QByteArray raceDay = m_day.raceDay();
    if ((kind.needsShownRace && m_day.shownRace() < 0) || toInt(raceDay) <= 0)
        return true;
    return fetchOne(kind, {raceDay, shownRaceLabel(m_day)}, silent);
}

bool Fetcher::fetchOne(const Kind &kind, const Target &target, bool silent)
{
    FetchEvent event;
    event.kind = kind.kind;
    event.key = target.key;
    setStatus(kind.perRace ? target.label + kind.running : kind.running);
    pause();

    bool ok = true;
    int opened = 0;
    ReadCycle cycle(m_link, m_cancel, m_yield);
    try {
        opened = cycle.openRealtime(kind.dataSpec, target.key);
        if (opened != 0) {
            if (!kind.beepsUnlessSilent)
                m_report.alert();
            else if (!silent)
                m_sink.beep();
            fail(event, target.label + kind.openFailure + nvResultMessage(QStringLiteral("NVRTOpen"), opened));
        } else {
            ok = readRecords(kind, target, cycle, event);
        }
    } catch (...) {
        setStatus({});
        pause();
        cycle.close();
        throw;
    }
    if (ok)
        setStatus({});
    pause();
    const int closed = cycle.close();
    if (closed != 0) {
        fail(event, (kind.closeLabel.isEmpty() ? target.label : kind.closeLabel) + QStringLiteral(":")
                        + nvResultMessage(QStringLiteral("NVClose"), closed),
             Blame::Aftermath);
    } else if (kind.beepsUnlessSilent && opened != kAlreadyOpen && !silent) {
        m_sink.beep();
    }
    (this->*kind.follow)(target, ok, event);
    m_sink.fetched(event);
    return ok;
}

// A stored record the view cannot read is this race's error; the other races
// are fetched all the same.
void Fetcher::followOdds(const Target &target, bool &ok, FetchEvent &event)
{
    Q_UNUSED(ok);
    guardedReload(target.label, event, [&] { m_day.reloadLatest(target.raceIndex); });
}

void Fetcher::followResults(const Target &target, bool &ok, FetchEvent &event)
{
    Q_UNUSED(target);
    Q_UNUSED(ok);
    guardedReload(kindOf(FetchEvent::Kind::Results).closeLabel, event, [&] { m_day.reloadResults(); });
}

// The change application runs also after a failed fetch, not after a store
// failure.
void Fetcher::followChanges(const Target &target, bool &ok, FetchEvent &event)
{
    Q_UNUSED(target);
    if (!ok)
        return;
    try {
        event.postTimesChanged = applyChanges();
    } catch (const StoreError &e) {
        fail(event, e.message());
        ok = false;
    }
    logStoreWarnings(event);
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

// Reads the open cycle into the store. Returns false when a file that cannot
// be written ended the read.
bool Fetcher::readRecords(const Kind &kind, const Target &target, ReadCycle &cycle, FetchEvent &event)
{
    bool storeFailed = false;
    // The day's files are held in memory while the records come in and saved
    // once at the end; the snapshots of a race are appended one by one and
    // synced together at the end.
    StoreBatch batch(m_store);
    ReadCycle::Options options;
    options.bufferSize = kind.readSize;
    options.serviceExceptionEnds = kind.perRace;
    if (kind.perRace)
        options.stops = [this] { return m_day.busy(); };
    const QString recordPrefix = kind.perRace ? target.label + QStringLiteral(":") : QString();
    cycle.read(options, [&](const ReadResult &step) {
        switch (step.answer) {
        case ReadAnswer::Record:
            return storeRecord(kind, step, event, storeFailed);
        case ReadAnswer::SkippedRecord:
            // One record the service could not hand over is that record's
            // error: logged, and the race's (or day's) other records are read.
            ++event.refused;
            fail(event, recordPrefix + step.message);
            return true;
        case ReadAnswer::Failure:
            if (step.raised)
                fail(event, recordPrefix + step.message, Blame::ServiceStop);
            else
                fail(event, step.message);
            return false;
        default:
            return true;
        }
    });
    try {
        batch.commit();
    } catch (const StoreError &e) {
        fail(event, e.message());
        storeFailed = true;
    }
    logStoreWarnings(event);
    return !storeFailed;
}

// A refused record is logged with its race and the reason, and the next
// record is read; a file that cannot be written ends the loop.
bool Fetcher::storeRecord(const Kind &kind, const ReadResult &step, FetchEvent &event, bool &storeFailed)
{
    ++event.read;
    try {
        (this->*kind.store)(step.record, event);
    } catch (const StoreError &e) {
        fail(event, recordLabel(step.record) + e.message()
                        + (step.fileName.isEmpty() ? QString() : QStringLiteral("（ファイル %1）").arg(step.fileName)));
        logStoreWarnings(event);
        if (e.isRefusal()) {
            ++event.refused;
            return true;
        }
        storeFailed = true;
        return false;
    }
    logStoreWarnings(event);
    return true;
}

void Fetcher::handleOdds(const QByteArray &record, FetchEvent &event)
{
    const QByteArrayView kind = field(record, rec::kKind);
    if (!isOddsKind(kind))
        return;
    SnapshotAdmission admission;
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

template <typename Reload>
void Fetcher::guardedReload(const QString &label, FetchEvent &event, Reload &&reload)
{
    try {
        reload();
    } catch (const std::exception &e) {
        fail(event, (label.isEmpty() ? QString() : label + QStringLiteral(":")) + QString::fromUtf8(e.what()),
             Blame::Aftermath);
    }
}

void Fetcher::logStatus(const QString &text)
{
    FetchEvent none;
    fail(none, text);
}

bool Fetcher::syncStored()
{
    try {
        m_store.flush();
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

void Fetcher::pause()
{
    if (m_yield)
        m_yield();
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


const Fetcher::Kind &Fetcher::kindOf(FetchEvent::Kind kind)
{
    using K = FetchEvent::Kind;
    static const Kind kinds[] = {
        {K::Odds, QStringLiteral("0B30"), kOddsReadSize, true, false, QStringLiteral(" ｵｯｽﾞ取得中"),
         QStringLiteral(":"), QString(), false, &Fetcher::handleOdds, &Fetcher::followOdds},
        {K::Results, QStringLiteral("0B12"), kDayReadSize, false, true, QStringLiteral("ﾚｰｽ情報データ取得中"),
         QStringLiteral("R:ﾚｰｽ情報データ取得エラー："), QStringLiteral("ﾚｰｽ情報"), true, &Fetcher::handleResult,
         &Fetcher::followResults},
        {K::Changes, QStringLiteral("0B14"), kDayReadSize, false, false, QStringLiteral("開催速報データ取得中"),
         QStringLiteral("R:開催速報データ取得エラー："), QStringLiteral("開催速報"), false, &Fetcher::handleChange,
         &Fetcher::followChanges},
    };
    for (const Kind &row : kinds) {
        if (row.kind == kind)
            return row;
    }
    Q_UNREACHABLE();
}

} // namespace quorvex
