// A simulated race day lived through as the desktop lives it: the cards are
// imported with quorvex-cli, then the race view, the fetches and the timers of
// the scheduler run in this process on an accelerated clock (a timer tick
// every second at twenty times real speed), over the feed quorvex-sim wrote.
// A scripted user changes the race shown every half hour. At every scheduled
// odds fetch the race shown is checked: its latest time caption, the
// selectability of every item up to the latest, and the agreement of the
// chosen item with the selected values; inside the fetches (at each pause of
// a read loop) the caption and the agreement are checked too.

#include "acquisition/fetcher.h"
#include "acquisition/raceviewday.h"
#include "acquisition/scheduler.h"
#include "raceview/raceview.h"
#include "service/feedservice.h"
#include "shell/clock.h"
#include "shell/errorlog.h"
#include "shell/tinigt.h"
#include "store/datafolder.h"
#include "store/recordfile.h"
#include "store/recordstore.h"
#include "vocabulary/record.h"
#include "support/clirun.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace quorvex;

namespace {

const char *const kDay = "20150605";
const QString kRefusal = QStringLiteral("最新時刻より後の時刻を選択することはできません。");

QString colonTime(QByteArrayView record)
{
    return QString::fromLatin1(field(record, 32, 2).toByteArray() + ':' + field(record, 34, 2).toByteArray());
}

// Collects the events of the fetches; `onFetched` runs after each race's
// odds fetch, its latest side reloaded.
class Sink final : public AcquisitionSink
{
public:
    std::function<void()> onFetched;
    int oddsFetches = 0;
    QStringList statuses;

    void status(const QString &text) override
    {
        if (!text.isEmpty())
            statuses << text;
    }
    void message(const QString &text) override { statuses << QStringLiteral("box: ") + text; }
    void fetched(const FetchEvent &event) override
    {
        if (event.kind == FetchEvent::Kind::Odds) {
            ++oddsFetches;
            if (onFetched)
                onFetched();
        }
    }
};

} // namespace

class TestLiveDay final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void wholeDay_data();
    void wholeDay();

private:
    QTemporaryDir m_dir;
    QString m_feed;
};

void TestLiveDay::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_feed = m_dir.filePath(QStringLiteral("feed"));
    QString err;
    // 大井 with six races, the last of them after 18:00.
    QCOMPARE(quorvex::testing::runProgram(QStringLiteral(QUORVEX_SIM),
                 {QStringLiteral("--out"), m_feed, QStringLiteral("--day"), QStringLiteral("2015-06-05"),
                  QStringLiteral("--seed"), QStringLiteral("7"), QStringLiteral("--venues"), QStringLiteral("44"),
                  QStringLiteral("--races"), QStringLiteral("6"), QStringLiteral("--changes"),
                  QStringLiteral("50")},
                 &err),
             0);
}

void TestLiveDay::wholeDay_data()
{
    QTest::addColumn<int>("howB4newest");
    QTest::newRow("default settings") << 0;
    QTest::newRow("one before the newest") << 1;
}

void TestLiveDay::wholeDay()
{
    QFETCH(int, howB4newest);
    const QString home = m_dir.filePath(QStringLiteral("home%1").arg(howB4newest));
    QString err;
    QCOMPARE(quorvex::testing::runProgram(QStringLiteral(QUORVEX_CLI),
                 {QStringLiteral("--home"), home, QStringLiteral("--now"), QStringLiteral("2015-06-05T08:00:00"),
                  QStringLiteral("import"), QStringLiteral("--feed"), m_feed, QStringLiteral("--from"),
                  QStringLiteral("2015-06-04")},
                 &err),
             0);

    FixedClock clock(QDateTime(QDate(2015, 6, 5), QTime(9, 0)));
    const std::unique_ptr<NvLink> link = openFeedService(m_feed, clock);
    QVERIFY(link);
    QCOMPARE(link->NVInit(QStringLiteral("QUORVEX1")), 0);
    TIniGT settings(TIniGT::pathIn(home));
    if (howB4newest > 0)
        settings.write(kSelectTimeHowB4newest, howB4newest);
    const DataFolder folder(home);
    RecordStore store{folder};
    ErrorLog log(home, clock);
    log.writeStart();
    RaceView view(home, clock);
    view.BuildDayList();
    QVERIFY(!view.LoadDay(DataFolder::dayName(kDay)));
    const int races = view.racesLoaded();
    QCOMPARE(races, 6);
    QVERIFY2(view.postTime(races - 1) > "1800", view.postTime(races - 1).constData());
    RaceViewDay day(view);
    Sink sink;
    CancelFlag cancel;

    // The records of a kind file of the race shown.
    const auto records = [&](const char *kind) {
        const QByteArray key = view.raceKey(view.currentRace());
        const auto file = RecordFile::open(folder.oddsFile(kDay, key.mid(8), kind), recordSizeOf(kind));
        return file ? file->readAll() : QList<QByteArray>();
    };
    // The chosen item and the selected values agree, and the caption is a time
    // of the shown race's own win/place snapshots whenever it has any.
    int checks = 0;
    const auto checkAgreement = [&]() -> bool {
        const RaceSlot &slot = view.slot(view.currentRace());
        const int item = view.selectedItem();
        const QByteArray shownTime =
            item >= 0 ? QString(view.snapshotList().at(item)).remove(QLatin1Char(':')).toLatin1() : QByteArray();
        if (slot.selected.selectedTime != shownTime) {
            qWarning() << "chosen item" << item << "selected values of" << slot.selected.selectedTime;
            return false;
        }
        const QList<QByteArray> o1 = records("O1");
        QStringList times;
        for (const QByteArray &r : o1)
            times << colonTime(r);
        if (!o1.isEmpty() && !times.contains(view.latestTime())) {
            qWarning() << "caption" << view.latestTime() << "not among" << times;
            return false;
        }
        ++checks;
        return true;
    };
    bool agreed = true;
    sink.onFetched = [&] { agreed = checkAgreement() && agreed; };
    Fetcher fetcher(*link, store, settings, log, day, sink, cancel, [&] { agreed = checkAgreement() && agreed; });
    FetchScheduler scheduler(settings, day, fetcher, sink);
    scheduler.tick(clock.now());
    scheduler.dayLoaded(clock.now());
    QVERIFY(scheduler.oddsTimerEnabled());

    int fetchMoments = 0;
    int clicks = 0;
    int refusals = 0;
    const QDateTime end(QDate(2015, 6, 5), QTime(22, 30));
    while (clock.now() < end) {
        clock.advance(std::chrono::seconds(20));
        const QTime now = clock.now().time();
        // The user looks at another race every half hour, finished ones too.
        if (now.second() == 0 && now.minute() % 30 == 0) {
            const Notice notice = view.SelectRace((now.hour() * 2 + now.minute() / 30) % races);
            QVERIFY(!notice || notice.text == kRefusal);
        }
        const int before = sink.oddsFetches;
        scheduler.tick(clock.now());
        QVERIFY2(agreed, qPrintable(clock.now().toString()));
        if (sink.oddsFetches == before)
            continue;

        // A scheduled odds fetch has just run.
        ++fetchMoments;
        const QString at = clock.now().toString(QStringLiteral("HH:mm:ss ")) + view.raceList().at(view.currentRace());
        const QList<QByteArray> o1 = records("O1");
        const QStringList &items = view.snapshotList();
        QCOMPARE(items.size(), o1.size());
        if (o1.isEmpty()) {
            QVERIFY2(view.latestTime().isEmpty(), qPrintable(at));
            continue;
        }
        // The latest snapshot is the newest, or howB4newest before it as far
        // as every kind stored has that many.
        int offset = howB4newest;
        for (const char *kind : {"O1", "O2", "O3", "O4", "O5", "OA"}) {
            const QList<QByteArray> stored = records(kind);
            if (!stored.isEmpty())
                offset = std::min(offset, int(stored.size()));
        }
        const int latest = offset >= int(o1.size()) ? 0 : int(o1.size()) - 1 - offset;
        QVERIFY2(view.latestTime() == colonTime(o1.at(latest)), qPrintable(at + QLatin1Char(' ') + view.latestTime()));
        QVERIFY2(view.latestItem() == latest, qPrintable(at));
        QVERIFY2(view.snapshotItemColor(latest) == bgr::Azure, qPrintable(at));

        // Every item up to the latest can be chosen and shows its own values;
        // a later one is refused and changes nothing.
        for (int i = 0; i < items.size(); ++i) {
            const int chosenBefore = view.selectedItem();
            const QByteArray valuesBefore = view.slot(view.currentRace()).selected.selectedTime;
            const Notice notice = view.ApplySelectedTime(i);
            const QString where = at + QStringLiteral(" item %1 %2").arg(i).arg(items.at(i));
            if (i <= latest) {
                QVERIFY2(!notice, qPrintable(where));
                QVERIFY2(view.selectedItem() == i, qPrintable(where));
                ++clicks;
            } else {
                QVERIFY2(notice.text == kRefusal, qPrintable(where));
                QVERIFY2(view.selectedItem() == chosenBefore, qPrintable(where));
                QVERIFY2(view.slot(view.currentRace()).selected.selectedTime == valuesBefore, qPrintable(where));
                ++refusals;
            }
            QVERIFY2(checkAgreement(), qPrintable(where));
        }
    }

    qInfo("%d fetch moments, %d items chosen, %d refused, %d checks; posts %s to %s", fetchMoments, clicks,
          refusals, checks, view.postTime(0).constData(), view.postTime(races - 1).constData());
    QVERIFY(fetchMoments > 250);
    QVERIFY(clicks > 1000);
    QCOMPARE(refusals > 0, howB4newest > 0);
    QVERIFY(checks > clicks);
    // The night's last race has its results without anybody asking.
    for (int i = 0; i < races; ++i)
        QVERIFY2(view.slot(i).payoutPresent, qPrintable(view.raceList().at(i)));
    QVERIFY2(log.lines().filter(QRegularExpression(QStringLiteral("^【"))).isEmpty(),
             qPrintable(log.lines().join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestLiveDay)
#include "tst_live_day.moc"
