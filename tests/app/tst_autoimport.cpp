// The demo collects by itself: the stored data of the feed is imported once
// the clock passes each file's time, and today's race day is loaded so that
// the automatic odds fetching starts with the final cards.

#include "autoimport.h"
#include "fetchtimers.h"
#include "startup.h"
#include "tmainform.h"

#include "recordingprompter.h"

#include "acquisition/scheduler.h"
#include "raceview/raceview.h"
#include "service/feedservice.h"
#include "shell/clock.h"
#include "shell/settingskeys.h"
#include "shell/tinigt.h"
#include "support/fixtureday.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvex;
using namespace quorvex::app;
using namespace quorvex::testing;

class TstAutoImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void finalCardsImportedWhenTheClockPassesThem()
    {
        QTemporaryDir home;
        const QString feed = home.filePath(QStringLiteral("Feed"));
        QVERIFY(QDir().mkpath(feed + QStringLiteral("/setup")));
        const FixtureDay day(home.path(), "20150605");
        const auto write = [&](const QString &name, char dataKind) {
            QByteArray bytes = day.race("44", 1, "1000", 2, dataKind).build();
            for (int h = 1; h <= 2; ++h)
                bytes += day.runner("44", 1, h, 2, dataKind).build();
            QFile f(feed + QStringLiteral("/setup/") + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        write(QStringLiteral("20150604180000-entries.txt"), '1');
        write(QStringLiteral("20150605073000-cards.txt"), '2');

        FixedClock clock(QDateTime(QDate(2015, 6, 5), QTime(7, 0)));
        RecordingPrompter prompter;
        QString whyNot;
        const std::unique_ptr<NvLink> service = openFeedService(feed, clock, &whyNot);
        QVERIFY2(service, qPrintable(whyNot));
        AppEnvironment env;
        env.baseFolder = home.path();
        env.clock = &clock;
        env.prompter = &prompter;
        env.nvlink = service.get();
        env.autoImport = true;
        ProgramWindows windows(env);
        AutoImport *autoImport = windows.autoImport();
        QVERIFY(autoImport);
        RaceView &view = windows.mainForm()->raceView();

        // Before the service is initialised its open is refused: nothing is
        // imported, and the same files are tried again later.
        QVERIFY(autoImport->check());
        QVERIFY(!view.isDayLoaded());
        QVERIFY(!autoImport->check()); // not every second
        QCOMPARE(service->NVInit(QStringLiteral("QUORVEX1")), 0); // as the main window's first showing does
        autoImport->retryNow();

        // 07:00: the entries of the evening before; the day is loaded with its
        // provisional card, which the automatic odds check refuses.
        QVERIFY(autoImport->check());
        QCOMPARE(view.dayName(), DataFolder::dayName("20150605"));
        QVERIFY(view.hasProvisionalCard());
        QVERIFY(!windows.fetchTimers()->scheduler().oddsCheckOn());
        QVERIFY(!autoImport->check()); // nothing new until 07:30
        prompter.take();

        // 07:30: the final cards come in by themselves and arm the fetching.
        clock.set(QDateTime(QDate(2015, 6, 5), QTime(7, 30)));
        QVERIFY(autoImport->check());
        QCOMPARE(view.dayName(), DataFolder::dayName("20150605"));
        QVERIFY(!view.hasProvisionalCard());
        QVERIFY(windows.fetchTimers()->scheduler().oddsCheckOn());
        QCOMPARE(TIniGT(TIniGT::pathIn(home.path())).read(kJvDataGetLastTime), QStringLiteral("2015/06/05 07:30:00"));
        QVERIFY(!autoImport->check());
        QCOMPARE(autoImport->importsRun(), 3);
        QVERIFY2(!prompter.said.contains(QStringLiteral("info:最新のデータがありません。")), qPrintable(prompter.said.join(QLatin1Char('|'))));
    }

    void onlyWhenAsked()
    {
        QTemporaryDir home;
        FixedClock clock(QDateTime(QDate(2015, 6, 5), QTime(7, 0)));
        RecordingPrompter prompter;
        AppEnvironment env;
        env.baseFolder = home.path();
        env.clock = &clock;
        env.prompter = &prompter;
        ProgramWindows windows(env);
        QVERIFY(!windows.autoImport());
    }
};

QTEST_MAIN(TstAutoImport)
#include "tst_autoimport.moc"
