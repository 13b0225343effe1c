// The analysis tabs of the main window over a small stored race: the gap
// grids, the change table's header clicks and hand cursor, the simulation's
// horse choice and labels, the charts and their axis setting.

#include "recordingprompter.h"

#include "startup.h"
#include "tablemodel.h"
#include "tmainform.h"

#include "raceview/raceview.h"
#include "shell/clock.h"
#include "shell/tinigt.h"
#include "support/fixtureday.h"
#include "support/mainwindowfixture.h"
#include "vocabulary/oddsfields.h"

#include <QAbstractButton>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QLegend>
#include <QLegendMarker>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QPointer>
#include <QTest>
#include <QValueAxis>

using namespace quorvex;
using namespace quorvex::app;
using quorvex::testing::FixtureDay;
using quorvex::testing::RecordBuilder;
using quorvex::testing::MainWindowFixture;

// Each test function gets a freshly opened main window from init on the one race that initTestCase
// stores once; the stored files stay for all tests, while the settings file is rebuilt before each
// test.
class TstAnalysisPages final : public QObject
{
    Q_OBJECT

private:
    // The fixture's clock stands at 16:00 on the race day, after the newest snapshot (15:10), so
    // every stored time is selectable.
    MainWindowFixture m_app{QDateTime(QDate(2015, 6, 5), QTime(16, 0))};

    // Reads the display text of one cell through the view's model, so leading blanks in the
    // formatted numbers stay part of the result.
    QString cell(const char *grid, int row, int column) const
    {
        const QAbstractItemModel *m = m_app.child<QTableView>(grid)->model();
        return m->data(m->index(row, column)).toString();
    }
    // The data cells of a column, trimmed, joined by blanks.
    QString column(const char *grid, int c) const
    {
        QStringList out;
        const QAbstractItemModel *m = m_app.child<QTableView>(grid)->model();
        // Row 0 is the heading row and is skipped: a header plus four horses gives "1 2 3 4", and
        // a grid with only its header gives an empty string.
        for (int r = 1; r < m->rowCount(); ++r)
            out << m->data(m->index(r, c)).toString().trimmed();
        return out.join(QLatin1Char(' '));
    }
    BgrColor labelColour(const char *label) const
    {
        const QColor c = m_app.child<QLabel>(label)->palette().color(QPalette::Window);
        // Packs the label's background into blue-green-red order, red in the lowest byte: red
        // 0xFE, green 0xA3, blue 0xEC give 0xECA3FE.
        return BgrColor(c.red()) | BgrColor(c.green()) << 8 | BgrColor(c.blue()) << 16;
    }
    QBarSet *barSet(const char *chart, const char *name) const
    {
        // Returns the first bar set of any series whose object name matches; the nullptr result
        // lets tests assert that a series is absent.
        for (QAbstractSeries *series : m_app.child<QChartView>(chart)->chart()->series()) {
            for (QBarSet *set : static_cast<QBarSeries *>(series)->barSets())
                if (set->objectName() == QLatin1String(name))
                    return set;
        }
        return nullptr;
    }
private Q_SLOTS:
    // 大井 11R, 4 runners. Win odds 2.0 3.2 9.8 20.0 at 15:00 (the default
    // time), 3.0 3.2 9.8 1.5 at 15:10 (latest).
    void initTestCase()
    {
        const FixtureDay day(m_app.base(), "20150605");
        QList<QByteArray> races, runners;
        // One race on course "44": race 11 starting at 15:40 with four runners, written as the
        // day's race list and its runner records.
        day.addRace(races, runners, "44", 11, "1540", 4);
        day.writeRaceDay(races);
        day.writeRunners("44", runners);
        const auto o1 = [&](const char *t, QList<const char *> win) {
            RecordBuilder b = day.odds("O1", "44", 11, t);
            for (int i = 0; i < 4; ++i) {
                // Popularities are written as 1 to 4 in horse order in every snapshot, whatever
                // the odds. Place odds run from 12 + 5 * i up to 40, so horse 4 (i = 3) gets 27 to
                // 40, shown as 2.7 to 4.0.
                b.at(oddsfields::kWin, i, win[i]).number(oddsfields::kWinPopularity, i, i + 1);
                b.number(oddsfields::kPlaceLow, i, 12 + 5 * i)
                    .at(oddsfields::kPlaceHigh, i, "0040")
                    .number(oddsfields::kPlacePopularity, i, i + 1);
            }
            return b.build();
        };
        // The 14:50 and 15:00 snapshots are identical; only 15:10 changes, with horse 1 at 3.0 and
        // horse 4 at 1.5.
        day.writeOdds("44", 11, "O1", {o1("1450", {"0020", "0032", "0098", "0200"}),
                                       o1("1500", {"0020", "0032", "0098", "0200"}),
                                       o1("1510", {"0030", "0032", "0098", "0015"})});
    }

    void init()
    {
        const TIniGT ini(m_app.iniPath());
        // Removing the settings file makes each test start from default settings, such as the
        // chart axis maximum of 50.
        QFile::remove(ini.path());
        // The selected time has to be in the settings before open, which reads it.
        ini.write(kSelectTimeHour, 15);
        ini.write(kSelectTimeMinute, 0);
        m_app.open();
        m_app.chooseDay(0);
    }

    // Closing here makes the next init open a new window, so no grid sort or chosen horse carries
    // over between tests.
    void cleanup() { m_app.close(); }

    void gapGridsFollowTheTimeSelection()
    {
        QCOMPARE(column("StringGrid20", 2), QStringLiteral("1 2 3 4"));
        QCOMPARE(cell("StringGrid20", 2, 5), QStringLiteral("  1.6"));
        QCOMPARE(cell("StringGrid20", 3, 8), QStringLiteral("<-"));
        // This grid is in the latest order by ascending win odds at 15:10: 1.5 (horse 4), 3.0 (1),
        // 3.2 (2), 9.8 (3).
        QCOMPARE(column("StringGrid22", 2), QStringLiteral("4 1 2 3"));
        QCOMPARE(cell("StringGrid20", 0, 5), QStringLiteral("断層"));
        // The latest time as the selected time: the selected grids follow.
        m_app.clickTime(2);
        // With 15:10 selected, the selected grid now matches the order of the latest grid.
        QCOMPARE(column("StringGrid20", 2), QStringLiteral("4 1 2 3"));
    }

    void changeTableSortsByHeaderAndRefillsInHorseOrder()
    {
        auto *grid = m_app.child<QTableView>("StringGrid26");
        // One heading row plus four horse rows.
        QCOMPARE(grid->model()->rowCount(), 5);
        QCOMPARE(column("StringGrid26", 1), QStringLiteral("1 2 3 4"));
        // Latest win rank (column 8): first click descending.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 8)).center());
        // Only a click on the heading row (row 0) sorts.
        QCOMPARE(column("StringGrid26", 1), QStringLiteral("3 2 1 4"));
        // A click on a data cell or an unsortable header cell does nothing.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(2, 8)).center());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 7)).center());
        QCOMPARE(column("StringGrid26", 1), QStringLiteral("3 2 1 4"));

        const auto cursorOver = [&](int c) {
            const QPoint at = grid->visualRect(grid->model()->index(0, c)).center();
            // A synthetic move event, because hovering is needed to make the view update its
            // cursor; the shape is then read from the viewport.
            QMouseEvent move(QEvent::MouseMove, at, grid->viewport()->mapToGlobal(at), Qt::NoButton, {}, {});
            QApplication::sendEvent(grid->viewport(), &move);
            return grid->viewport()->cursor().shape();
        };
        QCOMPARE(cursorOver(8), Qt::PointingHandCursor);
        QCOMPARE(cursorOver(7), Qt::ArrowCursor);
        QCOMPARE(cursorOver(1), Qt::PointingHandCursor);

        // The values of the same time read again (as a fetch does) keep the sort.
        m_app.form()->command(QStringLiteral("POzBtn"))->trigger();
        // The fetch command rereads the same time, and the sorted order stays.
        QCOMPARE(column("StringGrid26", 1), QStringLiteral("3 2 1 4"));

        // Another time refills in horse order; the direction stays.
        m_app.clickTime(0);
        QCOMPARE(column("StringGrid26", 1), QStringLiteral("1 2 3 4"));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 8)).center());
        // The descending direction was kept, so this click toggles to ascending, the exact reverse
        // of 3 2 1 4, because the latest column is the same at every selected time.
        QCOMPARE(column("StringGrid26", 1), QStringLiteral("4 1 2 3"));
    }

    void simulationFollowsTheChosenHorse()
    {
        auto *group = m_app.child<QGroupBox>("RadioGroup2");
        const QList<QAbstractButton *> items = group->findChildren<QAbstractButton *>();
        // One radio button per runner, and the first horse is checked by default.
        QCOMPARE(items.size(), 4);
        QCOMPARE(items[0]->text(), QStringLiteral(" 1番"));
        QVERIFY(items[0]->isChecked());
        QCOMPARE(m_app.child<QLabel>("TanLabel")->text(), QStringLiteral(" 1"));
        QCOMPARE(m_app.child<QLabel>("TanOzPLabel")->text(), QStringLiteral("   2.0"));
        // The latest price of horse 1 is 3.0 from 15:10, while the selected-time label shows 2.0
        // from 15:00.
        QCOMPARE(m_app.child<QLabel>("TanOzNLabel")->text(), QStringLiteral("   3.0"));
        QCOMPARE(labelColour("TanOzNLabel"), BgrColor(0xECA3FE));

        // Item3 is the fourth button, horse 4: 20.0 at 15:00 and 1.5 at 15:10.
        m_app.child<QAbstractButton>("RadioGroup2Item3")->click();
        QCOMPARE(m_app.child<QLabel>("TanLabel")->text(), QStringLiteral(" 4"));
        QCOMPARE(m_app.child<QLabel>("FukOzNLabel")->text(), QStringLiteral("  2.7～  4.0"));
        QCOMPARE(labelColour("TanOzPLabel"), BgrColor(0xCF17FD));
        QCOMPARE(labelColour("TanOzNLabel"), BgrColor(0xFFFF00));
        // A new time keeps the chosen horse.
        m_app.clickTime(2);
        QVERIFY(m_app.child<QAbstractButton>("RadioGroup2Item3")->isChecked());
        // The selected time is now 15:10, so the selected-time label shows 1.5 as well.
        QCOMPARE(m_app.child<QLabel>("TanOzPLabel")->text(), QStringLiteral("   1.5"));
        QCOMPARE(labelColour("TanOzPLabel"), BgrColor(0xFFFFFF));
    }

    // A day that starts loading empties every analysis tab; the race shown
    // again fills them again.
    void anotherDayEmptiesTheTabs()
    {
        QCOMPARE(column("StringGrid26", 1), QStringLiteral("1 2 3 4"));
        // A day with nothing stored leaves no race selected (-1).
        m_app.form()->raceView().LoadDay(QStringLiteral("2015年06月06日"));
        QCOMPARE(m_app.form()->raceView().currentRace(), -1);
        QCOMPARE(column("StringGrid20", 2), QString());
        QCOMPARE(column("StringGrid22", 2), QString());
        // Only the heading row remains.
        QCOMPARE(m_app.child<QTableView>("StringGrid26")->model()->rowCount(), 1);
        QCOMPARE(m_app.child<QGroupBox>("RadioGroup2")->findChildren<QAbstractButton *>().size(), 0);
        const QBarSet *win = barSet("Chart2", "BarSeries1");
        // The chart may drop the set or keep it empty; both count as emptied.
        QVERIFY(!win || win->count() == 0);

        auto *combo = m_app.child<QComboBox>("DateCombo");
        // Emitting the signal stands in for the user choosing the stored day from the list,
        // without opening the popup.
        Q_EMIT combo->activated(0);
        QCOMPARE(column("StringGrid20", 2), QStringLiteral("1 2 3 4"));
        QCOMPARE(column("StringGrid26", 1), QStringLiteral("1 2 3 4"));
        QCOMPARE(m_app.child<QGroupBox>("RadioGroup2")->findChildren<QAbstractButton *>().size(), 4);
    }

    void chartsAndTheirAxisSetting()
    {
        auto *rank = m_app.child<QChartView>("Chart2");
        QBarSet *win = barSet("Chart2", "BarSeries1");
        QVERIFY(win);
        QCOMPARE(win->label(), QStringLiteral("単勝"));
        QCOMPARE(win->count(), 4);
        QCOMPARE(win->at(3), 3.0);   // horse 4 first in win at the latest time
        QCOMPARE(win->color(), QColor(Qt::red));
        QVERIFY(!barSet("Chart3", "BarSeries1"));
        // The trifecta is ignored: as the race card hides its column, no chart
        // has a trifecta series, and no legend names it.
        for (const char *chart : {"Chart1", "Chart2", "Chart3", "Chart4"}) {
            QStringList legend;
            for (QLegendMarker *marker : m_app.child<QChartView>(chart)->chart()->legend()->markers())
                legend << marker->label();
            QCOMPARE(legend, QStringList({QStringLiteral("単勝"), QStringLiteral("馬連"), QStringLiteral("馬単"),
                                          QStringLiteral("3連複")}));
        }
        QVERIFY(barSet("Chart3", "BarSeries9"));
        QVERIFY(!barSet("Chart3", "BarSeries10"));

        // The axis maximum steps by ten.
        auto *spin = m_app.child<QSpinBox>("SpinEdit1");
        QCOMPARE(spin->value(), 50);
        // One step is 10: from 50 down to 40.
        spin->stepDown();
        QCOMPARE(spin->value(), 40);
        spin->setValue(30);
        // The new maximum is written to the settings at once, without any further command.
        QCOMPARE(m_app.ini().read(kLeftAsixMax), 30);
        for (const char *name : {"Chart1", "Chart3"}) {
            const auto axes = m_app.child<QChartView>(name)->chart()->axes(Qt::Vertical);
            QCOMPARE(axes.size(), 1);
            QCOMPARE(static_cast<QValueAxis *>(axes[0])->max(), 30.0);
        }
        const auto rankAxes = rank->chart()->axes(Qt::Vertical);
        // The rank chart keeps its own maximum of 18 and does not follow the spin box.
        QCOMPARE(static_cast<QValueAxis *>(rankAxes[0])->max(), 18.0);
    }

    // Each time shown replaces the charts' axes; the replaced ones are
    // deleted, not left behind for the life of the window.
    void chartAxesReplacedNotLeaked()
    {
        // Guarded pointers become null when their axis object is destroyed, so they show deletion
        // without touching freed memory.
        QList<QPointer<QAbstractAxis>> before;
        for (const char *name : {"Chart1", "Chart2", "Chart3"})
            for (QAbstractAxis *axis : m_app.child<QChartView>(name)->chart()->axes())
                before << axis;
        // At least two axes for each of the three charts.
        QVERIFY(before.size() >= 6);
        m_app.clickTime(0);
        for (const QPointer<QAbstractAxis> &axis : before)
            QVERIFY(axis.isNull());
        // After the refill, Chart1 again has only its two current axes, not the old ones added to
        // them.
        QCOMPARE(m_app.child<QChartView>("Chart1")->chart()->axes().size(), 2);
    }
};

// Builds the application object and runs every private slot as a test: initTestCase once, and init
// and cleanup around each test function.
QTEST_MAIN(TstAnalysisPages)
#include "tst_analysispages.moc"
