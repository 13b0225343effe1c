// The time-series window over a small stored day: its race list follows the
// race view, a computation fills the grids and charts, the copy button, the
// chart check lists and the share-axis setting.

#include "recordingprompter.h"

#include "tablemodel.h"
#include "timeseries/bettypepage.h"
#include "timeseries/timeserieschart.h"
#include "timeseries/tjikeform.h"

#include "raceview/raceview.h"
#include "shell/clock.h"
#include "shell/settingskeys.h"
#include "shell/tinigt.h"
#include "support/fixtureday.h"
#include "vocabulary/oddsfields.h"
#include "timeseries/timeseriesviews.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace quorvex;
using namespace quorvex::app;
using namespace quorvex::testing;

// The stored day is written once for all tests in initTestCase. init builds a fresh race view and
// time-series window on it for every test, and cleanup fails the test if any box was prompted.
class TstJikeForm final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    // The clock is fixed at 16:00, after both races' posts, on the stored day.
    FixedClock m_clock{QDateTime(QDate(2015, 6, 5), QTime(16, 0))};
    RecordingPrompter m_prompter;
    std::unique_ptr<RaceView> m_view;
    std::unique_ptr<TJikeForm> m_form;

    // Looks up a child by object name, in the form unless another parent is given. A missing
    // control aborts the run with its name.
    template <typename T>
    T *child(const char *name, QObject *in = nullptr) const
    {
        T *w = (in ? in : m_form.get())->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    // The grid's model is taken to be a TableModel, and the returned reference lives as long as
    // the grid.
    const TableModel &model(const char *grid) const
    {
        return *static_cast<const TableModel *>(child<QTableView>(grid)->model());
    }
    // Writes Ignore/srt into the home folder's settings file. computationFillsTheTabs checks that
    // the trifecta tab follows this key.
    void ignoreTrifecta(bool on) const
    {
        TIniGT(TIniGT::pathIn(m_home.path())).WriteBool(QStringLiteral("Ignore"), QStringLiteral("srt"), on);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // 大井 1R at 15:00, 6 runners: win/place snapshots at 14:00 and 14:30,
        // one quinella and one trifecta snapshot; 2R at 15:40, 4 runners with
        // two win/place snapshots. 2015-06-04 holds one race without odds.
        const FixtureDay day(m_home.path(), "20150605");
        QList<QByteArray> races, runners;
        day.addRace(races, runners, "44", 1, "1500", 6);
        day.addRace(races, runners, "44", 2, "1540", 4);
        day.writeRaceDay(races);
        day.writeRunners("44", runners);
        for (int race : {1, 2}) {
            QList<QByteArray> o1;
            for (const char *t : {"1400", "1430"}) {
                RecordBuilder r = day.odds("O1", "44", race, t);
                // Horse h gets win odds 15*h in the 14:00 snapshot and 15*h+5 in the 14:30 one
                // (t[2] is '3'), with popularity h, in slot h-1. For example, horse 2 has 30 and
                // then 35.
                for (int h = 1; h <= (race == 1 ? 6 : 4); ++h)
                    r.number(oddsfields::kWin, h - 1, 15 * h + (t[2] == '3' ? 5 : 0))
                        .number(oddsfields::kWinPopularity, h - 1, h);
                o1 << r.build();
            }
            day.writeOdds("44", race, "O1", o1);
        }
        // Race 1 gets a single quinella snapshot and a single trifecta snapshot, each at 14:30
        // with one value in slot 0.
        day.writeOdds("44", 1, "O2", {day.odds("O2", "44", 1, "1430").at(oddsfields::kQuinella, 0, "000050").build()});
        day.writeOdds("44", 1, "O6", {day.odds("O6", "44", 1, "1430").at(oddsfields::kTrifecta, 0, "0000100").build()});

        // The second day, 2015-06-04, holds one race with 2 runners and no odds files.
        const FixtureDay other(m_home.path(), "20150604");
        QList<QByteArray> otherRaces, otherRunners;
        other.addRace(otherRaces, otherRunners, "44", 1, "1500", 2);
        other.writeRaceDay(otherRaces);
        other.writeRunners("44", otherRunners);
    }

    void init()
    {
        // Deleting the settings file lets the share axis start at its default of 50 and leaves the
        // trifecta key unset.
        QFile::remove(TIniGT::pathIn(m_home.path()));
        m_view = std::make_unique<RaceView>(m_home.path(), m_clock);
        m_form = std::make_unique<TJikeForm>(*m_view, m_prompter);
        // The day is chosen by its displayed date text, and the form's race list fills from the
        // view.
        m_view->LoadDay(QStringLiteral("2015年06月05日"));
    }

    void cleanup()
    {
        m_form.reset();
        m_view.reset();
        // take() returns and clears the recorded prompts, so any box raised during a test fails it
        // here.
        QVERIFY2(m_prompter.take().isEmpty(), "unexpected box");
    }

    void raceListFollowsTheRaceView()
    {
        QComboBox *list = m_form->raceList();
        // Two races on the 5th. Loading the 4th through the view alone must refill the form's list
        // to one entry.
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->itemText(1), QStringLiteral("大井 2R"));
        m_view->LoadDay(QStringLiteral("2015年06月04日"));
        QCOMPARE(list->count(), 1);
    }

    void computationFillsTheTabs_data()
    {
        QTest::addColumn<bool>("ignore");
        QTest::newRow("trifecta ignored") << true;
        QTest::newRow("trifecta shown") << false;
    }

    void computationFillsTheTabs()
    {
        QFETCH(bool, ignore);
        ignoreTrifecta(ignore);
        m_form->showRace(0);
        QVERIFY(m_form->isVisible());
        QVERIFY(!m_form->busy());
        QVERIFY(m_form->raceList()->isEnabled());
        QCOMPARE(m_form->raceList()->currentIndex(), 0);
        QCOMPARE(child<QLabel>("CaptionLabel")->text(),
                 QStringLiteral("　2015年06月05日大井01回01日01R   6頭　15.00発走 "));
        QCOMPARE(child<QLabel>("ProgressLabel")->text(), QString());

        const TableModel &odds = model("StringGrid1");
        QAbstractItemModelTester tester(const_cast<TableModel *>(&odds));
        // The two rows are the two win snapshots. The 7 columns are one leading column plus 6
        // runners, so column 6 is headed " 6". Row 1, column 2 is horse 2 at 14:30: 35, shown as "
        // 3.5".
        QCOMPARE(odds.rowCount(), 2);
        QCOMPARE(odds.columnCount(), 7);
        QCOMPARE(odds.headerData(6, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral(" 6"));
        QCOMPARE(odds.data(odds.index(1, 2), Qt::DisplayRole).toString(), QStringLiteral("   3.5"));
        QCOMPARE(odds.data(odds.index(0, 1), Qt::BackgroundRole).value<QColor>(), toQColor(kInfoBk));
        // The combination grid has 155 columns, and its column 1 is hidden.
        QCOMPARE(model("StringGrid26").columnCount(), 155);
        QVERIFY(child<QTableView>("StringGrid26")->isColumnHidden(1));
        // A grid on a sub-tab the user cannot see is still computed.
        QCOMPARE(model("StringGrid31").rowCount(), 2);   // filled, on a hidden sub-tab
        QCOMPARE(child<QTableView>("StringGrid31")->columnWidth(1), 60);
        QCOMPARE(child<QTableView>("StringGrid22")->columnWidth(1), 55);
        BetTypePage *win = m_form->page(BetType::Win);
        QVERIFY(!win->subTabs()->isTabVisible(2));
        // The trifecta tab and its one-snapshot grid appear only when trifecta is not ignored.
        QCOMPARE(m_form->pageControl()->isTabVisible(int(BetType::Trifecta)), !ignore);
        QCOMPARE(model("StringGrid16").rowCount(), ignore ? 0 : 1);

        // The computation's chart lines, and the check list all checked.
        QCOMPARE(win->shareChart()->line(1)->count(), 2);
        QCOMPARE(win->rankChart()->line(6)->at(0).y(), 0.0);
        QCOMPARE(win->checkList()->count(), 6);
        QCOMPARE(win->checkList()->item(0)->text(), QStringLiteral(" 1番"));
        QCOMPARE(win->checkList()->item(5)->checkState(), Qt::Checked);
        QCOMPARE(child<QListWidget>("CheckListBox9")->item(0)->text(), QStringLiteral("1番"));
    }

    // What a timer of the main window sees when it fires inside the
    // computation (the loops let events through): busy, and the race list
    // disabled; both undone afterwards.
    void busyWhileComputing()
    {
        // A zero-delay timer fires inside showRace because the computation lets events through. It
        // records the state the main window's timers would see at that moment.
        bool busyInside = false;
        bool listEnabledInside = true;
        QTimer::singleShot(0, m_form.get(), [&] {
            busyInside = m_form->busy();
            listEnabledInside = m_form->raceList()->isEnabled();
        });
        m_form->showRace(0);
        QVERIFY(busyInside);
        QVERIFY(!listEnabledInside);
        QVERIFY(!m_form->busy());
        QVERIFY(m_form->raceList()->isEnabled());
    }

    void copyButton()
    {
        m_form->showRace(0);
        m_form->pageControl()->setCurrentIndex(int(BetType::Quinella));
        BetTypePage *quinella = m_form->page(BetType::Quinella);
        quinella->subTabs()->setCurrentIndex(1);
        // With the quinella page and its sub-tab 1 selected, the indicator must be 4.
        QCOMPARE(m_form->betTypeIndicator(), 4);
        auto *clip = child<QPushButton>("ClipBtn");
        QVERIFY(clip->isEnabled());
        clip->click();
        QVERIFY(child<QLabel>("ClipLabel")->isVisible());
        QVERIFY(child<QTimer>("Timer1")->isActive());
        // The clipboard must match the text clipboardText builds from the same result. It has the
        // quinella share heading and four CRLF line ends.
        const QString text = QApplication::clipboard()->text();
        QCOMPARE(text, clipboardText(m_form->result(), BetType::Quinella, SeriesTable::Share));
        QVERIFY(text.startsWith(QStringLiteral("[馬連]得票率　2015年06月05日")));
        QCOMPARE(text.count(QStringLiteral("\r\n")), 4);

        // The grids' context menu copies the grid as it is shown (the hidden
        // total column of the combination grid left out).
        QAction *copyGrid = nullptr;
        // The grid's context action is found by its object name among the grid's own actions.
        for (QAction *a : child<QTableView>("StringGrid26")->actions())
            if (a->objectName() == QLatin1String("CopyTableAction"))
                copyGrid = a;
        QVERIFY(copyGrid);
        quinella->subTabs()->setCurrentIndex(5);
        copyGrid->trigger();
        // The copy starts with an empty corner cell and then the pair labels. The hidden total
        // column is left out.
        QVERIFY(QApplication::clipboard()->text().startsWith(QStringLiteral("\t  1- 2\t  1- 3")));

        // On the chart sub-tab there is no grid to copy, so the copy button is disabled. Returning
        // to sub-tab 5 enables it again.
        quinella->subTabs()->setCurrentIndex(BetTypePage::kChartSubTab);
        QVERIFY(!clip->isEnabled());
        quinella->subTabs()->setCurrentIndex(5);
        QVERIFY(clip->isEnabled());
        clip->click();
        QVERIFY(QApplication::clipboard()->text().startsWith(QStringLiteral("[馬連]オッズ(連番)")));
        // QTRY waits for Timer1 to hide the label once the copy notice has been shown.
        QTRY_VERIFY(!child<QLabel>("ClipLabel")->isVisible());
    }

    void checkListRedrawsFromFiveRunners()
    {
        // Race 0 has 6 runners and race 1 has 4, so the check lists act only from five runners up.
        for (int race : {0, 1}) {
            m_form->showRace(race);
            BetTypePage *win = m_form->page(BetType::Win);
            win->checkList()->item(0)->setCheckState(Qt::Unchecked);
            // 6 runners: horse 1's line goes; 4 runners: nothing changes.
            QCOMPARE(win->shareChart()->line(1)->count(), race == 0 ? 0 : 2);
            QCOMPARE(win->shareChart()->line(2)->count(), 2);
            child<QPushButton>("ClearAllBtn", win)->click();
            QCOMPARE(win->rankChart()->line(2)->count(), race == 0 ? 0 : 2);
            child<QPushButton>("CheckAllBtn", win)->click();
            QCOMPARE(win->shareChart()->line(1)->count(), 2);
            QCOMPARE(win->shareChart()->line(1)->at(1).x(), 1.0);
        }
    }

    void shareAxisMaximumIsStored()
    {
        // The share-axis spin box starts at 50. Setting 30 must reach every bet type's share chart
        // and the kLeftAsixMax key at once.
        auto *spin = child<QSpinBox>("SpinEdit1");
        QCOMPARE(spin->value(), 50);
        spin->setValue(30);
        for (BetType type : kBetTypes)
            QCOMPARE(m_form->page(type)->shareChart()->maximum(), 30);
        QCOMPARE(TIniGT(TIniGT::pathIn(m_home.path())).read(kLeftAsixMax), 30);
        // A new form built on the same view must read the stored 30 back into the spin box and
        // into the charts.
        m_form = std::make_unique<TJikeForm>(*m_view, m_prompter);
        QCOMPARE(child<QSpinBox>("SpinEdit1")->value(), 30);
        QCOMPARE(m_form->page(BetType::Trio)->shareChart()->maximum(), 30);
    }

    void chartSavesAsPng()
    {
        m_form->showRace(0);
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("chart.png"));
        // saveImage must report success, and the file must load back as a non-null image.
        QVERIFY(m_form->page(BetType::Win)->shareChart()->saveImage(path));
        QImage image(path);
        QVERIFY(!image.isNull());
    }
};

QTEST_MAIN(TstJikeForm)
#include "tst_jikeform.moc"
