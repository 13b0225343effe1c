/*
 * Tests the bar charts that betChart builds from one odds side. It takes a chart name, the side,
 * the runner count, an axis setting and a trifecta flag, and returns one series per bet type. The
 * chart name picks the series names and decides between share bars and rank bars. Rank bars are
 * the runner count minus the rank and appear only for horses that have a rank. Share bars cover
 * every horse. The flag drops the trifecta series.
 */
#include "analytics/betcharts.h"

#include "slotfixture.h"

#include <QTest>

using namespace quorvex;
using namespace quorvex::analytics;
using namespace quorvex::testing;

namespace {

// Keeps the bars' own order, so a comparison checks both which horses got a bar and the order they
// come in.
QStringList labels(const ChartSeries &s)
{
    QStringList out;
    for (const ChartBar &b : s.bars)
        out << b.label;
    return out;
}

} // namespace

class TestBetCharts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // N = 12: horse 1 first in win and fourth in trio gets bars 11 and 8; a
    // bet type without ranks (trifecta ignored) gets no rank bars.
    void rankHeights()
    {
        auto side = std::make_unique<OddsSide>();
        side->HorseRank[int(BetType::Win)][0] = 1;
        side->HorseRank[int(BetType::Trio)][0] = 4;
        side->HorseRank[int(BetType::Win)][11] = 12;
        side->HorseRank[int(BetType::Quinella)][4] = 2;

        // Chart4 is a rank chart; with 12 runners its left axis comes out at 18 even though the
        // setting passed is 50.
        const BetChart chart = betChart(QStringLiteral("Chart4"), *side, 12, 50, true);
        QCOMPARE(chart.title, QStringLiteral("人気別有利賭式"));
        QCOMPARE(chart.leftTitle, QStringLiteral("頭数－人気順位"));
        QCOMPARE(chart.leftMax, 18.0);
        QStringList names;
        for (const ChartSeries &s : chart.series)
            names << s.name;
        QCOMPARE(names, strings({"BarSeries11", "BarSeries12", "BarSeries13", "BarSeries14",
                                     "BarSeries15"}));
        const ChartSeries &win = chart.series[0];
        QCOMPARE(labels(win), strings({" 1", "12"}));
        // Horse 1 is win rank 1, so its bar is 12 - 1 = 11. Horse 12 is rank 12, so its bar is 12
        // - 12 = 0, yet it still gets a bar because it has a rank.
        QCOMPARE(win.bars[0].value, 11.0);
        QCOMPARE(win.bars[1].value, 0.0);   // the least popular horse: a bar of 0
        QCOMPARE(labels(chart.series[1]), strings({" 5"}));
        // Series 1 is the quinella: horse 5 at rank 2 gives 12 - 2 = 10. Series 3 is the trio:
        // horse 1 at rank 4 gives 12 - 4 = 8.
        QCOMPARE(chart.series[1].bars[0].value, 10.0);
        QCOMPARE(chart.series[3].bars[0].value, 8.0);
        // Series 4 is the trifecta, and no horse has a trifecta rank, so it has no bars.
        QVERIFY(chart.series[4].bars.isEmpty());
        QCOMPARE(win.colour, bgr::Red);
        QCOMPARE(chart.series[1].colour, bgr::Green);
        QCOMPARE(chart.series[2].colour, bgr::Yellow);
        QCOMPARE(chart.series[3].colour, bgr::Blue);
        QCOMPARE(chart.series[4].colour, bgr::White);
        QCOMPARE(chart.series[3].title, QStringLiteral("3連複"));
    }

    // Share charts give every horse a bar in every series, 0 when it has no
    // share; the left axis ends at the setting.
    void shareBars()
    {
        auto side = std::make_unique<OddsSide>();
        side->HorseShare[int(BetType::Win)][1] = 37.5;
        side->HorseShare[int(BetType::Exacta)][2] = 12.25;
        const BetChart chart = betChart(QStringLiteral("Chart1"), *side, 3, 30, true);
        // Chart1 is a share chart, and its left axis ends at the setting of 30.
        QCOMPARE(chart.leftMax, 30.0);
        QCOMPARE(chart.leftTitle, QStringLiteral("得票率（％）"));
        QCOMPARE(chart.series[0].name, QStringLiteral("Series1"));
        for (const ChartSeries &s : chart.series)
            QCOMPARE(labels(s), strings({" 1", " 2", " 3"}));
        QCOMPARE(chart.series[0].bars[1].value, 37.5);
        QCOMPARE(chart.series[2].bars[2].value, 12.25);
        // Horse 1 has no trifecta share, yet it still gets a bar, of height 0.
        QCOMPARE(chart.series[4].bars[0].value, 0.0);
        // The series names depend on the chart: Chart3's fifth series is BarSeries10 and Chart2's
        // first is BarSeries1.
        QCOMPARE(betChart(QStringLiteral("Chart3"), *side, 3, 50, true).series[4].name,
                 QStringLiteral("BarSeries10"));
        QCOMPARE(betChart(QStringLiteral("Chart2"), *side, 3, 50, true).series[0].name,
                 QStringLiteral("BarSeries1"));
    }

    // While the race card hides its trifecta column, every chart leaves the
    // trifecta series out: the legend names four bet types.
    void withoutTrifecta_data()
    {
        QTest::addColumn<QString>("chart");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("share, latest") << QStringLiteral("Chart1") << strings({"Series1", "Series2", "Series3", "Series4"});
        QTest::newRow("rank, latest") << QStringLiteral("Chart2")
                                      << strings({"BarSeries1", "BarSeries2", "BarSeries3", "BarSeries4"});
        QTest::newRow("share, selected") << QStringLiteral("Chart3")
                                         << strings({"BarSeries6", "BarSeries7", "BarSeries8", "BarSeries9"});
        QTest::newRow("rank, selected") << QStringLiteral("Chart4")
                                        << strings({"BarSeries11", "BarSeries12", "BarSeries13", "BarSeries14"});
    }

    void withoutTrifecta()
    {
        QFETCH(QString, chart);
        QFETCH(QStringList, names);
        auto side = std::make_unique<OddsSide>();
        side->HorseRank[int(BetType::Win)][0] = 1;
        side->HorseShare[int(BetType::Win)][0] = 40;
        // With the flag false, every chart keeps only four bet types.
        const BetChart c = betChart(chart, *side, 3, 50, false);
        QStringList seen, titles;
        for (const ChartSeries &s : c.series) {
            seen << s.name;
            titles << s.title;
        }
        QCOMPARE(seen, names);
        QCOMPARE(titles, strings({"単勝", "馬連", "馬単", "3連複"}));
        // Share charts (Chart1, Chart3) give all 3 runners a win bar; rank charts give one only to
        // horse 1, the only horse with a rank.
        QCOMPARE(c.series[0].bars.size(), chart == QLatin1String("Chart1") || chart == QLatin1String("Chart3") ? 3 : 1);
    }
};

QTEST_GUILESS_MAIN(TestBetCharts)
#include "tst_betcharts.moc"
