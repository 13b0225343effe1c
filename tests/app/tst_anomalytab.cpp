// The tab "異常ｵｯｽﾞ発見" in the main window: the searches run on race
// selection and on each applied time, not on a refused one; the thresholds
// are written when changed and used by "更新"; the grids' context menu copies
// and saves their cells.

#include "recordingprompter.h"

#include "startup.h"
#include "tablemenu.h"
#include "tablemodel.h"
#include "tmainform.h"

#include "shell/clock.h"
#include "shell/tinigt.h"
#include "support/fixtureday.h"
#include "support/mainwindowfixture.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvex;
using namespace quorvex::app;
using quorvex::testing::FixtureDay;
using quorvex::testing::RecordBuilder;
using quorvex::testing::MainWindowFixture;

class TstAnomalyTab final : public QObject
{
    Q_OBJECT

private:
    MainWindowFixture m_app{QDateTime(QDate(2015, 6, 5), QTime(16, 0))};

    // Grid rows as "cell|cell|..." lines, the heading row first.
    QStringList rows(const char *grid) const
    {
        QStringList out;
        for (const QStringList &row : tableCells(*m_app.child<QTableView>(grid)))
            out << row.join(QLatin1Char('|'));
        return out;
    }
private Q_SLOTS:
    void initTestCase()
    {
        // 大井 11R, 4 runners, snapshots 14:50, 15:00, 15:10; horse 4 drops
        // from 16.0 to 1.5 at 15:10.
        const FixtureDay day(m_app.base(), "20150605");
        QList<QByteArray> races, runners;
        day.addRace(races, runners, "44", 11, "1540", 4);
        day.writeRaceDay(races);
        day.writeRunners("44", runners);
        const auto o1 = [&](const char *t, QList<const char *> win, QList<const char *> pops) {
            RecordBuilder b = day.odds("O1", "44", 11, t);
            const QList<const char *> place{"0012", "0015", "0020", "0030"};
            for (int i = 0; i < 4; ++i) {
                b.at(46 + 8 * i, win[i]).at(50 + 8 * i, pops[i]);
                b.at(270 + 12 * i, place[i]).at(274 + 12 * i, "0040").number(278 + 12 * i, 2, i + 1);
            }
            return b.build();
        };
        day.writeOdds("44", 11, "O1",
                      {o1("1450", {"0040", "0020", "0080", "0160"}, {"02", "01", "03", "04"}),
                       o1("1500", {"0020", "0040", "0080", "0160"}, {"01", "02", "03", "04"}),
                       o1("1510", {"0020", "0040", "0080", "0015"}, {"02", "03", "04", "01"})});
    }

    void init()
    {
        const TIniGT ini(m_app.iniPath());
        QFile::remove(ini.path());
        ini.write(kSelectTimeHour, 15);
        ini.write(kSelectTimeMinute, 0);
        m_app.openQuiet();
    }

    void cleanup() { m_app.close(); }

    void searchesFollowTheTimeSelection()
    {
        // Started on a day of which nothing is stored: the grids are empty
        // until the user chooses the day.
        m_app.clock.set(m_app.clock.now().addDays(2));
        m_app.openQuiet();
        m_app.clock.set(m_app.clock.now().addDays(-2));
        QCOMPARE(rows("StringGrid10").size(), 2);
        QCOMPARE(rows("StringGrid10")[1], QStringLiteral("|||||||||"));
        m_app.chooseDay(0);
        QCOMPARE(rows("StringGrid10"),
                 QStringList({QStringLiteral("馬番|選択時刻|オッズ|人気|対象時刻|オッズ|人気|変動率|確人|着順"),
                              QStringLiteral(" 1|15:00|  2.0| 1|14:50|  4.0| 2|  2.0||"),
                              QStringLiteral(" 2|15:00|  4.0| 2|14:50|  2.0| 1|  0.5||"),
                              QStringLiteral(" 4|15:00| 16.0| 4|15:10|  1.5| 1|  0.1||")}));
        QCOMPARE(rows("StringGrid19")[0], QStringLiteral("馬番⇒| 1番| 2番| 3番| 4番"));
        QCOMPARE(rows("StringGrid19")[1], QStringLiteral("ｵｯｽﾞ変動/単|  1|  1||  1"));
        QAbstractItemModelTester tester(m_app.child<QTableView>("StringGrid19")->model());

        // 14:50 applied: horses 1 and 2 differ twofold from both later
        // snapshots, horse 4 from 15:10.
        m_app.clickTime(0);
        QCOMPARE(rows("StringGrid10")[1], QStringLiteral(" 1|14:50|  4.0| 2|15:00|  2.0| 1|  0.5||"));
        QCOMPARE(rows("StringGrid10").size(), 1 + 5);
        // The same time clicked again reruns the search, with the threshold
        // changed meanwhile: only horse 4's move at 15:10 is threefold.
        m_app.child<QSpinBox>("SpinEdit2")->setValue(300);
        QCOMPARE(rows("StringGrid10").size(), 1 + 5);
        m_app.clickTime(0);
        QCOMPARE(rows("StringGrid10"), QStringList({rows("StringGrid10")[0],
                                                    QStringLiteral(" 4|14:50| 16.0| 4|15:10|  1.5| 1|  0.1||")}));
        QVERIFY(m_app.prompter.said.isEmpty());
    }

    void refusedTimeKeepsTheGrids()
    {
        // The latest snapshot is the one before the newest (15:00): 15:10 is
        // refused and the grids stay those of 15:00.
        m_app.ini().write(kSelectTimeHowB4newest, 1);
        m_app.chooseDay(0);
        const QStringList before = rows("StringGrid10");
        QCOMPARE(before.size(), 4);
        m_app.child<QSpinBox>("SpinEdit2")->setValue(1000);
        m_app.clickTime(2);
        QCOMPARE(m_app.prompter.take(), QStringList({QStringLiteral("beep"),
                                                 QStringLiteral("info:最新時刻より後の時刻を選択することはできません。")}));
        QCOMPARE(rows("StringGrid10"), before);
    }

    void thresholdsAreWrittenAndUsedByUpdate()
    {
        m_app.chooseDay(0);
        auto *spin = m_app.child<QSpinBox>("SpinEdit2");
        QCOMPARE(spin->value(), 200);
        QCOMPARE(spin->minimum(), 10);
        QCOMPARE(spin->maximum(), 1000);
        spin->setValue(300);
        QCOMPARE(m_app.ini().read(kIjoJisahendo), 300);
        // A change alone does not rerun the search; "更新" does.
        QCOMPARE(rows("StringGrid10").size(), 4);
        m_app.child<QPushButton>("IjoSearchBtn")->click();
        QCOMPARE(rows("StringGrid10").size(), 2);
        QCOMPARE(rows("StringGrid10")[1], QStringLiteral(" 4|15:00| 16.0| 4|15:10|  1.5| 1|  0.1||"));
        QCOMPARE(rows("StringGrid19")[1], QStringLiteral("ｵｯｽﾞ変動/単||||  1"));

        m_app.child<QSpinBox>("SpinEdit5")->setValue(1);
        QCOMPARE(m_app.ini().read(kIjoTFninkiSa), 1);
        m_app.child<QPushButton>("IjoTFSearchBtn")->click();
        // Place ranks are 1-4 throughout; win ranks 2, 1, 3, 4 at 14:50 and
        // 2, 3, 4, 1 at 15:10 differ for 2 and 4 horses.
        QCOMPARE(rows("StringGrid17").size(), 1 + 2 + 4);

        // A new window reads the stored thresholds back.
        m_app.openQuiet();
        QCOMPARE(m_app.child<QSpinBox>("SpinEdit2")->value(), 300);
    }

    void contextMenuCopiesAndSaves()
    {
        m_app.chooseDay(0);
        auto *grid = m_app.child<QTableView>("StringGrid10");
        const auto action = [&](QTableView *view, const char *name) {
            for (QAction *a : view->actions()) {
                if (a->objectName() == QLatin1String(name))
                    return a;
            }
            qFatal("no action %s", name);
        };
        QCOMPARE(action(grid, "CopyTableAction")->text(), QStringLiteral("表をコピー"));
        action(grid, "CopyTableAction")->trigger();
        const QString copied = QApplication::clipboard()->text();
        QVERIFY2(copied.startsWith(QStringLiteral("馬番\t選択時刻\tオッズ\t")), qPrintable(copied));
        QVERIFY(copied.contains(QStringLiteral("\r\n 4\t15:00\t 16.0\t 4\t15:10\t  1.5\t 1\t  0.1\t\t\r\n")));

        // The CSV starts with the byte order mark; the race card has its menu too.
        const QString path = m_app.home.filePath(QStringLiteral("grid10.csv"));
        QString error;
        QVERIFY(saveTableCsv(*grid, path, &error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray csv = file.readAll();
        QVERIFY(csv.startsWith("\xEF\xBB\xBF" "\xE9\xA6\xAC\xE7\x95\xAA,"));   // BOM, "馬番,"
        QCOMPARE(csv.count("\r\n"), 4);
        QCOMPARE(action(m_app.child<QTableView>("StringGrid6"), "SaveTableCsvAction")->text(),
                 QStringLiteral("CSVで保存..."));
        QVERIFY(!saveTableCsv(*grid, m_app.home.filePath(QStringLiteral("missing/dir/x.csv")), &error));
        QVERIFY(!error.isEmpty());
    }

    void cellQuoting_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("tsv");
        QTest::addColumn<QString>("csv");
        QTest::newRow("plain") << QStringLiteral(" 1.5") << QStringLiteral(" 1.5") << QStringLiteral(" 1.5");
        QTest::newRow("comma") << QStringLiteral("a,b") << QStringLiteral("a,b") << QStringLiteral("\"a,b\"");
        QTest::newRow("tab") << QStringLiteral("a\tb") << QStringLiteral("\"a\tb\"") << QStringLiteral("a\tb");
        QTest::newRow("quote") << QStringLiteral("a\"b") << QStringLiteral("\"a\"\"b\"")
                               << QStringLiteral("\"a\"\"b\"");
        QTest::newRow("line break") << QStringLiteral("a\nb") << QStringLiteral("\"a\nb\"")
                                    << QStringLiteral("\"a\nb\"");
    }
    void cellQuoting()
    {
        QFETCH(QString, cell);
        QFETCH(QString, tsv);
        QFETCH(QString, csv);
        const QList<QStringList> cells{{cell, QStringLiteral("x")}};
        QCOMPARE(tableText(cells), tsv + QStringLiteral("\tx\r\n"));
        QCOMPARE(tableCsv(cells), QByteArray("\xEF\xBB\xBF") + (csv + QStringLiteral(",x\r\n")).toUtf8());
    }
};

QTEST_MAIN(TstAnomalyTab)
#include "tst_anomalytab.moc"
