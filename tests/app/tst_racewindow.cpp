// The main window over a stored race day: loading a day, choosing races and
// snapshot times, the race card, the results tab, the countdown.

#include "recordingprompter.h"

#include "pages/resultspage.h"
#include "racecardview.h"
#include "startup.h"
#include "tablemodel.h"
#include "timeseries/tjikeform.h"
#include "tmainform.h"

#include "raceview/raceview.h"
#include "shell/clock.h"
#include "shell/tinigt.h"
#include "support/fixtureday.h"
#include "support/mainwindowfixture.h"
#include "vocabulary/oddsfields.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvex;
using namespace quorvex::app;
using quorvex::testing::FixtureDay;
using quorvex::testing::RecordBuilder;
using quorvex::testing::MainWindowFixture;

namespace {

// Win odds of horses 1..n in tenths ("0150" = 15.0) on an "O1" record.
RecordBuilder &winOdds(RecordBuilder &b, std::initializer_list<int> tenths)
{
    // Each value goes to the next entry of the win field, so the first value is horse 1's and the
    // third horse 3's; the builder is returned so the call can sit inside the build() calls in
    // initTestCase.
    int e = 0;
    for (int v : tenths)
        b.number(oddsfields::kWin, e++, v);
    return b;
}

} // namespace

// Each test starts from a fresh window: init removes the ini file, sets the clock to 14:30 on the
// stored day and opens quietly, and cleanup closes it. The stored days are written once in
// initTestCase and shared by every test, so a test that moves or rewrites a file puts it back
// before its checks.
class TstRaceWindow final : public QObject
{
    Q_OBJECT

private:
    // The fixture owns the clock, the data directory, the ini file, the prompter that records
    // beeps and boxes, and the main window under test.
    MainWindowFixture m_app{QDateTime(QDate(2015, 6, 5), QTime(14, 30))};

    // The label is looked up by object name on each call, so it reads the text at the moment of
    // the check.
    QString text(const char *label) const { return m_app.child<QLabel>(label)->text(); }
    // Row texts in list order; a list without items gives an empty list, which several tests
    // compare against.
    QStringList items(const char *list) const
    {
        QStringList out;
        for (int i = 0; i < m_app.child<QListWidget>(list)->count(); ++i)
            out << m_app.child<QListWidget>(list)->item(i)->text();
        return out;
    }
    // Display text of one race card cell; row 0 is the heading row, so runner n is row n.
    QString card(int row, int column) const
    {
        return m_app.form()->raceCard().data(m_app.form()->raceCard().index(row, column), Qt::DisplayRole).toString();
    }
    // Every cell row by row, so a refused action can be checked against a snapshot taken before
    // it: any changed cell makes the lists differ.
    QStringList cardTexts() const
    {
        QStringList out;
        const RaceCardModel &m = m_app.form()->raceCard();
        for (int r = 0; r < m.rowCount(); ++r)
            for (int c = 0; c < m.columnCount(); ++c)
                out << card(r, c);
        return out;
    }
    // The program started on a day of which nothing is stored: no day is
    // loaded until the user chooses one. The clock is back on the stored day.
    void startOnAnotherDay()
    {
        // Two days ahead (2015-06-07) nothing is stored, so opening loads no day; setting the
        // clock back afterwards keeps countdowns and later opens on 14:30 of the stored day.
        const QDateTime now = m_app.clock.now();
        m_app.clock.set(now.addDays(2));
        m_app.openQuiet();
        m_app.clock.set(now);
    }

private Q_SLOTS:
    // Races 1 and 2 get race and runner records through addRace; race 3 gets only a race record,
    // which is what makes it a race without runners.
    void initTestCase()
    {
        // 2015-06-05 at 大井 (44): race 1 at 15:00 with 3 runners and three
        // win/place snapshots, race 2 at 15:40 with 4 runners and none, race 3
        // listed without runners. 2015-06-04 is another stored day.
        FixtureDay day(m_app.base(), "20150605");
        QList<QByteArray> races, runners;
        day.addRace(races, runners, "44", 1, "1500", 3);
        day.addRace(races, runners, "44", 2, "1540", 4);
        races << day.race("44", 3, "1620", 5).build();
        day.writeRaceDay(races);
        day.writeRunners("44", runners);
        // Snapshots at 14:50, 15:00 and 15:05; horse 1 goes 150, 120, 110, shown as 15.0, 12.0 and
        // 11.0.
        RecordBuilder at1450 = day.odds("O1", "44", 1, "1450");
        RecordBuilder at1500 = day.odds("O1", "44", 1, "1500");
        RecordBuilder at1505 = day.odds("O1", "44", 1, "1505");
        day.writeOdds("44", 1, "O1",
                      {winOdds(at1450, {150, 30, 20}).build(), winOdds(at1500, {120, 15, 22}).build(),
                       winOdds(at1505, {110, 14, 25}).build()});
        // Two win entries: horse 2 paying 350 at popularity 1, and horse 3 paying 123456789 at
        // popularity 3, which resultsTabShowsThePayouts reads back.
        RecordBuilder payout = day.payout("44", 1);
        payout.number(103, 2, 2).number(105, 9, 350).number(114, 2, 1);
        payout.number(116, 2, 3).number(118, 9, 123456789).number(127, 2, 3);
        day.writePayouts({payout.build()});

        // The second stored day gives the date combo its second entry, and missingRaceDayFile
        // moves its race-day file away.
        FixtureDay other(m_app.base(), "20150604");
        QList<QByteArray> otherRaces, otherRunners;
        other.addRace(otherRaces, otherRunners, "44", 1, "1500", 2);
        other.writeRaceDay(otherRaces);
        other.writeRunners("44", otherRunners);
    }

    void init()
    {
        // Without the ini file every setting is at its default, so a setting written by one test
        // (HowB4newest, datalist close) never reaches the next.
        QFile::remove(m_app.iniPath());
        m_app.clock.set(QDateTime(QDate(2015, 6, 5), QTime(14, 30)));
        m_app.openQuiet();
    }

    void cleanup() { m_app.close(); }


    // The combo lists the newest day first, yet with no stored day matching the clock none is
    // chosen (index -1), and the race list and card stay empty.
    void dayListNewestFirstAndNothingLoaded()
    {
        startOnAnotherDay();
        auto *combo = m_app.child<QComboBox>("DateCombo");
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(0), QStringLiteral("2015年06月05日"));
        QCOMPARE(combo->itemText(1), QStringLiteral("2015年06月04日"));
        QCOMPARE(combo->currentIndex(), -1);
        QVERIFY(items("DatList").isEmpty());
        QCOMPARE(m_app.form()->raceCard().rowCount(), 0);
    }

    void loadingADayShowsItsFirstRace()
    {
        m_app.chooseDay(0);
        QCOMPARE(items("DatList"), QStringList({QStringLiteral("大井 1R"), QStringLiteral("大井 2R"),
                                                QStringLiteral("大井 3R")}));
        QCOMPARE(m_app.child<QListWidget>("DatList")->currentRow(), 0);
        QVERIFY(text("Label1").startsWith(QStringLiteral("2015年06月05日(")));
        QCOMPARE(text("BashoLabel"), QStringLiteral("大井"));
        QCOMPARE(text("RaceLabel"), QStringLiteral("1"));
        QCOMPARE(text("HassoLabel"), QStringLiteral("発走 15:00"));
        QCOMPARE(items("JikokuList"),
                 QStringList({QStringLiteral("14:50"), QStringLiteral("15:00"), QStringLiteral("15:05")}));
        // The latest time is the newest snapshot, 15:05, as HowB4newest is 0 by default.
        QCOMPARE(text("TFWtimeLabel"), QStringLiteral("15:05"));
        // The default time (09:40) is nearest to the first snapshot.
        QCOMPARE(m_app.child<QListWidget>("JikokuList")->currentRow(), 0);

        // One heading row plus the three runners of race 1.
        QCOMPARE(m_app.form()->raceCard().rowCount(), 4);
        QCOMPARE(card(1, 1), QStringLiteral(" 1"));
        // 単勝 of horse 1: selected 15.0, latest 11.0, shortened by 27 %.
        const QString win = card(1, 4);
        QVERIFY2(win.contains(QStringLiteral("  15.0")) && win.contains(QStringLiteral("  11.0"))
                     && win.contains(QStringLiteral("△")),
                 qPrintable(win));
        QVERIFY(!m_app.child<QTableView>("StringGrid6")->isHidden());
        // "3連単を無視する" is checked: no trifecta column.
        QVERIFY(m_app.child<QTableView>("StringGrid6")->isColumnHidden(11));
        QVERIFY(!m_app.child<QTableView>("StringGrid6")->isColumnHidden(12));
        // Loading a complete day neither beeps nor shows a box.
        QVERIFY(m_app.prompter.said.isEmpty());
    }

    void raceListHiddenAfterLoadingWhenAsked()
    {
        // The setting is written before reopening, since it is read when the window opens.
        m_app.ini().WriteBool(QStringLiteral("datalist"), QStringLiteral("close"), true);
        m_app.openQuiet();
        QVERIFY(m_app.form()->command(QStringLiteral("hidelist"))->isChecked());
        m_app.chooseDay(0);
        QVERIFY(m_app.child<QListWidget>("DatList")->isHidden());
        QCOMPARE(text("RaceLabel"), QStringLiteral("1"));
    }

    void resultsTabShowsThePayouts()
    {
        m_app.chooseDay(0);
        auto *page = m_app.form()->findChild<ResultsPage *>();
        QCOMPARE(page->label(0, 0, 0)->text(), QStringLiteral(" 2"));
        QCOMPARE(page->label(0, 0, 1)->text(), QStringLiteral(" 1"));
        QCOMPARE(page->label(0, 0, 2)->text(), QStringLiteral("     350"));
        // A dead heat: the second win entry, nine digits not cut.
        QCOMPARE(page->label(0, 1, 0)->text(), QStringLiteral(" 3"));
        QCOMPARE(page->label(0, 1, 2)->text(), QStringLiteral("123456789"));
        // The third win entry is empty, as only two are stored.
        QVERIFY(page->label(0, 2, 0)->text().isEmpty());

        // Race 2 has no payouts, so its results clear the labels race 1 filled.
        m_app.clickRace(1);
        QVERIFY(page->label(0, 0, 0)->text().isEmpty());
    }

    void choosingRacesUpdatesHeaderCardAndSnapshots()
    {
        m_app.chooseDay(0);
        m_app.clickRace(1);
        QCOMPARE(text("RaceLabel"), QStringLiteral("2"));
        QCOMPARE(m_app.form()->raceCard().rowCount(), 5);
        QVERIFY(items("JikokuList").isEmpty());
        // The stepper holds the race index from zero, so race 2 is 1.
        QCOMPARE(m_app.child<QSpinBox>("UpDown1")->value(), 1);

        // The race stepper back to race 1.
        m_app.child<QSpinBox>("UpDown1")->setValue(0);
        // Stepping back reloads race 1: its three snapshots return and the race list follows the
        // stepper.
        QCOMPARE(text("RaceLabel"), QStringLiteral("1"));
        QCOMPARE(items("JikokuList").size(), 3);
        QCOMPARE(m_app.child<QListWidget>("DatList")->currentRow(), 0);
    }

    void raceWithoutRunnersIsRefused()
    {
        m_app.chooseDay(0);
        const QStringList before = cardTexts();
        // Race 3 is listed but has no runners: a beep and a box, and the label, card and race list
        // stay on race 1.
        m_app.clickRace(2);
        QCOMPARE(m_app.prompter.take(),
                 QStringList({QStringLiteral("beep"), QStringLiteral("info:3レースはデータが不十分です。")}));
        QCOMPARE(text("RaceLabel"), QStringLiteral("1"));
        QCOMPARE(cardTexts(), before);
        QCOMPARE(m_app.child<QListWidget>("DatList")->currentRow(), 0);
    }

    void laterTimeThanTheLatestIsRefused()
    {
        // The latest snapshot is taken one fetch point before the newest.
        m_app.ini().WriteInteger(QStringLiteral("SelectTime"),
                                                          QStringLiteral("HowB4newest"), 1);
        m_app.chooseDay(0);
        QCOMPARE(text("TFWtimeLabel"), QStringLiteral("15:00"));
        m_app.clickTime(1);
        QVERIFY(m_app.prompter.said.isEmpty());
        const QStringList before = cardTexts();
        // 12.0 is horse 1's win odds at 15:00, the time just chosen.
        QVERIFY(before.join(QString()).contains(QStringLiteral("  12.0")));

        m_app.clickTime(2);
        QCOMPARE(m_app.prompter.take(),
                 QStringList({QStringLiteral("beep"),
                              QStringLiteral("info:最新時刻より後の時刻を選択することはできません。")}));
        QCOMPARE(cardTexts(), before);
        QVERIFY(!m_app.child<QTableView>("StringGrid6")->isHidden());
    }

    void clickedSnapshotListIsNotRebuilt()
    {
        m_app.chooseDay(0);
        auto *list = m_app.child<QListWidget>("JikokuList");
        QListWidgetItem *clicked = list->item(1);
        const QStringList before = cardTexts();
        m_app.clickTime(1);
        // The card follows the chosen time; the list keeps the very items
        // the user clicked, and a refused later time keeps them too.
        QVERIFY(cardTexts() != before);
        // Compared as pointers: the item is the same object, so the list was not cleared and
        // refilled.
        QCOMPARE(list->item(1), clicked);
        // The race view keeps the chosen snapshot index alongside the list's current row.
        QCOMPARE(m_app.form()->raceView().selectedItem(), 1);
        QCOMPARE(list->currentRow(), 1);
        // Another race rebuilds it.
        m_app.clickRace(1);
        QVERIFY(items("JikokuList").isEmpty());
    }

    void changedPostTimeIsShownForTheRaceShown()
    {
        m_app.chooseDay(0);
        // Index 1 is race 2, so the header of the race shown keeps 15:00; index 0 is race 1 and
        // the header follows.
        m_app.form()->raceView().applyPostTime(1, "1550");
        QCOMPARE(text("HassoLabel"), QStringLiteral("発走 15:00"));
        m_app.form()->raceView().applyPostTime(0, "1510");
        QCOMPARE(text("HassoLabel"), QStringLiteral("発走 15:10"));
    }

    void snapshotItemsArePaintedLatestAndSelected()
    {
        m_app.chooseDay(0);
        m_app.clickTime(1);
        auto *list = m_app.child<QListWidget>("JikokuList");
        m_app.form()->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app.form()));
        // Grabbed only after the window is exposed, so the image holds the painted items.
        const QImage image = list->viewport()->grab().toImage();
        const auto colourOf = [&](int row) {
            const QRect r = list->visualItemRect(list->item(row));
            // The pixel three in from the right edge of each row, halfway down, where the item
            // background shows.
            return image.pixelColor(r.right() - 3, r.center().y());
        };
        // Item 2 (15:05) is the latest, item 1 (15:00) the one chosen, item 0 neither.
        QCOMPARE(colourOf(2), toQColor(0xFF8000));
        QCOMPARE(colourOf(1), QColor(Qt::red));
        QCOMPARE(colourOf(0), QColor(Qt::white));
    }

    void missingRaceDayFile()
    {
        m_app.chooseDay(0);
        // Loading day 0 also fills the time-series window's race list, so its emptying below is
        // seen.
        QCOMPARE(m_app.windows->jikeForm()->raceList()->count(), 3);
        QFile::rename(m_app.base() + QStringLiteral("/Data/2015年06月04日.nvRA"),
                      m_app.base() + QStringLiteral("/moved.nvRA"));
        m_app.chooseDay(1);
        // The file goes back before any check, so a failed check cannot leave the day without it
        // for later tests.
        QFile::rename(m_app.base() + QStringLiteral("/moved.nvRA"),
                      m_app.base() + QStringLiteral("/Data/2015年06月04日.nvRA"));
        QCOMPARE(m_app.prompter.take(),
                 QStringList({QStringLiteral("beep"), QStringLiteral("info:データ作成が未完了のようです。")}));
        QVERIFY(items("DatList").isEmpty());
        QCOMPARE(m_app.windows->jikeForm()->raceList()->count(), 0);
        QVERIFY(m_app.child<QComboBox>("DateCombo")->isEnabled());
        // The failed load leaves no race list, an empty time-series list, a usable date combo and
        // the tabs hidden.
        QVERIFY(m_app.child<QWidget>("PageControl1")->isHidden());
    }

    void unreadableOddsEndTheHandlerWithAnErrorBox()
    {
        m_app.chooseDay(0);
        FixtureDay day(m_app.base(), "20150605");
        RecordBuilder bad = day.odds("O1", "44", 2, "1500");
        // Non-digit characters where a number is read make race 2's single snapshot unreadable;
        // race 2 had no odds before this.
        bad.at(46, "12ab");
        day.writeOdds("44", 2, "O1", {bad.build()});
        m_app.clickRace(1);
        // Removed before the checks, so later tests and the second click below see race 2 without
        // odds.
        QFile::remove(day.oddsPath("44", 2, "O1"));
        QCOMPARE(m_app.prompter.said.size(), 1);
        QVERIFY2(m_app.prompter.said.first().startsWith(QStringLiteral("error:")), qPrintable(m_app.prompter.said.first()));
        // The lists are usable again, and the next choice works.
        QVERIFY(m_app.child<QListWidget>("DatList")->isEnabled());
        QVERIFY(m_app.child<QComboBox>("DateCombo")->isEnabled());
        QVERIFY(m_app.child<QListWidget>("JikokuList")->isEnabled());
        m_app.prompter.said.clear();
        // Race 2 now has no odds file, so choosing it again loads without a box.
        m_app.clickRace(1);
        QVERIFY(m_app.prompter.said.isEmpty());
        QCOMPARE(text("RaceLabel"), QStringLiteral("2"));
    }

    // Race 0's odds cannot be read: the day still ends loaded and usable
    // (list, stepper, hidden list, fetch arming, lists enabled, cursor back)
    // before the error box is shown.
    void unreadableOddsOfTheFirstRaceLeaveTheDayUsable()
    {
        FixtureDay day(m_app.base(), "20150605");
        // Race 1's odds are copied aside, and the guard puts them back on every way out of the
        // test, a failed check included.
        const QString odds = day.oddsPath("44", 1, "O1");
        const QString kept = odds + QStringLiteral(".kept");
        QVERIFY(QFile::copy(odds, kept));
        const auto restore = qScopeGuard([&] {
            QFile::remove(odds);
            QFile::rename(kept, odds);
        });
        RecordBuilder bad = day.odds("O1", "44", 1, "1510");
        bad.at(46, "12ab");
        day.writeOdds("44", 1, "O1", {bad.build()});
        // The list is asked to hide, so hiding it after an error is part of what is checked.
        m_app.ini().WriteBool(QStringLiteral("datalist"), QStringLiteral("close"), true);
        m_app.openQuiet();
        // The spy is made after reopening, so only the load started by chooseDay is counted.
        QSignalSpy loaded(m_app.form(), &TMainForm::dayLoaded);

        m_app.chooseDay(0);

        QCOMPARE(m_app.prompter.said.size(), 1);
        QVERIFY2(m_app.prompter.said.first().startsWith(QStringLiteral("error:")), qPrintable(m_app.prompter.said.first()));
        QCOMPARE(items("DatList"), QStringList({QStringLiteral("大井 1R"), QStringLiteral("大井 2R"),
                                                QStringLiteral("大井 3R")}));
        // Three races, indexed from zero, so the stepper's maximum is 2.
        QCOMPARE(m_app.child<QSpinBox>("UpDown1")->maximum(), 2);
        QCOMPARE(m_app.child<QSpinBox>("UpDown1")->value(), 0);
        QVERIFY(m_app.child<QListWidget>("DatList")->isHidden());
        QCOMPARE(loaded.size(), 1);
        QVERIFY(m_app.child<QComboBox>("DateCombo")->isEnabled());
        QVERIFY(m_app.child<QListWidget>("DatList")->isEnabled());
        // The busy cursor set while loading has been taken off despite the error.
        QVERIFY(!QApplication::overrideCursor());

        m_app.prompter.said.clear();
        m_app.clickRace(1);
        QVERIFY(m_app.prompter.said.isEmpty());
        QCOMPARE(text("RaceLabel"), QStringLiteral("2"));
        QCOMPARE(m_app.form()->raceCard().rowCount(), 5);
    }

    void countdownToThePost()
    {
        m_app.chooseDay(0);
        // 14:29:30 against a 15:00 post leaves 30 minutes 30 seconds.
        m_app.clock.set(QDateTime(QDate(2015, 6, 5), QTime(14, 29, 30)));
        m_app.form()->CountdownTimerTimer();
        QCOMPARE(text("RestTimeLabel"), QStringLiteral("00:30:30"));
        QCOMPARE(text("NowTimeLabel"), QStringLiteral("14:29:30"));
        // One second after the post the countdown gives way to the started text, and the label
        // stays visible.
        m_app.clock.set(QDateTime(QDate(2015, 6, 5), QTime(15, 0, 1)));
        m_app.form()->CountdownTimerTimer();
        QCOMPARE(text("RestTimeLabel"), QStringLiteral("発走済み"));
        QVERIFY(m_app.child<QLabel>("RestTimeLabel")->isVisibleTo(m_app.form()));
    }

    void timeSeriesButtonNeedsADayAndARace()
    {
        startOnAnotherDay();
        // With no day loaded the button only beeps and asks for a day.
        m_app.child<QPushButton>("ShowMainBtn")->click();
        QCOMPARE(m_app.prompter.take(),
                 QStringList({QStringLiteral("beep"), QStringLiteral("info:開催日を選択してください。")}));
        m_app.chooseDay(0);
        m_app.child<QPushButton>("ShowMainBtn")->click();
        QVERIFY(m_app.prompter.said.isEmpty());
        QVERIFY(m_app.windows->jikeForm()->isVisible());
        // The time-series window opens on the race shown, the first, with all three races listed.
        QCOMPARE(m_app.windows->jikeForm()->raceList()->currentIndex(), 0);
        QCOMPARE(m_app.windows->jikeForm()->raceList()->count(), 3);
        m_app.windows->jikeForm()->hide();
    }

    void modelsPassTheItemModelTester()
    {
        m_app.chooseDay(0);
        RaceCardModel cards;
        // The tester checks every signal the card model sends while it is filled by setCard and
        // emptied by clear.
        QAbstractItemModelTester cardTester(&cards, QAbstractItemModelTester::FailureReportingMode::QtTest);
        cards.setCard(m_app.form()->raceCard().card());
        cards.clear();

        TableModel table;
        QAbstractItemModelTester tableTester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Table t;
        t.headers = {QStringLiteral("a"), QStringLiteral("b")};
        Cell x;
        x.text = QStringLiteral("x");
        x.background = bgr::Red;
        x.bold = true;
        Cell y;
        y.text = QStringLiteral("y");
        Cell z;
        z.text = QStringLiteral("z");
        // Row 0 holds one cell and row 1 two, so the table has two columns, matching both the
        // headers and the longer row.
        t.rows = {{x}, {y, z}};
        table.setTable(t);
        QCOMPARE(table.rowCount(), 2);
        QCOMPARE(table.columnCount(), 2);
        // The bgr::Red background of cell x comes back as Qt::red through BackgroundRole.
        QCOMPARE(table.data(table.index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
        // Row 0 has no second cell, so its display data is an empty QVariant rather than an empty
        // string.
        QCOMPARE(table.data(table.index(0, 1), Qt::DisplayRole), QVariant());
        QCOMPARE(table.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("b"));
    }
};

QTEST_MAIN(TstRaceWindow)
#include "tst_racewindow.moc"
