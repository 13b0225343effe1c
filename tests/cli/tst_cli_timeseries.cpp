// quorvex-cli's time-series views over a small stored race: a table as TSV,
// its painting, the clipboard text and the chart points.

#include "shell/tinigt.h"
#include "support/clirun.h"
#include "support/fixtureday.h"

#include <QTemporaryDir>
#include <QTest>

using namespace quorvex;
using namespace quorvex::testing;

namespace {

// Turns each UTF-8 literal into a QString so the Japanese bet and table names reach the command
// line intact; an empty list gives an empty QStringList.
QStringList args(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *i : items)
        out << QString::fromUtf8(i);
    return out;
}

} // namespace

class TestCliTimeSeries final : public QObject
{
    Q_OBJECT

private:
    // Base folder shared by every test in the class: the day is written once in initTestCase and
    // later runs only read it, except ignoredTrifecta, which changes a stored setting and sets it
    // back.
    QTemporaryDir m_home;

    // 大井 11R, post 15:40, 5 runners; 12R has no runner data. Win/place
    // snapshots at 15:00 and 15:05, a quinella snapshot at 15:04 with only
    // 1-2 on sale, a trifecta snapshot.
    void writeDay()
    {
        // Race 11 goes through addRace, which fills both lists, while race 12 is appended to races
        // alone; that race without runners is what the "race without runners" refusal relies on.
        const FixtureDay day(m_home.path(), "20150605");
        QList<QByteArray> races, runners;
        day.addRace(races, runners, "44", 11, "1540", 5);
        races << day.race("44", 12, "1610", 5).build();
        day.writeRaceDay(races);
        day.writeRunners("44", runners);
        // Builds one win snapshot at time t, where w1 and w2 become the odds of horses 1 and 2
        // read in tenths, so "0020" shows as 2.0 in winOddsTable; horses 3 and 4 stay at 8.0 and
        // 16.0 and horse 5 gets no value.
        const auto o1 = [&](const char *t, const char *w1, const char *w2) {
            return day.odds("O1", "44", 11, t)
                .at(46, w1).at(50, "01").at(54, w2).at(58, "02")
                .at(62, "0080").at(66, "03").at(70, "0160").at(74, "04")
                .number(928, 11, 12345)
                .build();
        };
        day.writeOdds("44", 11, "O1", {o1("1500", "0020", "0040"), o1("1505", "0030", "0025")});
        RecordBuilder o2 = day.odds("O2", "44", 11, "1504");
        // Marks combinations 2 to 153 with dashes, which the combination table shows as 発売前取消;
        // only the first combination, 1-2, is then given "000040", shown as 4.0.
        for (int c = 2; c <= 153; ++c)
            o2.at(45 + 13 * (c - 1), "------");
        o2.at(45, "000040").number(2030, 11, 800);
        day.writeOdds("44", 11, "O2", {o2.build()});
        day.writeOdds("44", 11, "O6", {day.odds("O6", "44", 11, "1505").at(47, "0000100").build()});
    }

    // Every run points the CLI at the shared base folder.
    CliRun cli(const QStringList &a) const { return runCli(m_home.path(), a); }

    // The flag is written to the base folder's settings file, so it holds for every later CLI run
    // until it is set back.
    void ignoreTrifecta(bool on) const
    {
        TIniGT(TIniGT::pathIn(m_home.path())).WriteBool(QStringLiteral("Ignore"), QStringLiteral("srt"), on);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        writeDay();
    }

    void winOddsTable()
    {
        const CliRun r = cli(args({"show", "timeseries", "20150605", "4411", "--bet", "単勝", "--table", "オッズ"}));
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        // Horse 5 has no odds in either snapshot, so each row ends with an empty cell after its
        // last tab.
        QCOMPARE(r.out, QStringLiteral("\t 1\t 2\t 3\t 4\t 5\n"
                                       "15:00\t   2.0\t   4.0\t   8.0\t  16.0\t\n"
                                       "15:05\t   3.0\t   2.5\t   8.0\t  16.0\t\n"));
    }

    void styles()
    {
        const CliRun r = cli(args({"show", "timeseries", "20150605", "4411", "--bet", "単勝", "--table", "人気",
                                   "--styles"}));
        QCOMPARE(r.status, 0);
        // Only the header and the first data row are checked: the six header cells and the time
        // cell share one grey style, horses 1 to 4 get a light background with differing text
        // colours, and horse 5, with no odds, keeps the grey background.
        const QStringList lines = r.out.split(QLatin1Char('\n'));
        QCOMPARE(lines[0], QStringList(6, QStringLiteral("0xC0C0C0/-/0")).join(QLatin1Char('\t')));
        QCOMPARE(lines[1], QStringLiteral("0xC0C0C0/-/0\t0xE1FFFF/0x0000FF/0\t0xE1FFFF/0xFF0000/0\t"
                                          "0xE1FFFF/0x008000/0\t0xE1FFFF/0x000000/0\t0xC0C0C0/0x000000/0"));
    }

    void quinellaTables()
    {
        const CliRun share = cli(args({"show", "timeseries", "20150605", "4411", "--bet", "馬連", "--table", "得票率"}));
        QCOMPARE(share.status, 0);
        // Only 1-2 is on sale, so horses 1 and 2 each take half the share and horses 3 to 5 stay
        // empty.
        QCOMPARE(share.out.split(QLatin1Char('\n')).at(1), QStringLiteral("15:04\t  50.0\t  50.0\t\t\t"));
        const CliRun votes = cli(args({"show", "timeseries", "20150605", "4411", "--bet", "馬連", "--table", "票数"}));
        // Unlike the share table, this row has a total column: 800 votes, then 400 for each of
        // horses 1 and 2, which split the single combination's votes.
        QCOMPARE(votes.out.split(QLatin1Char('\n')).at(1), QStringLiteral("15:04\t     800\t   400\t   400\t\t\t"));
        const CliRun combos = cli(args({"show", "timeseries", "20150605", "4411", "--bet", "馬連", "--table",
                                        "オッズ(連番)"}));
        QCOMPARE(combos.status, 0);
        const QStringList header = combos.out.split(QLatin1Char('\n')).at(0).split(QLatin1Char('\t'));
        const QStringList row = combos.out.split(QLatin1Char('\n')).at(1).split(QLatin1Char('\t'));
        // 153 combination columns behind two leading columns, which are empty in the header and
        // hold the time and the vote total in the row.
        QCOMPARE(header.size(), 155);
        QCOMPARE(header.mid(0, 4), args({"", "", "  1- 2", "  1- 3"}));
        QCOMPARE(row.mid(0, 4), args({"15:04", "        800", "  4.0", "発売前取消"}));
    }

    void clipboardCopy()
    {
        // The copy command prints the clipboard text: a heading line, a blank line, then the
        // table, all with CRLF line ends instead of the LF used by show.
        const CliRun r = cli(args({"copy", "20150605", "4411", "--bet", "単勝", "--table", "得票率"}));
        QCOMPARE(r.status, 0);
        // Each share equals 80 divided by the odds: 80/2.0 = 40.0 and 80/3.0 = 26.7 for horse 1,
        // 80/2.5 = 32.0 for horse 2.
        QCOMPARE(r.out, QStringLiteral("[単勝]得票率　2015年06月05日大井01回01日11R   5頭　15.40発走 \r\n\r\n"
                                       "\t 1\t 2\t 3\t 4\t 5\r\n"
                                       "15:00\t  40.0\t  20.0\t  10.0\t   5.0\t\r\n"
                                       "15:05\t  26.7\t  32.0\t  10.0\t   5.0\t\r\n"));
    }

    void chartPoints()
    {
        // One series per horse that has odds, one point per snapshot at x 0 and 1, labelled with
        // its time; horse 5 has no odds and so no series.
        const CliRun r = cli(args({"show", "tschart", "20150605", "4411", "--bet", "単勝", "--chart", "rank"}));
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QStringLiteral("series\tx\ty\tlabel\n"
                                       "1\t0\t4\t15:00\n1\t1\t4\t15:05\n"
                                       "2\t0\t3\t15:00\n2\t1\t3\t15:05\n"
                                       "3\t0\t2\t15:00\n3\t1\t2\t15:05\n"
                                       "4\t0\t1\t15:00\n4\t1\t1\t15:05\n"));
        const CliRun share = cli(args({"show", "tschart", "20150605", "4411", "--bet", "単勝", "--chart", "share"}));
        QCOMPARE(share.out.split(QLatin1Char('\n')).at(2), QStringLiteral("1\t1\t26.6667\t15:05"));
    }

    void ignoredTrifecta()
    {
        // With the setting on, the trifecta view is skipped rather than failed: status 0, nothing
        // on stdout, and a notice naming the bet on stderr. It is turned off before the second
        // run, which also leaves it off for any test that follows.
        ignoreTrifecta(true);
        const CliRun off = cli(args({"show", "timeseries", "20150605", "4411", "--bet", "3連単", "--table", "人気"}));
        QCOMPARE(off.status, 0);
        QCOMPARE(off.out, QString());
        QVERIFY(off.err.contains(QStringLiteral("3連単")));
        ignoreTrifecta(false);
        const CliRun on = cli(args({"show", "timeseries", "20150605", "4411", "--bet", "3連単", "--table", "人気"}));
        QCOMPARE(on.err, QString());
        // 1-2-3 alone: three equal implied odds, ordered by the latest win
        // ranks (horse 2 at 2.5 before horse 1 at 3.0 and horse 3 at 8.0).
        QCOMPARE(on.out, QStringLiteral("\t 1\t 2\t 3\t 4\t 5\n15:05\t 2\t 1\t 3\t\t\n"));
    }

    // Each row is a command that must fail with status 1, print nothing on stdout and name the
    // given text on stderr.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("race without runners")
            << args({"show", "timeseries", "20150605", "4412", "--bet", "単勝", "--table", "オッズ"})
            << QStringLiteral("12レースはデータが不十分です。");
        QTest::newRow("unknown bet type")
            << args({"copy", "20150605", "4411", "--bet", "複", "--table", "オッズ"}) << QStringLiteral("--bet");
        QTest::newRow("no combination table")
            << args({"show", "timeseries", "20150605", "4411", "--bet", "馬単", "--table", "オッズ(連番)"})
            << QStringLiteral("オッズ(連番)");
        QTest::newRow("unknown chart")
            << args({"show", "tschart", "20150605", "4411", "--bet", "単勝", "--chart", "odds"})
            << QStringLiteral("--chart");
        // The refusal names the days that are stored, here only the fixture day.
        QTest::newRow("missing day") << args({"show", "tschart", "20150606", "4411", "--bet", "単勝", "--chart", "rank"})
                                     << QStringLiteral("20150606 の開催データがありません（保存されている開催日: 20150605）");
    }

    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const CliRun r = cli(arguments);
        QCOMPARE(r.status, 1);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestCliTimeSeries)
#include "tst_cli_timeseries.moc"
