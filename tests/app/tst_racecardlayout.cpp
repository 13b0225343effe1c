// How the race card and the results tab use the window: rows that hold their
// three lines, bet-type columns that share the width, runner columns that stay
// in place while a narrow window scrolls, payout columns that line up.

#include "recordingprompter.h"

#include "fonts.h"
#include "pages/racecardgrid.h"
#include "pages/resultspage.h"
#include "racecardview.h"
#include "startup.h"
#include "tmainform.h"

#include "shell/clock.h"
#include "support/fixtureday.h"
#include "support/mainwindowfixture.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace quorvex;
using namespace quorvex::app;
using quorvex::testing::FixtureDay;
using quorvex::testing::RecordBuilder;
using quorvex::testing::MainWindowFixture;

class TstRaceCardLayout final : public QObject
{
    Q_OBJECT

private:
    MainWindowFixture m_app{QDateTime(QDate(2015, 6, 5), QTime(14, 30))};

    RaceCardGrid *grid() const { return m_app.form()->findChild<RaceCardGrid *>(QStringLiteral("StringGrid6")); }

    // The main window at a size, shown, with the fixture's day loaded.
    void showDayAt(QSize size)
    {
        m_app.open();
        m_app.form()->resize(size);
        m_app.form()->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app.form()));
        m_app.chooseDay(0);
        QCoreApplication::processEvents();
        QVERIFY(grid()->isVisible());
    }

    int visibleWidth(const QTableView *view, int from, int to) const
    {
        int sum = 0;
        for (int c = from; c <= to; ++c)
            if (!view->isColumnHidden(c))
                sum += view->columnWidth(c);
        return sum;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The faces the program draws with, as it maps them at start-up.
        installFontSubstitutes();
        // 大井 race 1 with 16 runners (more rows than a 768-high window
        // shows) and its payouts: a pair whose popularity has two digits and
        // trifecta entries of the widest kind.
        FixtureDay day(m_app.base(), "20150605");
        QList<QByteArray> races, runners;
        day.addRace(races, runners, "44", 1, "1500", 16);
        day.writeRaceDay(races);
        day.writeRunners("44", runners);
        // Win odds at two times, so that every win cell has its three lines
        // (selected, latest, marks) and a corner letter.
        QList<QByteArray> snapshots;
        for (const auto &[hhmm, shift] : {std::pair{"1440", 0}, std::pair{"1450", 7}}) {
            RecordBuilder odds = day.odds("O1", "44", 1, hhmm);
            for (int h = 0; h < 16; ++h)
                odds.number(46 + 8 * h, 4, 25 + ((h * 37 + shift) % 16) * 40);
            snapshots << odds.build();
        }
        day.writeOdds("44", 1, "O1", snapshots);
        RecordBuilder payout = day.payout("44", 1);
        payout.number(103, 2, 4).number(105, 9, 350).number(114, 2, 1);
        payout.number(246, 2, 4).number(248, 2, 3).number(250, 9, 4520).number(259, 3, 15);
        payout.number(262, 2, 12).number(264, 2, 16).number(266, 9, 98760).number(275, 3, 120);
        payout.number(604, 2, 10).number(606, 2, 12).number(608, 2, 11).number(610, 9, 123456789)
            .number(619, 4, 1234);
        payout.number(623, 2, 4).number(625, 2, 3).number(627, 2, 1).number(629, 9, 980).number(638, 4, 5);
        day.writePayouts({payout.build()});
    }

    void cleanup() { m_app.close(); }

    // Every text of every cell, the heading row included, lies inside the
    // cell the grid gives it (inside the grid lines).
    void rowsHoldTheirThreeLines()
    {
        showDayAt({1600, 1000});
        const RaceCardModel &model = m_app.form()->raceCard();
        QCOMPARE(model.rowCount(), 17);
        int checked = 0;
        for (int r = 0; r < model.rowCount(); ++r) {
            for (int c = 0; c < model.columnCount(); ++c) {
                if (grid()->isColumnHidden(c))
                    continue;
                // The cell inside the grid lines, as the grid paints it.
                const QRect cell = grid()->visualRect(model.index(r, c));
                const CardCell *content = model.cellAt(r, c);
                for (const PlacedText &t : placeCellTexts(*content, cell)) {
                    QVERIFY2(t.box.top() >= cell.top() && t.box.bottom() <= cell.bottom(),
                             qPrintable(QStringLiteral("row %1 column %2: \"%3\" spans %4..%5, cell %6..%7")
                                            .arg(r).arg(c).arg(t.text).arg(t.box.top()).arg(t.box.bottom())
                                            .arg(cell.top()).arg(cell.bottom())));
                    ++checked;
                }
                if (content->corner) {
                    QVERIFY(cell.contains(cornerBox(*content->corner, cell)));
                    ++checked;
                }
            }
        }
        // Per runner: 1 + 1 + 4 + 2 texts in the runner columns, three lines and
        // a letter in the win column.
        QVERIFY2(checked >= 16 * 12, qPrintable(QString::number(checked)));
        // Name, jockey and trainer lines of every runner follow each other
        // without overlapping.
        for (int r = 1; r < model.rowCount(); ++r) {
            const QList<PlacedText> texts = placeCellTexts(*model.cellAt(r, 2), grid()->visualRect(model.index(r, 2)));
            QCOMPARE(texts.size(), 4);
            for (const PlacedText &upper : texts)
                for (const PlacedText &lower : texts)
                    if (upper.box.top() < lower.box.top())
                        QVERIFY2(upper.box.bottom() < lower.box.top(),
                                 qPrintable(upper.text + QStringLiteral(" / ") + lower.text));
        }
    }

    void betTypesShareAWideWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1600x1000") << QSize(1600, 1000);
        QTest::newRow("1400x950") << QSize(1400, 950);
    }

    // The card reaches the window's right edge: the runner columns keep
    // their widths and the bet types split the rest evenly; nothing scrolls
    // sideways and no frozen view is needed.
    void betTypesShareAWideWindow()
    {
        QFETCH(QSize, size);
        showDayAt(size);
        const RaceCard &card = m_app.form()->raceCard().card();
        for (int c = 0; c < RaceCardGrid::kFrozenColumns; ++c)
            QCOMPARE(grid()->columnWidth(c), card.columnWidths[size_t(c)]);
        QList<int> bets;
        for (int c = kRaceCardFirstBetColumn; c < kRaceCardColumns; ++c)
            if (!grid()->isColumnHidden(c))
                bets << grid()->columnWidth(c);
        QCOMPARE(bets.size(), 8);   // the trifecta is left out by default
        const auto [narrowest, widest] = std::minmax_element(bets.begin(), bets.end());
        QVERIFY2(*widest - *narrowest <= 1, qPrintable(QString::number(*widest - *narrowest)));
        QVERIFY(*narrowest > 80);
        QCOMPARE(visibleWidth(grid(), 0, kRaceCardColumns - 1), grid()->viewport()->width());
        QCOMPARE(grid()->horizontalScrollBar()->maximum(), 0);
        const int right = grid()->viewport()->mapTo(m_app.form(), QPoint(grid()->viewport()->width(), 0)).x();
        QVERIFY2(right >= m_app.form()->width() * 95 / 100, qPrintable(QString::number(right)));
        QVERIFY(grid()->frozenView()->isHidden());
    }

    // Narrowed by the splitter, the card is wider than its viewport even with
    // its bet types as narrow as their texts allow: the runner columns keep
    // their widths, the bet types their narrowest, the card scrolls, and the
    // runner columns stay at the left edge, row for row, while the last bet
    // type comes into view.
    void narrowWindowKeepsTheRunnerColumns()
    {
        showDayAt({1024, 768});
        m_app.form()->findChild<QSplitter *>(QStringLiteral("MainSplitter"))->setSizes({400, 624});
        QCoreApplication::processEvents();
        const RaceCard &card = m_app.form()->raceCard().card();
        const int narrowest = raceCardBetColumnMinimum(card);
        QVERIFY(narrowest < card.columnWidths[kRaceCardFirstBetColumn]);
        for (int c = 0; c < kRaceCardColumns; ++c) {
            if (!grid()->isColumnHidden(c))
                QCOMPARE(grid()->columnWidth(c),
                         c < kRaceCardFirstBetColumn ? card.columnWidths[size_t(c)] : narrowest);
        }
        QScrollBar *across = grid()->horizontalScrollBar();
        QVERIFY(across->maximum() > 0);
        QTableView *frozen = grid()->frozenView();
        QVERIFY(frozen->isVisible());
        const int runnerWidth = visibleWidth(grid(), 0, RaceCardGrid::kFrozenColumns - 1);
        QCOMPARE(frozen->geometry(), QRect(grid()->viewport()->geometry().topLeft(),
                                          QSize(runnerWidth, grid()->viewport()->height())));
        for (int c = 0; c < kRaceCardColumns; ++c)
            QCOMPARE(frozen->isColumnHidden(c), c >= RaceCardGrid::kFrozenColumns);

        across->setValue(across->maximum());
        QVERIFY(grid()->columnViewportPosition(0) < 0);
        const int last = kRaceCardColumns - 1;
        QCOMPARE(grid()->columnViewportPosition(last) + grid()->columnWidth(last), grid()->viewport()->width());
        // Scrolled columns pass under the frozen view, not beside it.
        QVERIFY(grid()->columnViewportPosition(kRaceCardFirstBetColumn) < runnerWidth);
        QCOMPARE(frozen->geometry().topLeft(), grid()->viewport()->geometry().topLeft());
        QCOMPARE(frozen->columnViewportPosition(2), card.columnWidths[0] + card.columnWidths[1]);

        QScrollBar *down = grid()->verticalScrollBar();
        QVERIFY(down->maximum() > 0);
        down->setValue(down->maximum());
        QCOMPARE(frozen->verticalScrollBar()->value(), down->value());
        QCOMPARE(frozen->rowViewportPosition(16), grid()->rowViewportPosition(16));
        frozen->verticalScrollBar()->setValue(0);
        QCOMPARE(down->value(), 0);

        // A wider window needs no frozen view any more.
        m_app.form()->resize(1600, 1000);
        QCoreApplication::processEvents();
        QCOMPARE(across->maximum(), 0);
        QVERIFY(frozen->isHidden());
    }

    void payoutColumnsLineUp_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QStringList>("popularities");
        QTest::addColumn<QStringList>("payouts");
        QTest::newRow("馬連") << int(BetType::Quinella) << QStringList{QStringLiteral(" 4- 3"), QStringLiteral("12-16")}
                            << QStringList{QStringLiteral("15"), QStringLiteral("120")}
                            << QStringList{QStringLiteral("    4520"), QStringLiteral("   98760")};
        QTest::newRow("三連単") << int(BetType::Trifecta)
                             << QStringList{QStringLiteral("10-12-11"), QStringLiteral(" 4- 3- 1")}
                             << QStringList{QStringLiteral("1234"), QStringLiteral(" 5")}
                             << QStringList{QStringLiteral("123456789"), QStringLiteral("     980")};
    }

    // Each column of a bet type's rows starts (result) or ends (popularity,
    // payout) at the same x in every row, and the texts of neighbouring
    // columns stay at least two characters apart.
    void payoutColumnsLineUp()
    {
        QFETCH(int, group);
        QFETCH(QStringList, results);
        QFETCH(QStringList, popularities);
        QFETCH(QStringList, payouts);
        showDayAt({1024, 768});
        auto *tabs = m_app.form()->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
        tabs->setCurrentWidget(m_app.form()->findChild<QWidget *>(QStringLiteral("KekkaTab")));
        auto *page = m_app.form()->findChild<ResultsPage *>();
        QVERIFY(page->isVisible());
        QCoreApplication::processEvents();

        const std::array<QStringList, 3> expected{results, popularities, payouts};
        // Where each text is drawn, in page coordinates.
        const auto span = [&](int entry, int column) {
            QLabel *label = page->label(group, entry, column);
            const int width = QFontMetrics(label->font()).horizontalAdvance(label->text());
            const QRect r(label->mapTo(page, QPoint(0, 0)), label->size());
            return (label->alignment() & Qt::AlignRight) ? std::pair{r.right() + 1 - width, r.right() + 1}
                                                         : std::pair{r.left(), r.left() + width};
        };
        const int gap = 2 * QFontMetrics(page->label(group, 0, 0)->font()).horizontalAdvance(QLatin1Char('0'));
        for (int e = 0; e < results.size(); ++e) {
            for (int c = 0; c < 3; ++c)
                QCOMPARE(page->label(group, e, c)->text(), expected[size_t(c)][e]);
            QVERIFY2(span(e, 0).second + gap <= span(e, 1).first,
                     qPrintable(QStringLiteral("%1 runs into %2").arg(results[e], popularities[e])));
            QVERIFY2(span(e, 1).second + gap <= span(e, 2).first,
                     qPrintable(QStringLiteral("%1 runs into %2").arg(popularities[e], payouts[e])));
        }
        QCOMPARE(span(1, 0).first, span(0, 0).first);
        QCOMPARE(span(1, 1).second, span(0, 1).second);
        QCOMPARE(span(1, 2).second, span(0, 2).second);
    }
};

QTEST_MAIN(TstRaceCardLayout)
#include "tst_racecardlayout.moc"
