// The whole program walked through as a user would: every race of a day,
// every snapshot time of each, every window opened and closed, without a
// message box. With QUORVEX_WALK_HOME set it walks the days of that base
// folder (scripts/drill leaks runs it so under valgrind over a collected day).

#include "print/tallprintform.h"
#include "startup.h"
#include "taboutbox.h"
#include "tfirsttimeform.h"
#include "tgetdataform.h"
#include "timeseries/tjikeform.h"
#include "tmainform.h"

#include "shell/clock.h"
#include "support/fixtureday.h"
#include "support/mainwindowfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvex;
using namespace quorvex::app;
using quorvex::testing::FixtureDay;
using quorvex::testing::RecordBuilder;
using quorvex::testing::MainWindowFixture;

class TstDesktopWalk final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyRaceEveryTimeEveryWindow()
    {
        // The clock is fixed at 23:00 on 2015-06-05. The second argument is the walk folder from
        // the environment, which is empty when the variable is unset.
        MainWindowFixture app(QDateTime(QDate(2015, 6, 5), QTime(23, 0)),
                              qEnvironmentVariable("QUORVEX_WALK_HOME"));
        // A day is written only when the base folder is the fixture's own temporary home. A base
        // folder taken from the environment is walked exactly as it stands.
        if (app.base() == app.home.path()) {
            // Two races at 大井, one with three snapshots of every odds kind.
            FixtureDay day(app.base(), "20150605");
            QList<QByteArray> races, runners;
            day.addRace(races, runners, "44", 1, "1500", 5);
            day.addRace(races, runners, "44", 2, "1540", 4);
            day.writeRaceDay(races);
            day.writeRunners("44", runners);
            // Only race 1 gets odds: seven kinds with three snapshot times each. Race 2 has no
            // odds files, so its time list may be empty and the inner loop then does nothing for
            // it.
            for (const char *kind : {"O1", "O2", "O3", "O4", "O5", "O6", "OA"}) {
                QList<QByteArray> snapshots;
                for (const char *at : {"1430", "1445", "1455"})
                    snapshots << day.odds(kind, "44", 1, at).build();
                day.writeOdds("44", 1, kind, snapshots);
            }
        }
        app.open();
        TMainForm *form = app.form();
        form->show();
        QCoreApplication::processEvents();
        // Anything prompted while opening and first showing is dropped here. The check at the end
        // then counts only boxes raised by the walk itself.
        app.prompter.said.clear();

        auto *days = form->findChild<QComboBox *>(QStringLiteral("DateCombo"));
        auto *raceList = form->findChild<QListWidget *>(QStringLiteral("DatList"));
        auto *timeList = form->findChild<QListWidget *>(QStringLiteral("JikokuList"));
        auto *raceLabel = form->findChild<QLabel *>(QStringLiteral("RaceLabel"));
        QVERIFY(days && raceList && timeList && raceLabel);
        QVERIFY(days->count() >= 1);
        int racesShown = 0, timesChosen = 0;
        for (int d = 0; d < days->count(); ++d) {
            // Both the widget's index and the form's handler are driven, so the handler sees the
            // same selection a user's click would leave.
            days->setCurrentIndex(d);
            form->DateComboChange();
            QVERIFY(raceList->count() >= 1);
            for (int r = 0; r < raceList->count(); ++r) {
                raceList->setCurrentRow(r);
                form->DatListClick(r);
                QCOMPARE(raceList->currentRow(), r);
                QVERIFY(!raceLabel->text().isEmpty());
                ++racesShown;
                for (int t = 0; t < timeList->count(); ++t) {
                    timeList->setCurrentRow(t);
                    form->JikokuListClick(t);
                    ++timesChosen;
                }
                QCoreApplication::processEvents();
            }
        }
        // The written day gives race 1 three snapshot times. A collected day must offer at least
        // as many over all its races for the walk to count.
        QVERIFY(timesChosen >= 3);
        // The five secondary windows come from the program's window set. Each must exist, and each
        // is shown, given one event pass and closed again.
        const QList<QWidget *> others{app.windows->jikeForm(), app.windows->allPrintForm(), app.windows->getDataForm(),
                                      app.windows->aboutBox(), app.windows->firstTimeForm()};
        for (QWidget *w : others) {
            QVERIFY(w);
            w->show();
            QCoreApplication::processEvents();
            w->close();
        }
        // On failure the message lists every recorded prompt, one per line.
        QVERIFY2(app.prompter.said.isEmpty(), qPrintable(app.prompter.said.join(QLatin1Char('\n'))));
        qInfo("walked %d races and %d snapshot times", racesShown, timesChosen);
        form->close();
    }
};

QTEST_MAIN(TstDesktopWalk)
#include "tst_desktopwalk.moc"
