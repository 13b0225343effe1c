// The main window at its default size (1000 x 700) as a new user first sees
// it: every column of every table of the tabs inside its viewport, the
// splitters the user moves kept in the settings file, every table back at
// its left edge when another race is shown, and the trifecta left out where
// the race card leaves it out.

#include "recordingprompter.h"

#include "fonts.h"
#include "racecardview.h"
#include "startup.h"
#include "tmainform.h"

#include "shell/clock.h"
#include "shell/settingskeys.h"
#include "shell/tinigt.h"
#include "support/fixtureday.h"
#include "support/mainwindowfixture.h"

#include <QComboBox>
#include <QListWidget>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvex;
using namespace quorvex::app;
using quorvex::testing::FixtureDay;
using quorvex::testing::RecordBuilder;
using quorvex::testing::MainWindowFixture;

class TstMainLayout final : public QObject
{
    Q_OBJECT

private:
    MainWindowFixture m_app{QDateTime(QDate(2015, 6, 5), QTime(16, 0))};

    // The program as it starts (the window at its saved or default place),
    // with the day chosen in the day selector.
    void open()
    {
        m_app.open();
        m_app.form()->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app.form()));
        m_app.chooseDay(0);
        QCoreApplication::processEvents();
    }

    // Brings a page forward: the main tab, then each "TabWidget:index".
    void showTab(const QString &tab, const QStringList &path)
    {
        auto *tabs = m_app.child<QTabWidget>(QStringLiteral("PageControl1"));
        tabs->setCurrentWidget(m_app.child<QWidget>(tab));
        for (const QString &step : path)
            m_app.child<QTabWidget>(step.section(u':', 0, 0))->setCurrentIndex(step.section(u':', 1).toInt());
        QCoreApplication::processEvents();
    }

    void chooseRace(int index)
    {
        auto *races = m_app.child<QListWidget>(QStringLiteral("DatList"));
        races->setCurrentRow(index);
        m_app.form()->DatListClick(index);
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase()
    {
        installFontSubstitutes();
        // 大井 1R and 2R, 16 runners each with names of nine characters, the
        // widest the card holds; win and place odds of three and two digits
        // at two times; results with two-digit places.
        FixtureDay day(m_app.base(), "20150605");
        QList<QByteArray> races;
        QList<QByteArray> runners;
        for (int race = 1; race <= 2; ++race) {
            races << day.race("44", race, race == 1 ? "1500" : "1540", 16).build();
            for (int h = 1; h <= 16; ++h) {
                runners << day.runner("44", race, h, 16)
                               .text(41, QStringLiteral("アイウエオカキクケ"))
                               .number(335, 2, 17 - h)
                               .number(364, 2, h)
                               .build();
            }
            QList<QByteArray> snapshots;
            for (const auto &[hhmm, shift] : {std::pair{"1430", 0}, std::pair{"1450", 5}}) {
                RecordBuilder odds = day.odds("O1", "44", race, hhmm);
                for (int h = 0; h < 16; ++h) {
                    const int rank = (h + shift) % 16 + 1;
                    odds.number(46 + 8 * h, 4, 9 + rank * 61).number(50 + 8 * h, 2, rank);
                    odds.number(270 + 12 * h, 4, 11 + rank * 7).number(274 + 12 * h, 4, 30 + rank * 9)
                        .number(278 + 12 * h, 2, rank);
                }
                snapshots << odds.build();
            }
            day.writeOdds("44", race, "O1", snapshots);
        }
        day.writeRaceDay(races);
        day.writeRunners("44", runners);
    }

    void init() { QFile::remove(m_app.ini().path()); }
    void cleanup() { m_app.close(); }

    void columnsShowAtDefaultSize_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("last");   // every column up to this one shows whole

        const auto row = [](const char *name, const char *tab, QStringList path, const char *grid, int last) {
            QTest::newRow(name) << QString::fromLatin1(tab) << path << QString::fromLatin1(grid) << last;
        };
        row("race card up to 枠単", "ShutubaTab", {}, "StringGrid6", 12);
        const QString ijo = QStringLiteral("IjoPageControl:0");
        row("change rate 単勝", "IjoTab", {ijo, QStringLiteral("JisaPageControl:0")}, "StringGrid10", 9);
        row("change rate 複勝", "IjoTab", {ijo, QStringLiteral("JisaPageControl:0")}, "StringGrid11", 9);
        row("popularity 単勝", "IjoTab", {ijo, QStringLiteral("JisaPageControl:1")}, "StringGrid12", 9);
        row("popularity 複勝", "IjoTab", {ijo, QStringLiteral("JisaPageControl:1")}, "StringGrid13", 9);
        row("unmoved 単勝", "IjoTab", {ijo, QStringLiteral("JisaPageControl:2")}, "StringGrid14", 5);
        row("unmoved 複勝", "IjoTab", {ijo, QStringLiteral("JisaPageControl:2")}, "StringGrid15", 5);
        const QString tf = QStringLiteral("IjoPageControl:1");
        row("divergence", "IjoTab", {tf, QStringLiteral("TFPageControl:0")}, "StringGrid16", 8);
        row("rank gap", "IjoTab", {tf, QStringLiteral("TFPageControl:1")}, "StringGrid17", 8);
        row("unchanged gap", "IjoTab", {tf, QStringLiteral("TFPageControl:2")}, "StringGrid18", 7);
        row("summary", "IjoTab", {}, "StringGrid19", 16);
        row("gap selected 単勝", "DansoTab", {QStringLiteral("DansoPageControl:0")}, "StringGrid20", 13);
        row("gap selected 複勝", "DansoTab", {QStringLiteral("DansoPageControl:0")}, "StringGrid21", 13);
        row("gap latest 単勝", "DansoTab", {QStringLiteral("DansoPageControl:1")}, "StringGrid22", 13);
        row("gap latest 複勝", "DansoTab", {QStringLiteral("DansoPageControl:1")}, "StringGrid23", 13);
        row("change table", "HendoTab", {}, "StringGrid26", 29);
        for (const char *grid : {"StringGrid1", "StringGrid24", "StringGrid2", "StringGrid4", "StringGrid7", "StringGrid8"})
            row(grid, "SimTab", {}, grid, 3);
    }

    // At 1000 x 700 each table of each tab shows its columns whole, inside
    // its viewport and inside the window: nothing needs a sideways scroll.
    void columnsShowAtDefaultSize()
    {
        QFETCH(QString, tab);
        QFETCH(QStringList, path);
        QFETCH(QString, grid);
        QFETCH(int, last);
        open();
        QCOMPARE(m_app.form()->size(), QSize(1000, 700));
        showTab(tab, path);
        auto *view = m_app.child<QTableView>(grid);
        QVERIFY(view->isVisible());
        QVERIFY(view->model()->columnCount() > last);
        const int viewportWidth = view->viewport()->width();
        for (int c = 0; c <= last; ++c) {
            if (view->isColumnHidden(c))
                continue;
            const int left = view->columnViewportPosition(c);
            const int right = left + view->columnWidth(c);
            QVERIFY2(left >= 0 && right <= viewportWidth,
                     qPrintable(QStringLiteral("column %1 (%2) spans %3..%4, viewport %5")
                                    .arg(c)
                                    .arg(view->model()->index(0, c).data().toString())
                                    .arg(left)
                                    .arg(right)
                                    .arg(viewportWidth)));
        }
        const int windowRight = view->viewport()->mapTo(m_app.form(), QPoint(viewportWidth, 0)).x();
        QVERIFY2(windowRight <= m_app.form()->width(), qPrintable(QString::number(windowRight)));
    }

    void splitterKeptInSettings_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QString>("splitter");
        QTest::addColumn<QPoint>("drag");
        QTest::newRow("left panel and tabs") << QStringLiteral("ShutubaTab") << QStringList{}
                                             << QStringLiteral("MainSplitter") << QPoint(60, 0);
        QTest::newRow("change rate pair") << QStringLiteral("IjoTab") << QStringList{QStringLiteral("JisaPageControl:0")}
                                          << QStringLiteral("IjoRateSplitter") << QPoint(-50, 0);
        QTest::newRow("popularity pair") << QStringLiteral("IjoTab") << QStringList{QStringLiteral("JisaPageControl:1")}
                                         << QStringLiteral("IjoRankSplitter") << QPoint(40, 0);
        QTest::newRow("unmoved pair") << QStringLiteral("IjoTab") << QStringList{QStringLiteral("JisaPageControl:2")}
                                      << QStringLiteral("IjoUnmovedSplitter") << QPoint(-30, 0);
        QTest::newRow("gap at the selected time") << QStringLiteral("DansoTab")
                                                  << QStringList{QStringLiteral("DansoPageControl:0")}
                                                  << QStringLiteral("DansoSelectedSplitter") << QPoint(0, 50);
        QTest::newRow("gap at the latest time") << QStringLiteral("DansoTab")
                                                << QStringList{QStringLiteral("DansoPageControl:1")}
                                                << QStringLiteral("DansoLatestSplitter") << QPoint(0, -40);
    }

    // A handle dragged and let go writes the sizes to the settings file; the
    // next start restores them.
    void splitterKeptInSettings()
    {
        QFETCH(QString, tab);
        QFETCH(QStringList, path);
        QFETCH(QString, splitter);
        QFETCH(QPoint, drag);
        open();
        showTab(tab, path);
        auto *split = m_app.child<QSplitter>(splitter);
        const QList<int> before = split->sizes();
        QSplitterHandle *handle = split->handle(1);
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip + drag);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + drag);
        const QList<int> moved = split->sizes();
        QVERIFY2(moved != before, qPrintable(QStringLiteral("%1 -> %2").arg(before.first()).arg(moved.first())));
        // The handle went the way it was dragged, as far as the parts allow.
        QVERIFY((moved.first() - before.first()) * (drag.x() + drag.y()) > 0);
        const QString stored = m_app.ini().ReadString(QStringLiteral("Splitter"), splitter, QString());
        QCOMPARE(stored, QStringLiteral("%1,%2").arg(moved[0]).arg(moved[1]));

        m_app.close();
        open();
        showTab(tab, path);
        QCOMPARE(m_app.child<QSplitter>(splitter)->sizes(), moved);
        QVERIFY(m_app.prompter.take().isEmpty());
    }

    void leftEdgeOnAnotherRace_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("grid");
        QTest::newRow("race card") << QStringLiteral("ShutubaTab") << QStringLiteral("StringGrid6");
        QTest::newRow("change table") << QStringLiteral("HendoTab") << QStringLiteral("StringGrid26");
    }

    // With the tabs as narrow as the splitter lets them be, a table scrolled to the right
    // comes back to its first column when another race is shown, and stays
    // where the user left it while the same race is shown again.
    void leftEdgeOnAnotherRace()
    {
        QFETCH(QString, tab);
        QFETCH(QString, grid);
        open();
        m_app.child<QSplitter>(QStringLiteral("MainSplitter"))->setSizes({700, 300});
        showTab(tab, {});
        auto *view = m_app.child<QTableView>(grid);
        QScrollBar *across = view->horizontalScrollBar();
        QVERIFY(across->maximum() > 0);
        across->setValue(across->maximum());

        chooseRace(0);
        QCOMPARE(across->value(), across->maximum());
        chooseRace(1);
        QCOMPARE(across->value(), 0);
        QCOMPARE(view->columnViewportPosition(0), 0);
    }

    void trifectaGridFollowsTheRaceCard_data()
    {
        QTest::addColumn<bool>("ignored");
        QTest::addColumn<bool>("shown");
        QTest::newRow("ignored") << true << false;
        QTest::newRow("not ignored") << false << true;
    }

    // The simulation's 3連単 grid shows exactly when the race card shows its
    // 3連単 column.
    void trifectaGridFollowsTheRaceCard()
    {
        QFETCH(bool, ignored);
        QFETCH(bool, shown);
        FixtureDay day(m_app.base(), "20150605");
        day.writeOdds("44", 1, "O6", {day.odds("O6", "44", 1, "1430").build()});
        m_app.ini().write(kIgnoreTrifecta, ignored);
        open();
        showTab(QStringLiteral("SimTab"), {});
        QCOMPARE(m_app.form()->raceCard().card().columnWidths[size_t(kRaceCardTrifectaColumn)] > 0, shown);
        // The grid and its caption 3連単.
        QWidget *box = m_app.child<QTableView>(QStringLiteral("StringGrid9"))->parentWidget();
        QCOMPARE(box->isVisible(), shown);
        QFile::remove(day.oddsPath("44", 1, "O6"));
    }
};

QTEST_MAIN(TstMainLayout)
#include "tst_mainlayout.moc"
