// The main window's frame: first start, placement, menus and toggles, the
// help item, the data service's initialisation.

#include "fakenvlink.h"

#include "pages/racepage.h"
#include "startup.h"
#include "tmainform.h"

#include "raceview/raceview.h"
#include "shell/clock.h"
#include "support/fixtureday.h"
#include "support/mainwindowfixture.h"
#include "shell/errorlog.h"
#include "shell/tinigt.h"
#include "vocabulary/resultmessages.h"

#include <QAction>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quorvex;
using namespace quorvex::app;
using quorvex::testing::FakeNvLink;
using quorvex::testing::MainWindowFixture;

// Each test makes its own Fixture and builds the program windows from f.env(). Tests that start
// the program twice share one home, clock and link.
class TstMainForm final : public QObject
{
    Q_OBJECT

private:
    // The program started at 09:59:03, with a data service that records its
    // calls.
    struct Fixture : MainWindowFixture {
        // The fake link is a member of the derived struct. C++ destroys it after this destructor's
        // body but before the MainWindowFixture base, so close() runs while the link still exists.
        FakeNvLink link;
        Fixture() : MainWindowFixture(QDateTime(QDate(2015, 6, 5), QTime(9, 59, 3))) { nvlink = &link; }
        ~Fixture() { close(); } // the windows go before the link they were given
    };

private Q_SLOTS:
    // The first start in an empty home creates the Data and CHG folders. It logs a start line
    // stamped with the fixed clock, followed by the home path.
    void firstStartInEmptyFolder()
    {
        Fixture f;
        ProgramWindows windows(f.env());
        TMainForm *form = windows.mainForm();

        QVERIFY(QDir(f.home.path() + QStringLiteral("/Data")).exists());
        QVERIFY(QDir(f.home.path() + QStringLiteral("/CHG")).exists());
        const QStringList log = ErrorLog(f.home.path(), f.clock).lines();
        QCOMPARE(log, QStringList({QStringLiteral("ソフト起動：2015/06/05 09:59:03"), f.home.path()}));

        // Without a settings file the window is placed at (1,1) with size 1000x700.
        QCOMPARE(form->pos(), QPoint(1, 1));
        QCOMPARE(form->size(), QSize(1000, 700));
        QCOMPARE(form->windowTitle(), QStringLiteral("Quorvex for 地方競馬"));

        // Only N33, ignoring trifecta, is checked by default. The other four toggles start
        // unchecked.
        QVERIFY(form->command(QStringLiteral("N33"))->isChecked());
        for (const char *name : {"NotGetOzItem", "ErrorSoundItem", "PreviewItem", "hidelist"})
            QVERIFY2(!form->command(QString::fromLatin1(name))->isChecked(), name);
        // Loading the check marks writes nothing: keys exist only once set.
        QVERIFY(!QFile::exists(f.iniPath()));
        QVERIFY(f.prompter.said.isEmpty());
    }

    void placementSavedOnCloseAndRestored()
    {
        Fixture f;
        {
            ProgramWindows windows(f.env());
            windows.mainForm()->move(40, 30);
            windows.mainForm()->resize(1100, 720);
            // close() must succeed, and leaving the block destroys the windows. The settings then
            // hold the moved position and the new size.
            QVERIFY(windows.mainForm()->close());
        }
        const TIniGT ini(f.iniPath());
        QCOMPARE(ini.ReadInteger(QStringLiteral("locate"), QStringLiteral("left"), 0), 40);
        QCOMPARE(ini.ReadInteger(QStringLiteral("locate"), QStringLiteral("height"), 0), 720);
        ProgramWindows again(f.env());
        QCOMPARE(again.mainForm()->pos(), QPoint(40, 30));
        QCOMPARE(again.mainForm()->size(), QSize(1100, 720));
        // Each start writes two log lines, as the first-start test shows, so two starts make 4.
        QCOMPARE(ErrorLog(f.home.path(), f.clock).lines().size(), 4);
    }

    void menusTabsAndCommands()
    {
        Fixture f;
        ProgramWindows windows(f.env());
        TMainForm *form = windows.mainForm();

        QStringList menus;
        // Hidden menu actions are left out, so only the four visible menus are compared.
        for (QAction *a : form->menuBar()->actions())
            if (a->isVisible())
                menus << a->text();
        QCOMPARE(menus, QStringList({QStringLiteral("ﾌｧｲﾙ(&F)"), QStringLiteral("ｵﾌﾟｼｮﾝ(&O)"),
                                     QStringLiteral("諸設定(&U)"), QStringLiteral("ヘルプ(&H)")}));

        auto *tabs = form->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
        QVERIFY(tabs);
        QStringList visible;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i))
                visible << tabs->tabText(i);
        // There are eight tabs, but tab 5, 分析諸表, is hidden, so the visible list has seven.
        QCOMPARE(tabs->count(), 8);
        QCOMPARE(tabs->tabText(5), QStringLiteral("分析諸表"));
        QCOMPARE(visible, QStringList({QStringLiteral("出馬表"), QStringLiteral("異常ｵｯｽﾞ発見"),
                                       QStringLiteral("断層発見"), QStringLiteral("ｵｯｽﾞ変動表"),
                                       QStringLiteral("ｵｯｽﾞｼﾐｭﾚｰｼｮﾝ"), QStringLiteral("グラフ"),
                                       QStringLiteral("結果")}));
        // The analysis tabs are pages that took the place of their placeholders.
        const QStringList names{QStringLiteral("ShutubaTab"), QStringLiteral("IjoTab"), QStringLiteral("DansoTab"),
                                QStringLiteral("HendoTab"),   QStringLiteral("SimTab"), QStringLiteral("BunsekiTab"),
                                QStringLiteral("GraphTab"),   QStringLiteral("KekkaTab")};
        // Each tab's page carries the expected object name and is the only descendant with that
        // name. Tabs 1 to 4 and tab 6 must be RacePage instances.
        for (int i = 0; i < tabs->count(); ++i) {
            QCOMPARE(tabs->widget(i)->objectName(), names[i]);
            QCOMPARE(form->findChildren<QWidget *>(names[i]).size(), 1);
            if (i >= 1 && i <= 6 && i != 5)
                QVERIFY2(qobject_cast<RacePage *>(tabs->widget(i)), qPrintable(names[i]));
        }

        // Every listed command name must resolve to an action on the form.
        for (const char *name : {"MakeDataListBtn", "InitBtn", "HrReadBtn", "OzReadBtn", "AutoOzBtn", "POzBtn",
                                 "OzKankakuBtn", "SortBtn", "HenkoJohoBtn", "KaisaiReadBtn",
                                 "sisushutubaBtn", "sisushutubaBtn2"})
            QVERIFY2(form->command(QString::fromLatin1(name)), name);
        QCOMPARE(form->command(QStringLiteral("OzReadBtn"))->text(), QStringLiteral("オッズ取込"));
        QCOMPARE(form->command(QStringLiteral("sisushutubaBtn2"))->text(), QStringLiteral("出馬表作成2"));
    }

    // Started on a race day, the program loads today's day by itself and
    // shows the race that starts next; without today's day it says so.
    void startsOnToday_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("shown"); // -1: no day loaded
        QTest::newRow("today stored") << QByteArray("20150605") << 1;
        QTest::newRow("only another day") << QByteArray("20150604") << -1;
    }
    // At 09:59:03, race 1 (09:50) has started and race 2 (10:20) has not, so row 1 is shown. With
    // only the 4th stored no day loads, currentRace is -1 and the status line says so.
    void startsOnToday()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, shown);
        Fixture f; // 09:59:03
        const quorvex::testing::FixtureDay day(f.home.path(), stored);
        QList<QByteArray> races, runners;
        day.addRace(races, runners, "44", 1, "0950", 2);
        day.addRace(races, runners, "44", 2, "1020", 2);
        day.writeRaceDay(races);
        day.writeRunners("44", runners);
        ProgramWindows windows(f.env());
        const RaceView &view = windows.mainForm()->raceView();
        QCOMPARE(view.isDayLoaded(), shown >= 0);
        QCOMPARE(view.currentRace(), shown);
        if (shown < 0) {
            QCOMPARE(windows.mainForm()->statusText()->text(),
                     QStringLiteral("本日の開催データがありません。データ取得から取り込んでください。"));
        }
    }

    void togglesWriteTheirKeysAtOnce_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("initially");
        // Each row gives the command name, the settings section and key it writes, and its check
        // state on a fresh start.
        QTest::newRow("3連単を無視する") << "N33" << "Ignore" << "srt" << true;
        QTest::newRow("3連単ｵｯｽﾞを取得しない") << "NotGetOzItem" << "NotGetOz" << "srt" << false;
        QTest::newRow("エラー音") << "ErrorSoundItem" << "PlaySound" << "Error" << false;
        QTest::newRow("プレビュー") << "PreviewItem" << "Print" << "Preview" << false;
        QTest::newRow("リストを消す") << "hidelist" << "datalist" << "close" << false;
    }

    void togglesWriteTheirKeysAtOnce()
    {
        QFETCH(QString, item);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(bool, initially);
        Fixture f;
        ProgramWindows windows(f.env());
        QAction *action = windows.mainForm()->command(item);
        QCOMPARE(action->isChecked(), initially);
        // A trigger writes the new state at once: "0" after unchecking, "1" after checking. A
        // second trigger restores the first value.
        action->trigger();
        const TIniGT ini(f.iniPath());
        QCOMPARE(ini.ReadString(section, key, QStringLiteral("absent")), initially ? QStringLiteral("0") : QStringLiteral("1"));
        action->trigger();
        QCOMPARE(ini.ReadString(section, key, QStringLiteral("absent")), initially ? QStringLiteral("1") : QStringLiteral("0"));

        // The next start shows the stored state.
        action->trigger();
        ProgramWindows again(f.env());
        QCOMPARE(again.mainForm()->command(item)->isChecked(), !initially);
    }

    // A change that cannot be written is reported, and the check mark stays
    // as the options act: as the file says.
    void toggleThatCannotBeWrittenKeepsItsMark_data() { togglesWriteTheirKeysAtOnce_data(); }
    void toggleThatCannotBeWrittenKeepsItsMark()
    {
        QFETCH(QString, item);
        QFETCH(bool, initially);
        Fixture f;
        ProgramWindows windows(f.env());
        QAction *action = windows.mainForm()->command(item);
        // Prompts left from startup are dropped before the failing write.
        f.prompter.take();
        QFile::remove(f.iniPath());
        // A directory now stands where the settings file was, so the write fails. The check mark
        // must stay as initially and a prompt must be recorded.
        QVERIFY(QDir().mkdir(f.iniPath())); // the file cannot be replaced
        action->trigger();
        QCOMPARE(action->isChecked(), initially);
        QVERIFY(!f.prompter.take().isEmpty());
    }

    void helpManual()
    {
        Fixture f;
        ProgramWindows windows(f.env());
        windows.mainForm()->command(QStringLiteral("ManualItem"))->trigger();
        // Without the PDF in home, the command beeps, shows an info box and opens nothing. Once an
        // empty Quorvex.pdf exists, it opens that file's URL with no prompt.
        QCOMPARE(f.prompter.take(), QStringList({QStringLiteral("beep"),
                                                 QStringLiteral("info:使用解説書[Quorvex.pdf]が見つかりません。")}));
        QVERIFY(f.opened.isEmpty());

        QFile pdf(f.home.path() + QStringLiteral("/Quorvex.pdf"));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.close();
        windows.mainForm()->command(QStringLiteral("ManualItem"))->trigger();
        QVERIFY(f.prompter.said.isEmpty());
        QCOMPARE(f.opened, QList<QUrl>({QUrl::fromLocalFile(pdf.fileName())}));
    }

    void dataServiceInitialisedOnFirstShowing_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("said");
        // The error row expects a beep and an info box whose text ends with nvResultMessage for
        // NVInit and -101.
        QTest::newRow("ok") << 0 << QStringList();
        QTest::newRow("error") << -101
                               << QStringList({QStringLiteral("beep"),
                                               QStringLiteral("info:NVInitエラー：")
                                                   + nvResultMessage(QStringLiteral("NVInit"), -101)});
    }

    void dataServiceInitialisedOnFirstShowing()
    {
        QFETCH(int, code);
        QFETCH(QStringList, said);
        Fixture f;
        f.link.initResult = code;
        ProgramWindows windows(f.env());
        // Building the windows does not call the link. Only showing does, and QTRY waits for the
        // single NVInit call with QUORVEX1.
        QVERIFY(f.link.calls.isEmpty());
        windows.mainForm()->show();
        QTRY_COMPARE(f.link.calls, QStringList({QStringLiteral("NVInit QUORVEX1")}));
        QCOMPARE(f.prompter.take(), said);
        // Hiding and showing again, then waiting 20 ms, must not start a second NVInit call.
        windows.mainForm()->hide();
        windows.mainForm()->show();
        QTest::qWait(20);
        QCOMPARE(f.link.calls.size(), 1);
    }
};

QTEST_MAIN(TstMainForm)
#include "tst_mainform.moc"
