// One writer per base folder: a second writing process is refused at once,
// readers are not, and a lock left by a process that died is taken over
// together with the temporary files its interrupted saves left.

#include "store/baselock.h"
#include "store/datafolder.h"
#include "store/storeerror.h"
#include "support/clirun.h"
#include "support/fixtureday.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/file.h>

using namespace quorvex;
using namespace quorvex::testing;

namespace {

void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

} // namespace

class TestCliWriters final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondWriterIsRefused_data();
    void secondWriterIsRefused();
    void readersNeedNoLock();
    void deadHoldersLockIsTakenOver();
    void lockThatNamesNoProcessHere_data();
    void lockThatNamesNoProcessHere();
    void resultsFetchWithoutAShownRaceFails();
    void repeatedFetchSaysNothingNew_data();
    void repeatedFetchSaysNothingNew();
};

void TestCliWriters::secondWriterIsRefused_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::newRow("import") << QStringList{QStringLiteral("import")};
    QTest::newRow("fetch odds") << QStringList{QStringLiteral("fetch"), QStringLiteral("odds"), QStringLiteral("20150605")};
    QTest::newRow("fetch results") << QStringList{QStringLiteral("fetch"), QStringLiteral("results"), QStringLiteral("20150605")};
    QTest::newRow("fetch changes") << QStringList{QStringLiteral("fetch"), QStringLiteral("changes"), QStringLiteral("20150605")};
    QTest::newRow("collect") << QStringList{QStringLiteral("collect"), QStringLiteral("20150605")};
}

void TestCliWriters::secondWriterIsRefused()
{
    QFETCH(QStringList, command);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    DataFolder(home.path()).ensureFolders();
    const BaseFolderLock held(home.path()); // this test process is the first writer

    const CliRun run = runCli(home.path(), command);

    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QStringLiteral("別のプロセスが書き込み中です")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("プロセス %1 ").arg(QCoreApplication::applicationPid())), qPrintable(run.err));
    // Refused before anything was touched: no error log, no settings file.
    QCOMPARE(QDir(home.path()).entryList(QDir::Files), QStringList({QStringLiteral("Quorvex.lock")}));
}

void TestCliWriters::readersNeedNoLock()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    DataFolder(home.path()).ensureFolders();
    const BaseFolderLock held(home.path());

    const CliRun run = runCli(home.path(), {QStringLiteral("days")});

    QCOMPARE(run.status, 0);
    QVERIFY(!run.err.contains(QStringLiteral("書き込み中")));
}

void TestCliWriters::deadHoldersLockIsTakenOver()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const DataFolder folder(home.path());
    folder.ensureFolders();
    // A writer that was killed: its lock file names a process that is gone.
    QProcess gone;
    gone.start(QStringLiteral("true"));
    QVERIFY(gone.waitForFinished());
    {
        QFile lock(BaseFolderLock::lockPath(home.path()));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(gone.processId() > 0 ? gone.processId() : 999999) + "\nquorvex-cli\n"
                   + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    // And its interrupted saves.
    QVERIFY(QDir().mkpath(folder.raceDayFolder("20150605")));
    const QStringList leftovers = {folder.raceDayFile(QStringLiteral("2015年06月05日")) + QStringLiteral(".aB3dE9"),
                                   folder.oddsFile("20150605", "44070311", "O6") + QStringLiteral(".Zz0912"),
                                   folder.changeFile(QStringLiteral("2015年06月05日")) + QStringLiteral(".q1w2e3"),
                                   home.filePath(QStringLiteral("Quorvex.ini.AAAAAA"))};
    const QString unrelated = folder.dataDir() + QStringLiteral("/notes.txt.abcdef");
    for (const QString &path : leftovers + QStringList{unrelated})
        touch(path);

    const CliRun run = runCli(home.path(), {QStringLiteral("fetch"), QStringLiteral("changes"), QStringLiteral("20150605")});

    QVERIFY2(!run.err.contains(QStringLiteral("書き込み中")), qPrintable(run.err));
    for (const QString &path : leftovers)
        QVERIFY2(!QFile::exists(path), qPrintable(path));
    QVERIFY(QFile::exists(unrelated));
}

void TestCliWriters::lockThatNamesNoProcessHere_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("heldOpen"); // a process holds the file locked
    QTest::addColumn<bool>("takenOver");
    QTest::addColumn<QString>("says");
    QTest::newRow("empty") << QByteArray() << false << true << QString();
    QTest::newRow("garbled") << QByteArray("\x01\x02 nonsense") << false << true << QString();
    QTest::newRow("empty, held by a writer still filling it in")
        << QByteArray() << true << false << QStringLiteral("削除してください");
    QTest::newRow("another computer's")
        << QByteArray("4242\nquorvex-cli\nsome-other-host.example\n") << false << false
        << QStringLiteral("some-other-host.example");
}

// A lock file that names no process of this computer is never taken over
// blindly: one that names none and that nobody holds is taken over; one that
// a process holds, or that another computer's process made, is refused with
// how to clear it.
void TestCliWriters::lockThatNamesNoProcessHere()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, heldOpen);
    QFETCH(bool, takenOver);
    QFETCH(QString, says);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString path = BaseFolderLock::lockPath(home.path());
    QFile lock(path);
    QVERIFY(lock.open(QIODevice::ReadWrite));
    lock.write(contents);
    lock.flush();
    QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    if (heldOpen)
        QCOMPARE(::flock(lock.handle(), LOCK_EX | LOCK_NB), 0);
    else
        lock.close();

    try {
        const BaseFolderLock taken(home.path());
        QVERIFY(takenOver);
    } catch (const StoreError &e) {
        QVERIFY2(!takenOver, qPrintable(e.message()));
        QVERIFY2(e.message().contains(says), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
    }
}

// A day whose first race cannot be shown (its runners are missing): the
// results fetch, which follows the race shown, does nothing. That is
// reported with the loading notice and exit status 1, not as success.
void TestCliWriters::resultsFetchWithoutAShownRaceFails()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    FixtureDay day(home.path(), "20150605");
    day.writeRaceDay({day.race("44", 1, "1500", 3).build()});
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("feed/setup"))));

    const CliRun run = runCli(home.path(), {QStringLiteral("fetch"), QStringLiteral("results"), QStringLiteral("20150605"),
                                            QStringLiteral("--feed"), home.filePath(QStringLiteral("feed"))},
                              QStringLiteral("2015-06-05T23:00:00"));

    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QStringLiteral("1レースはデータが不十分です。")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("レース情報を取得できません")), qPrintable(run.err));
}

// The service sends the day's results and changes again at every fetch: a
// fetch that finds only what is stored says "nothing new", as the odds
// fetch does, and stores nothing.
void TestCliWriters::repeatedFetchSaysNothingNew_data()
{
    QTest::addColumn<QString>("fetch");
    QTest::addColumn<QString>("firstStored");
    QTest::newRow("results") << QStringLiteral("results") << QStringLiteral("stored 4 RA,SE,HR");
    QTest::newRow("changes") << QStringLiteral("changes") << QStringLiteral("stored 1 TC");
}

void TestCliWriters::repeatedFetchSaysNothingNew()
{
    QFETCH(QString, fetch);
    QFETCH(QString, firstStored);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const FixtureDay day(home.path(), "20150605");
    QList<QByteArray> races, runners;
    day.addRace(races, runners, "44", 1, "1500", 2);
    day.writeRaceDay(races);
    day.writeRunners("44", runners);
    const QString feed = home.filePath(QStringLiteral("feed"));
    QVERIFY(QDir().mkpath(feed + QStringLiteral("/setup")));
    // The results: the card with its finishing order, and the payouts.
    const QByteArray results = day.race("44", 1, "1500", 2).text(33, QStringLiteral("結果特別")).build()
                               + day.runner("44", 1, 1, 2).number(335, 2, 1).build()
                               + day.runner("44", 1, 2, 2).number(335, 2, 2).build()
                               + day.payout("44", 1).build();
    RecordBuilder change = RecordBuilder::change();
    change.raceKey(day.raceKey("44", 1).constData()).announced("06051400").at(36, "1510").at(40, "1500");
    FixtureDay::write(feed + QStringLiteral("/realtime/20150605/150000-results.txt"), {results});
    FixtureDay::write(feed + QStringLiteral("/realtime/20150605/140000-change.txt"), {change.build()});

    const QStringList args{QStringLiteral("fetch"), fetch, QStringLiteral("20150605"), QStringLiteral("--feed"), feed};
    const CliRun first = runCli(home.path(), args, QStringLiteral("2015-06-05T16:00:00"));
    QCOMPARE(first.status, 0);
    QVERIFY2(first.out.contains(firstStored), qPrintable(first.out + first.err));
    const CliRun again = runCli(home.path(), args, QStringLiteral("2015-06-05T16:05:00"));
    QCOMPARE(again.status, 0);
    QVERIFY2(again.out.contains(QStringLiteral("\tnothing new (read ")), qPrintable(again.out + again.err));
    QVERIFY2(!again.out.contains(QStringLiteral("stored")), qPrintable(again.out));
}

QTEST_GUILESS_MAIN(TestCliWriters)
#include "tst_cli_writers.moc"
