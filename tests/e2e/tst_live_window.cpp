// A simulated race day lived through the desktop program's own windows and
// timers: quorvex-sim writes a day of two venues whose night venue (門別)
// sorts before the day venue (金沢), quorvex-cli imports its cards, and the
// program is started on that morning with a clock that runs as fast as its
// fetch timer lets it (each wait of the timer moves the clock on by that
// wait times the clock's speed). Nobody chooses the day. A scripted user
// chooses an earlier snapshot time, a horse of the simulation, a tab and a
// sort of the change table, and the scheduled fetches must leave all of them
// as they are; the day venue's post-time changes and results must arrive
// while they matter.

#include "app/recordingprompter.h"
#include "fetchtimers.h"
#include "pages/simulationpage.h"
#include "startup.h"
#include "tmainform.h"

#include "acquisition/scheduler.h"
#include "raceview/raceview.h"
#include "service/feedservice.h"
#include "shell/clock.h"
#include "shell/errorlog.h"
#include "store/datafolder.h"
#include "vocabulary/record.h"
#include "support/clirun.h"
#include "vocabulary/recordlayout.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>

using namespace quorvex;
using namespace quorvex::app;
using quorvex::testing::RecordingPrompter;

namespace {

const QDate kDay(2015, 6, 5);

// Stands still until the test moves it; tells the program it runs `rate`
// times faster than real time, so that the program's timer waits that much
// less for each of its moments.
class FastClock final : public Clock
{
public:
    QDateTime at;
    double rate = 3000;
    QDateTime now() const override { return at; }
    double speed() const override { return rate; }
};

QDateTime timeOfDay(const QString &hhmmss)
{
    return QDateTime(kDay, QTime::fromString(hhmmss, QStringLiteral("HHmmss")));
}

// The feed's announcement time of each race's results and post-time change,
// by venue code and race number, from the real-time files' names.
struct Announcements
{
    std::map<QByteArray, QDateTime> results;
    std::map<QByteArray, std::pair<QDateTime, QByteArray>> changes; // when, new post time
};

Announcements announcementsOf(const QString &feed)
{
    Announcements found;
    const QDir dir(feed + QStringLiteral("/realtime/20150605"));
    for (const QString &name : dir.entryList(QDir::Files)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QDateTime at = timeOfDay(name.left(6));
        for (const QByteArray &record : file.readAll().split('\n')) {
            if (name.endsWith(QLatin1String("-results.txt")) && record.startsWith("HR")) {
                found.results.emplace(raceKey4Of(record), at);
            } else if (name.endsWith(QLatin1String("-change.txt")) && record.startsWith("TC")) {
                found.changes[raceKey4Of(record)] = {at, field(record, 36, 4).toByteArray()};
            }
        }
    }
    return found;
}

} // namespace

class TestLiveWindow final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dayThroughTheWindowsTimers();
};

void TestLiveWindow::dayThroughTheWindowsTimers()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString feed = dir.filePath(QStringLiteral("feed"));
    const QString home = dir.filePath(QStringLiteral("home"));
    QString err;
    QCOMPARE(quorvex::testing::runProgram(QStringLiteral(QUORVEX_SIM),
                 {QStringLiteral("--out"), feed, QStringLiteral("--day"), QStringLiteral("2015-06-05"),
                  QStringLiteral("--seed"), QStringLiteral("11"), QStringLiteral("--venues"), QStringLiteral("30,46"),
                  QStringLiteral("--races"), QStringLiteral("4"), QStringLiteral("--changes"), QStringLiteral("50")},
                 &err),
             0);
    QCOMPARE(quorvex::testing::runProgram(QStringLiteral(QUORVEX_CLI),
                 {QStringLiteral("--home"), home, QStringLiteral("--now"), QStringLiteral("2015-06-05T08:00:00"),
                  QStringLiteral("import"), QStringLiteral("--feed"), feed, QStringLiteral("--from"),
                  QStringLiteral("2015-06-04")},
                 &err),
             0);
    const Announcements announced = announcementsOf(feed);
    QVERIFY(!announced.results.empty());

    FastClock clock;
    clock.at = QDateTime(kDay, QTime(8, 55));
    RecordingPrompter prompter;
    const std::unique_ptr<NvLink> link = openFeedService(feed, clock);
    QVERIFY(link);
    QCOMPARE(link->NVInit(QStringLiteral("QUORVEX1")), 0);
    AppEnvironment env;
    env.baseFolder = home;
    env.clock = &clock;
    env.prompter = &prompter;
    env.nvlink = link.get();
    ProgramWindows windows(env);
    TMainForm *form = windows.mainForm();
    RaceView &view = form->raceView();

    // Started on the day: today's day is loaded and its fetching armed, and
    // the race shown is the next to start, 金沢's first, not the file's
    // first race (門別 1R).
    QVERIFY(view.isDayLoaded());
    QVERIFY(windows.fetchTimers()->scheduler().oddsTimerEnabled());
    QVERIFY(windows.fetchTimers()->scheduler().resultsTimerEnabled());
    QCOMPARE(field(view.slot(0).race, rec::kVenue), QByteArrayView("30"));
    const int first = view.currentRace();
    QVERIFY(first > 0);
    QCOMPARE(field(view.slot(first).race, rec::kVenue), QByteArrayView("46"));
    for (int i = 0; i < view.racesLoaded(); ++i)
        QVERIFY(view.postTime(i) >= view.postTime(first));

    auto *timer = windows.fetchTimers()->findChild<QTimer *>(QStringLiteral("FetchTimer"));
    QVERIFY(timer);
    connect(timer, &QTimer::timeout, this,
            [&] { clock.at = clock.at.addMSecs(qint64(double(timer->interval()) * clock.rate)); });

    auto *times = form->findChild<QListWidget *>(QStringLiteral("JikokuList"));
    auto *tabs = form->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    auto *simulation = form->findChild<SimulationPage *>(QStringLiteral("SimTab"));
    auto *changes = form->findChild<QTableView *>(QStringLiteral("StringGrid26"));
    QVERIFY(times && tabs && simulation && changes);

    // The hands: once the race shown has four snapshots, the user chooses the
    // first of them, the third horse of the simulation, the simulation tab
    // and a descending sort of the change table by horse.
    QByteArray chosenTime;
    int fetchesSinceChoice = 0;
    const auto changeColumn = [&] {
        QStringList column;
        for (int row = 1; row < changes->model()->rowCount(); ++row)
            column << changes->model()->index(row, 1).data().toString();
        return column;
    };
    connect(&view, &RaceView::shownRaceRefreshed, this, [&](int index) {
        if (index != view.currentRace() || index != first)
            return;
        if (chosenTime.isEmpty() && view.snapshotList().size() >= 4) {
            Q_EMIT times->itemClicked(times->item(0));
            chosenTime = view.snapshotTimes().at(0);
            simulation->RadioGroup2Click(2);
            tabs->setCurrentWidget(simulation);
            QTest::mouseClick(changes->viewport(), Qt::LeftButton, {}, // a first click sorts descending
                              changes->visualRect(changes->model()->index(0, 1)).center());
            QVERIFY(changeColumn().first() > changeColumn().last());
        } else if (!chosenTime.isEmpty()) {
            ++fetchesSinceChoice;
        }
    });

    // Results and post-time changes as they reach the view.
    std::map<QByteArray, QDateTime> resultsSeen;
    std::map<QByteArray, QDateTime> postSeen;
    const auto note = [&] {
        for (int i = 0; i < view.racesLoaded(); ++i) {
            const QByteArray key = view.raceKey4(i);
            if (view.slot(i).payoutPresent && !resultsSeen.count(key))
                resultsSeen[key] = clock.at;
            const auto change = announced.changes.find(key);
            if (change != announced.changes.end() && view.postTime(i) == change->second.second && !postSeen.count(key))
                postSeen[key] = clock.at;
        }
    };
    connect(&view, &RaceView::resultsReloaded, this, note);
    connect(&view, &RaceView::postTimeChanged, this, note);

    // Through 門別's first results, in under a minute of real time.
    const QDateTime end(kDay, QTime(17, 30));
    QElapsedTimer real;
    real.start();
    while (clock.at < end && real.elapsed() < 120000) {
        QTest::qWait(20);
        if (fetchesSinceChoice == 5) {
            // Five scheduled fetches of the race shown later, every choice stands.
            QCOMPARE(view.currentRace(), first);
            QCOMPARE(view.snapshotTimes().value(view.selectedItem()), chosenTime);
            QCOMPARE(view.slot(first).selected.selectedTime, chosenTime);
            QCOMPARE(times->currentRow(), view.selectedItem());
            QCOMPARE(simulation->chosenItem(), 2);
            QCOMPARE(tabs->currentWidget(), simulation);
            const QStringList column = changeColumn();
            QStringList sorted = column;
            std::sort(sorted.begin(), sorted.end(), std::greater<>());
            QCOMPARE(column, sorted);
            ++fetchesSinceChoice;
        }
    }
    QVERIFY2(clock.at >= end, qPrintable(clock.at.toString()));
    QVERIFY(fetchesSinceChoice > 5);

    // 金沢's results within one results interval (10 minutes) of their
    // announcement; its changed post times within one change interval.
    int dayVenueResults = 0;
    for (const auto &[key, at] : announced.results) {
        if (!key.startsWith("46") || at > end)
            continue;
        ++dayVenueResults;
        QVERIFY2(resultsSeen.count(key), key.constData());
        QVERIFY2(at.secsTo(resultsSeen[key]) <= 10 * 60 + 60,
                 qPrintable(QStringLiteral("%1 announced %2, seen %3")
                                .arg(QString::fromLatin1(key), at.toString(QStringLiteral("HH:mm:ss")),
                                     resultsSeen[key].toString(QStringLiteral("HH:mm:ss")))));
    }
    QCOMPARE(dayVenueResults, 4);
    for (const auto &[key, change] : announced.changes) {
        if (!key.startsWith("46"))
            continue;
        QVERIFY2(postSeen.count(key), key.constData());
        QVERIFY2(change.first.secsTo(postSeen[key]) <= 5 * 60 + 60, key.constData());
    }
    QVERIFY2(ErrorLog(home, clock).lines().filter(QRegularExpression(QStringLiteral("^【"))).isEmpty(),
             qPrintable(ErrorLog(home, clock).lines().join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestLiveWindow)
#include "tst_live_window.moc"
