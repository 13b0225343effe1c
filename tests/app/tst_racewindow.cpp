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
using quorvex::testing::RecordingPrompter;

namespace {

// Win odds of horses 1..n in tenths ("0150" = 15.0) on an "O1" record.
RecordBuilder &winOdds(RecordBuilder &b, std::initializer_list<int> tenths)
{
    int e = 0;
    for (int v : tenths)
        b.number(46 + 8 * e++, 4, v);
    return b;
}

} // namespace

class TstRaceWindow final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    FixedClock m_clock{QDateTime(QDate(2015, 6, 5), QTime(14, 30))};
    RecordingPrompter m_prompter;
    std::unique_ptr<ProgramWindows> m_windows;

    TMainForm *form() const { return m_windows->mainForm(); }
    template <typename T>
    T *child(const char *name) const
    {
        T *w = form()->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QString text(const char *label) const { return child<QLabel>(label)->text(); }
    QStringList items(const char *list) const
    {
        QStringList out;
        for (int i = 0; i < child<QListWidget>(list)->count(); ++i)
            out << child<QListWidget>(list)->item(i)->text();
        return out;
    }
    QString card(int row, int column) const
    {
        return form()->raceCard().data(form()->raceCard().index(row, column), Qt::DisplayRole).toString();
    }
    QStringList cardTexts() const
    {
        QStringList out;
        const RaceCardModel &m = form()->raceCard();
        for (int r = 0; r < m.rowCount(); ++r)
            for (int c = 0; c < m.columnCount(); ++c)
                out << card(r, c);
        return out;
    }
    void chooseDay(int index)
    {
        auto *combo = child<QComboBox>("DateCombo");
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }
    void clickRace(int index)
    {
        auto *list = child<QListWidget>("DatList");
        Q_EMIT list->itemClicked(list->item(index));
    }
    void clickTime(int index)
    {
        auto *list = child<QListWidget>("JikokuList");
        list->setCurrentRow(index);
        Q_EMIT list->itemClicked(list->item(index));
    }

    void makeWindows()
    {
        m_windows.reset();
        AppEnvironment env;
        env.baseFolder = m_home.path();
        env.clock = &m_clock;
        env.prompter = &m_prompter;
        m_windows = std::make_unique<ProgramWindows>(env);
        m_prompter.said.clear();
    }

    // The program started on a day of which nothing is stored: no day is
    // loaded until the user chooses one. The clock is back on the stored day.
    void startOnAnotherDay()
    {
        const QDateTime now = m_clock.now();
        m_clock.set(now.addDays(2));
        makeWindows();
        m_clock.set(now);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // 2015-06-05 at 大井 (44): race 1 at 15:00 with 3 runners and three
        // win/place snapshots, race 2 at 15:40 with 4 runners and none, race 3
        // listed without runners. 2015-06-04 is another stored day.
        FixtureDay day(m_home.path(), "20150605");
        QList<QByteArray> races, runners;
        day.addRace(races, runners, "44", 1, "1500", 3);
        day.addRace(races, runners, "44", 2, "1540", 4);
        races << day.race("44", 3, "1620", 5).build();
        day.writeRaceDay(races);
        day.writeRunners("44", runners);
        RecordBuilder at1450 = day.odds("O1", "44", 1, "1450");
        RecordBuilder at1500 = day.odds("O1", "44", 1, "1500");
        RecordBuilder at1505 = day.odds("O1", "44", 1, "1505");
        day.writeOdds("44", 1, "O1",
                      {winOdds(at1450, {150, 30, 20}).build(), winOdds(at1500, {120, 15, 22}).build(),
                       winOdds(at1505, {110, 14, 25}).build()});
        RecordBuilder payout = day.payout("44", 1);
        payout.number(103, 2, 2).number(105, 9, 350).number(114, 2, 1);
        payout.number(116, 2, 3).number(118, 9, 123456789).number(127, 2, 3);
        day.writePayouts({payout.build()});

        FixtureDay other(m_home.path(), "20150604");
        QList<QByteArray> otherRaces, otherRunners;
        other.addRace(otherRaces, otherRunners, "44", 1, "1500", 2);
        other.writeRaceDay(otherRaces);
        other.writeRunners("44", otherRunners);
    }

    void init()
    {
        QFile::remove(TIniGT::pathIn(m_home.path()));
        m_clock.set(QDateTime(QDate(2015, 6, 5), QTime(14, 30)));
        makeWindows();
    }

    void cleanup() { m_windows.reset(); }


    void dayListNewestFirstAndNothingLoaded()
    {
        startOnAnotherDay();
        auto *combo = child<QComboBox>("DateCombo");
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(0), QStringLiteral("2015年06月05日"));
        QCOMPARE(combo->itemText(1), QStringLiteral("2015年06月04日"));
        QCOMPARE(combo->currentIndex(), -1);
        QVERIFY(items("DatList").isEmpty());
        QCOMPARE(form()->raceCard().rowCount(), 0);
    }

    void loadingADayShowsItsFirstRace()
    {
        chooseDay(0);
        QCOMPARE(items("DatList"), QStringList({QStringLiteral("大井 1R"), QStringLiteral("大井 2R"),
                                                QStringLiteral("大井 3R")}));
        QCOMPARE(child<QListWidget>("DatList")->currentRow(), 0);
        QVERIFY(text("Label1").startsWith(QStringLiteral("2015年06月05日(")));
        QCOMPARE(text("BashoLabel"), QStringLiteral("大井"));
        QCOMPARE(text("RaceLabel"), QStringLiteral("1"));
        QCOMPARE(text("HassoLabel"), QStringLiteral("発走 15:00"));
        QCOMPARE(items("JikokuList"),
                 QStringList({QStringLiteral("14:50"), QStringLiteral("15:00"), QStringLiteral("15:05")}));
        QCOMPARE(text("TFWtimeLabel"), QStringLiteral("15:05"));
        // The default time (09:40) is nearest to the first snapshot.
        QCOMPARE(child<QListWidget>("JikokuList")->currentRow(), 0);

        QCOMPARE(form()->raceCard().rowCount(), 4);
        QCOMPARE(card(1, 1), QStringLiteral(" 1"));
        // 単勝 of horse 1: selected 15.0, latest 11.0, shortened by 27 %.
        const QString win = card(1, 4);
        QVERIFY2(win.contains(QStringLiteral("  15.0")) && win.contains(QStringLiteral("  11.0"))
                     && win.contains(QStringLiteral("△")),
                 qPrintable(win));
        QVERIFY(!child<QTableView>("StringGrid6")->isHidden());
        // "3連単を無視する" is checked: no trifecta column.
        QVERIFY(child<QTableView>("StringGrid6")->isColumnHidden(11));
        QVERIFY(!child<QTableView>("StringGrid6")->isColumnHidden(12));
        QVERIFY(m_prompter.said.isEmpty());
    }

    void raceListHiddenAfterLoadingWhenAsked()
    {
        TIniGT(TIniGT::pathIn(m_home.path())).WriteBool(QStringLiteral("datalist"), QStringLiteral("close"), true);
        makeWindows();
        QVERIFY(form()->command(QStringLiteral("hidelist"))->isChecked());
        chooseDay(0);
        QVERIFY(child<QListWidget>("DatList")->isHidden());
        QCOMPARE(text("RaceLabel"), QStringLiteral("1"));
    }

    void resultsTabShowsThePayouts()
    {
        chooseDay(0);
        auto *page = form()->findChild<ResultsPage *>();
        QCOMPARE(page->label(0, 0, 0)->text(), QStringLiteral(" 2"));
        QCOMPARE(page->label(0, 0, 1)->text(), QStringLiteral(" 1"));
        QCOMPARE(page->label(0, 0, 2)->text(), QStringLiteral("     350"));
        // A dead heat: the second win entry, nine digits not cut.
        QCOMPARE(page->label(0, 1, 0)->text(), QStringLiteral(" 3"));
        QCOMPARE(page->label(0, 1, 2)->text(), QStringLiteral("123456789"));
        QVERIFY(page->label(0, 2, 0)->text().isEmpty());

        clickRace(1);
        QVERIFY(page->label(0, 0, 0)->text().isEmpty());
    }

    void choosingRacesUpdatesHeaderCardAndSnapshots()
    {
        chooseDay(0);
        clickRace(1);
        QCOMPARE(text("RaceLabel"), QStringLiteral("2"));
        QCOMPARE(form()->raceCard().rowCount(), 5);
        QVERIFY(items("JikokuList").isEmpty());
        QCOMPARE(child<QSpinBox>("UpDown1")->value(), 1);

        // The race stepper back to race 1.
        child<QSpinBox>("UpDown1")->setValue(0);
        QCOMPARE(text("RaceLabel"), QStringLiteral("1"));
        QCOMPARE(items("JikokuList").size(), 3);
        QCOMPARE(child<QListWidget>("DatList")->currentRow(), 0);
    }

    void raceWithoutRunnersIsRefused()
    {
        chooseDay(0);
        const QStringList before = cardTexts();
        clickRace(2);
        QCOMPARE(m_prompter.take(),
                 QStringList({QStringLiteral("beep"), QStringLiteral("info:3レースはデータが不十分です。")}));
        QCOMPARE(text("RaceLabel"), QStringLiteral("1"));
        QCOMPARE(cardTexts(), before);
        QCOMPARE(child<QListWidget>("DatList")->currentRow(), 0);
    }

    void laterTimeThanTheLatestIsRefused()
    {
        // The latest snapshot is taken one fetch point before the newest.
        TIniGT(TIniGT::pathIn(m_home.path())).WriteInteger(QStringLiteral("SelectTime"),
                                                          QStringLiteral("HowB4newest"), 1);
        chooseDay(0);
        QCOMPARE(text("TFWtimeLabel"), QStringLiteral("15:00"));
        clickTime(1);
        QVERIFY(m_prompter.said.isEmpty());
        const QStringList before = cardTexts();
        QVERIFY(before.join(QString()).contains(QStringLiteral("  12.0")));

        clickTime(2);
        QCOMPARE(m_prompter.take(),
                 QStringList({QStringLiteral("beep"),
                              QStringLiteral("info:最新時刻より後の時刻を選択することはできません。")}));
        QCOMPARE(cardTexts(), before);
        QVERIFY(!child<QTableView>("StringGrid6")->isHidden());
    }

    void clickedSnapshotListIsNotRebuilt()
    {
        chooseDay(0);
        auto *list = child<QListWidget>("JikokuList");
        QListWidgetItem *clicked = list->item(1);
        const QStringList before = cardTexts();
        clickTime(1);
        // The card follows the chosen time; the list keeps the very items
        // the user clicked, and a refused later time keeps them too.
        QVERIFY(cardTexts() != before);
        QCOMPARE(list->item(1), clicked);
        QCOMPARE(form()->raceView().selectedItem(), 1);
        QCOMPARE(list->currentRow(), 1);
        // Another race rebuilds it.
        clickRace(1);
        QVERIFY(items("JikokuList").isEmpty());
    }

    void changedPostTimeIsShownForTheRaceShown()
    {
        chooseDay(0);
        form()->raceView().applyPostTime(1, "1550");
        QCOMPARE(text("HassoLabel"), QStringLiteral("発走 15:00"));
        form()->raceView().applyPostTime(0, "1510");
        QCOMPARE(text("HassoLabel"), QStringLiteral("発走 15:10"));
    }

    void snapshotItemsArePaintedLatestAndSelected()
    {
        chooseDay(0);
        clickTime(1);
        auto *list = child<QListWidget>("JikokuList");
        form()->show();
        QVERIFY(QTest::qWaitForWindowExposed(form()));
        const QImage image = list->viewport()->grab().toImage();
        const auto colourOf = [&](int row) {
            const QRect r = list->visualItemRect(list->item(row));
            return image.pixelColor(r.right() - 3, r.center().y());
        };
        QCOMPARE(colourOf(2), toQColor(0xFF8000));
        QCOMPARE(colourOf(1), QColor(Qt::red));
        QCOMPARE(colourOf(0), QColor(Qt::white));
    }

    void missingRaceDayFile()
    {
        chooseDay(0);
        QCOMPARE(m_windows->jikeForm()->raceList()->count(), 3);
        QFile::rename(m_home.path() + QStringLiteral("/Data/2015年06月04日.nvRA"),
                      m_home.path() + QStringLiteral("/moved.nvRA"));
        chooseDay(1);
        QFile::rename(m_home.path() + QStringLiteral("/moved.nvRA"),
                      m_home.path() + QStringLiteral("/Data/2015年06月04日.nvRA"));
        QCOMPARE(m_prompter.take(),
                 QStringList({QStringLiteral("beep"), QStringLiteral("info:データ作成が未完了のようです。")}));
        QVERIFY(items("DatList").isEmpty());
        QCOMPARE(m_windows->jikeForm()->raceList()->count(), 0);
        QVERIFY(child<QComboBox>("DateCombo")->isEnabled());
        QVERIFY(child<QWidget>("PageControl1")->isHidden());
    }

    void unreadableOddsEndTheHandlerWithAnErrorBox()
    {
        chooseDay(0);
        FixtureDay day(m_home.path(), "20150605");
        RecordBuilder bad = day.odds("O1", "44", 2, "1500");
        bad.at(46, "12ab");
        day.writeOdds("44", 2, "O1", {bad.build()});
        clickRace(1);
        QFile::remove(day.oddsPath("44", 2, "O1"));
        QCOMPARE(m_prompter.said.size(), 1);
        QVERIFY2(m_prompter.said.first().startsWith(QStringLiteral("error:")), qPrintable(m_prompter.said.first()));
        // The lists are usable again, and the next choice works.
        QVERIFY(child<QListWidget>("DatList")->isEnabled());
        QVERIFY(child<QComboBox>("DateCombo")->isEnabled());
        QVERIFY(child<QListWidget>("JikokuList")->isEnabled());
        m_prompter.said.clear();
        clickRace(1);
        QVERIFY(m_prompter.said.isEmpty());
        QCOMPARE(text("RaceLabel"), QStringLiteral("2"));
    }

    // Race 0's odds cannot be read: the day still ends loaded and usable
    // (list, stepper, hidden list, fetch arming, lists enabled, cursor back)
    // before the error box is shown.
    void unreadableOddsOfTheFirstRaceLeaveTheDayUsable()
    {
        FixtureDay day(m_home.path(), "20150605");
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
        TIniGT(TIniGT::pathIn(m_home.path())).WriteBool(QStringLiteral("datalist"), QStringLiteral("close"), true);
        makeWindows();
        QSignalSpy loaded(form(), &TMainForm::dayLoaded);

        chooseDay(0);

        QCOMPARE(m_prompter.said.size(), 1);
        QVERIFY2(m_prompter.said.first().startsWith(QStringLiteral("error:")), qPrintable(m_prompter.said.first()));
        QCOMPARE(items("DatList"), QStringList({QStringLiteral("大井 1R"), QStringLiteral("大井 2R"),
                                                QStringLiteral("大井 3R")}));
        QCOMPARE(child<QSpinBox>("UpDown1")->maximum(), 2);
        QCOMPARE(child<QSpinBox>("UpDown1")->value(), 0);
        QVERIFY(child<QListWidget>("DatList")->isHidden());
        QCOMPARE(loaded.size(), 1);
        QVERIFY(child<QComboBox>("DateCombo")->isEnabled());
        QVERIFY(child<QListWidget>("DatList")->isEnabled());
        QVERIFY(!QApplication::overrideCursor());

        m_prompter.said.clear();
        clickRace(1);
        QVERIFY(m_prompter.said.isEmpty());
        QCOMPARE(text("RaceLabel"), QStringLiteral("2"));
        QCOMPARE(form()->raceCard().rowCount(), 5);
    }

    void countdownToThePost()
    {
        chooseDay(0);
        m_clock.set(QDateTime(QDate(2015, 6, 5), QTime(14, 29, 30)));
        form()->CountdownTimerTimer();
        QCOMPARE(text("RestTimeLabel"), QStringLiteral("00:30:30"));
        QCOMPARE(text("NowTimeLabel"), QStringLiteral("14:29:30"));
        m_clock.set(QDateTime(QDate(2015, 6, 5), QTime(15, 0, 1)));
        form()->CountdownTimerTimer();
        QCOMPARE(text("RestTimeLabel"), QStringLiteral("発走済み"));
        QVERIFY(child<QLabel>("RestTimeLabel")->isVisibleTo(form()));
    }

    void timeSeriesButtonNeedsADayAndARace()
    {
        startOnAnotherDay();
        child<QPushButton>("ShowMainBtn")->click();
        QCOMPARE(m_prompter.take(),
                 QStringList({QStringLiteral("beep"), QStringLiteral("info:開催日を選択してください。")}));
        chooseDay(0);
        child<QPushButton>("ShowMainBtn")->click();
        QVERIFY(m_prompter.said.isEmpty());
        QVERIFY(m_windows->jikeForm()->isVisible());
        QCOMPARE(m_windows->jikeForm()->raceList()->currentIndex(), 0);
        QCOMPARE(m_windows->jikeForm()->raceList()->count(), 3);
        m_windows->jikeForm()->hide();
    }

    void modelsPassTheItemModelTester()
    {
        chooseDay(0);
        RaceCardModel cards;
        QAbstractItemModelTester cardTester(&cards, QAbstractItemModelTester::FailureReportingMode::QtTest);
        cards.setCard(form()->raceCard().card());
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
        t.rows = {{x}, {y, z}};
        table.setTable(t);
        QCOMPARE(table.rowCount(), 2);
        QCOMPARE(table.columnCount(), 2);
        QCOMPARE(table.data(table.index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
        QCOMPARE(table.data(table.index(0, 1), Qt::DisplayRole), QVariant());
        QCOMPARE(table.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("b"));
    }
};

QTEST_MAIN(TstRaceWindow)
#include "tst_racewindow.moc"
