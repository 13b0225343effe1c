// quorvex-cli over a small stored race: the gap tables, the odds change table
// and its sort, the odds simulation's grids and labels, the bet-type charts.

#include "shell/tinigt.h"
#include "support/clirun.h"
#include "support/fixtureday.h"

#include <QTemporaryDir>
#include <QTest>

using namespace quorvex;
using namespace quorvex::testing;

namespace {

// The expected texts hold Japanese, so they are read as UTF-8 rather than Latin-1.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The name field "ウマ<h>" cut to `bytes` bytes (four bytes of katakana, the
// rest blanks).
QString name(int horse, int bytes)
{
    // The width counts each katakana as two bytes but only one QChar, so the pad length is bytes −
    // 2. For name(1, 18), "ウマ1" is 3 QChars padded to 16: two katakana (4 bytes), "1" and 13
    // blanks make 18 bytes. Longer text is not cut.
    return QStringLiteral("ウマ%1").arg(horse).leftJustified(bytes - 2, QLatin1Char(' '));
}

// Dropping empty parts stops the trailing newline from adding a row. A row made only of tabs is
// not empty and is kept, which the empty-grid checks below rely on.
QStringList lines(const CliRun &r)
{
    return r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// Runs quorvex-cli against a fixture day written once into m_home. Tests that change settings, or
// need other odds, build their own QTemporaryDir so the shared fixture stays as initTestCase wrote
// it.
class TestCliAnalysis final : public QObject
{
    Q_OBJECT

private:
    // The base folder for show and grid. It lives as long as the test object, and writeDay fills
    // it once.
    QTemporaryDir m_home;

    // 大井 11R, 4 runners in brackets 1-4; 12R listed without runner data.
    // Win odds (popularity):
    //   15:00 (selected)  2.0 (1)  3.2 (2)  9.8 (3) 20.0 (4)
    //   15:10 (latest)    3.0 (2)  3.2 (3)  9.8 (4)  1.5 (1)
    // Place 1.2 1.5 2.0 3.0 (upper 4.0), popularity 1-4, throughout. Horse 4
    // won as 4th favourite at 1.5. Quinella 1-2 10.0 then 5.0; 1-4 only at
    // 15:10 (12.0).
    static void writeDay(const QString &home)
    {
        // Every record below belongs to this home and day. The race key "44" with race number 11
        // is what the CLI later addresses as 4411.
        const FixtureDay day(home, "20150605");
        QList<QByteArray> races, runners;
        // addRace adds race 11 with four runners. Race 12 is added to the race list only, so it
        // has no runner records; the Chart1 refusal at the end relies on this.
        day.addRace(races, runners, "44", 11, "1540", 4);
        races << day.race("44", 12, "1615", 4).build();
        // Horse 4's runner record is replaced with one carrying its result. The gap table's last
        // three columns show these values: position 1, popularity 4 and final odds "0015", shown
        // as 1.5.
        runners[3] = day.runner("44", 11, 4, 4).number(335, 2, 1).at(360, "0015").number(364, 2, 4).build();
        day.writeRaceDay(races);
        day.writeRunners("44", runners);
        // Builds one win/place snapshot. Win odds are four digits in tenths at 46 + 8i, with
        // popularity at 50 + 8i. Place gives lower and upper odds at 270 + 12i and 274 + 12i, and
        // popularity i + 1 at 278 + 12i. For horse 2 (i = 1): win "0032" (3.2) at 54, popularity
        // at 58, place fields at 282, 286 and 290.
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
                      {o1("1500", {"0020", "0032", "0098", "0200"}, {"01", "02", "03", "04"}),
                       o1("1510", {"0030", "0032", "0098", "0015"}, {"02", "03", "04", "01"})});
        // Quinella entries in combination order 1-2, 1-3, 1-4, 2-3, 2-4, 3-4.
        const auto o2 = [&](const char *t, const char *q12, const char *q14) {
            // Quinella entries are 13 wide from 45, so 1-4, the third entry, starts at 45 + 26 =
            // 71. Values are in tenths: "000100" is 10.0 and "000050" is 5.0. The blank 1-4 at
            // 15:00 is what StringGrid2 shows as 0.0.
            return day.odds("O2", "44", 11, t).at(45, q12).at(45 + 13 * 2, q14).build();
        };
        day.writeOdds("44", 11, "O2", {o2("1500", "000100", "      "), o2("1510", "000050", "000120")});

        const TIniGT ini(TIniGT::pathIn(home));
        // Selecting 15:00 makes the first snapshot the selected side and 15:10 the latest.
        ini.write(kSelectTimeHour, 15);
        ini.write(kSelectTimeMinute, 0);
    }

    // 大井 11R, 4 runners; horse 3 scratched (win and place "----") in both
    // snapshots, 15:00 and 15:10, which are otherwise alike: win 2.0 3.2 -
    // 9.8, place 1.2 1.5 - 3.0, popularity 1 2 - 3.
    static void writeScratchedDay(const QString &home)
    {
        const FixtureDay day(home, "20150605");
        QList<QByteArray> races, runners;
        day.addRace(races, runners, "44", 11, "1540", 4);
        day.writeRaceDay(races);
        day.writeRunners("44", runners);
        const auto o1 = [&](const char *t) {
            RecordBuilder b = day.odds("O1", "44", 11, t);
            // The scratched horse carries "----" instead of digits, and its popularity is blank.
            // The others keep popularity 1, 2 and 3.
            const QList<const char *> win{"0020", "0032", "----", "0098"};
            const QList<const char *> place{"0012", "0015", "----", "0030"};
            const QList<const char *> pops{"01", "02", "  ", "03"};
            for (int i = 0; i < 4; ++i) {
                b.at(46 + 8 * i, win[i]).at(50 + 8 * i, pops[i]);
                // Here place popularity is written as the same two-character text as win
                // popularity, and the scratched horse's upper place odds are "----" too.
                b.at(270 + 12 * i, place[i]).at(274 + 12 * i, i == 2 ? "----" : "0040").at(278 + 12 * i, pops[i]);
            }
            return b.build();
        };
        day.writeOdds("44", 11, "O1", {o1("1500"), o1("1510")});
        const TIniGT ini(TIniGT::pathIn(home));
        ini.write(kSelectTimeHour, 15);
        ini.write(kSelectTimeMinute, 0);
    }

    // Every run here uses the shared fixture home and begins with the show command.
    CliRun show(const QStringList &args) const
    {
        return runCli(m_home.path(), QStringList{QStringLiteral("show")} + args);
    }
    // Calls show grid <name> <day> 4411 for race 11, with any extra options after the race.
    CliRun grid(const char *grid, const QStringList &more = {}) const
    {
        return show(QStringList{QStringLiteral("grid"), QString::fromLatin1(grid), QStringLiteral("20150605"),
                                QStringLiteral("4411")}
                    + more);
    }

private Q_SLOTS:
    // The fixture is written once, before any test runs.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        writeDay(m_home.path());
    }

    // The gap column is each horse's odds over the odds of the horse ranked above it. For horse 2
    // that is 3.2 / 2.0 = 1.6, for horse 3 9.8 / 3.2 ≈ 3.1, for horse 4 20.0 / 9.8 ≈ 2.0. An arrow
    // fills each threshold column the gap reaches: 1.6 reaches only 1.5, 3.1 reaches 1.5, 2 and 3,
    // and 2.0 reaches 1.5 and 2.
    void gapTables()
    {
        const CliRun r = grid("StringGrid20");
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        // A full-width blank fills the position and popularity cells of horses without a result.
        // Their final-odds cell is five spaces.
        const QString w = QStringLiteral("\u3000");
        QCOMPARE(lines(r), QStringList({
            s("人順\t枠\t馬\t馬名\tオッズ\t断層\t1.5倍～\t2倍～\t3倍～\t4倍～\t5倍～\t着\t人\t確ｵｯｽﾞ"),
            s(" 1\t1\t 1\t") + name(1, 18) + s("\t  2.0\t\t\t\t\t\t\t") + w + u'\t' + w + s("\t     "),
            s(" 2\t2\t 2\t") + name(2, 18) + s("\t  3.2\t  1.6\t<-\t\t\t\t\t") + w + u'\t' + w + s("\t     "),
            s(" 3\t3\t 3\t") + name(3, 18) + s("\t  9.8\t  3.1\t<-\t<-\t<-\t\t\t") + w + u'\t' + w + s("\t     "),
            s(" 4\t4\t 4\t") + name(4, 18) + s("\t 20.0\t  2.0\t<-\t<-\t\t\t\t 1\t 4\t  1.5"),
        }));
        // The latest win table: horse 4 now leads.
        const QStringList latest = lines(grid("StringGrid22"));
        // The heading plus four runners. Horse 1 comes second at 3.0, a gap of 3.0 / 1.5 = 2.0,
        // which gives two arrows.
        QCOMPARE(latest.size(), 5);
        QVERIFY(latest[1].startsWith(s(" 1\t4\t 4\t")));
        QVERIFY(latest[2].contains(s("\t  3.0\t  2.0\t<-\t<-\t")));

        // With --styles each cell becomes three slash-separated fields: background, foreground (a
        // dash for none) and a number. The three result columns share the 0xFFFFA2 background.
        const QStringList styles = lines(grid("StringGrid20", {QStringLiteral("--styles")}));
        QCOMPARE(styles[0].section(u'\t', 0, 0), QStringLiteral("0xC0C0C0/-/0"));
        QCOMPARE(styles[4], QStringLiteral("0xC0DCC0/-/1\t0xFF0000/-/0\t0xE1FFFF/-/0\t0xFFFFFF/-/0\t"
                                           "0xFFFFFF/-/0\t0xFFFFFF/-/0\t0xFFFFFF/0x0000FF/1\t0xFFFFFF/0x0000FF/1\t"
                                           "0xFFFFFF/0x0000FF/1\t0xFFFFFF/0x0000FF/1\t0xFFFFFF/0x0000FF/1\t"
                                           "0xFFFFA2/0x0000FF/1\t0xFFFFA2/0x000000/1\t0xFFFFA2/-/0"));
    }

    // The change table has 30 columns. In horse 4's row, 13.3 matches 20.0 / 1.5, its selected
    // over its latest win odds.
    void changeTable()
    {
        const CliRun r = grid("StringGrid26");
        QCOMPARE(r.status, 0);
        const QStringList rows = lines(r);
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0].split(u'\t').size(), 30);
        QCOMPARE(rows[4].split(u'\t'),
                 QStringList({s(" 4"), s(" 4"), name(4, 36), s(" 20.0"), s(" 4"), s("  3.0"), s(" 4"),
                              s("  1.5"), s(" 1"), s("  3.0"), s(" 4"), s(" 20.0"), s(" 4"), s("  1.5"),
                              s(" 1"), s("  3.0"), s(" 4"), s("  3.0"), s(" 4"), s(" 13.3"), s(" 1"),
                              s("  1.0"), s(" 1"), s(" 3"), s(" 1"), s(" 0"), s(" 1"), s(" 1"), s(" 4"),
                              s("  1.5")}));

        // Gathers the horse number, column 1, of each row after the heading, in printed order.
        const auto order = [&](const QStringList &more) {
            QStringList horses;
            const QStringList out = lines(grid("StringGrid26", more));
            for (qsizetype i = 1; i < out.size(); ++i)
                horses << out[i].section(u'\t', 1, 1).trimmed();
            return horses;
        };
        // Latest win rank: descending first, then ascending.
        QCOMPARE(order({QStringLiteral("--sort"), QStringLiteral("8")}), QStringList({s("3"), s("2"), s("1"), s("4")}));
        // Each --sort entry is one click. Latest win ranks are 2 3 4 1 for horses 1 to 4. The
        // first click on column 8 puts them high to low (horses 3 2 1 4); a second click on the
        // same column reverses that (4 1 2 3).
        QCOMPARE(order({QStringLiteral("--sort"), QStringLiteral("8,8")}), QStringList({s("4"), s("1"), s("2"), s("3")}));
        // Finishing position: only horse 4 has one; "　" sorts above digits.
        QCOMPARE(order({QStringLiteral("--sort"), QStringLiteral("27")}), QStringList({s("1"), s("2"), s("3"), s("4")}));
        // Horses 1 to 3 have only a full-width blank in column 27. The first click keeps them in
        // their order ahead of horse 4, and the second puts horse 4 first.
        QCOMPARE(order({QStringLiteral("--sort"), QStringLiteral("27,27")}), QStringList({s("4"), s("1"), s("2"), s("3")}));

        // A column that does not sort is passed over, as the window passes
        // over the click, and said on stderr; the later clicks still sort.
        const CliRun ignored = grid("StringGrid26", {QStringLiteral("--sort"), QStringLiteral("3")});
        QCOMPARE(ignored.status, 0);
        QVERIFY2(ignored.err.contains(QStringLiteral("StringGrid26 の列 3 は並べ替えできないため無視しました")),
                 qPrintable(ignored.err));
        // The skipped click leaves the original order. With "3,8", the click on 8 still sorts
        // exactly as a lone "8" does.
        QCOMPARE(order({QStringLiteral("--sort"), QStringLiteral("3")}), QStringList({s("1"), s("2"), s("3"), s("4")}));
        QCOMPARE(order({QStringLiteral("--sort"), QStringLiteral("3,8")}), QStringList({s("3"), s("2"), s("1"), s("4")}));
    }

    // The race card grid as the window shows it: the heading row, one row per
    // runner; the trifecta column is hidden (ignored by default).
    void raceCardGrid()
    {
        // The race card shows the heading plus one row per runner, in 12 columns.
        const CliRun r = grid("StringGrid6");
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        const QStringList rows = lines(r);
        QCOMPARE(rows.size(), 5);
        const QStringList heading = rows[0].split(u'\t');
        QCOMPARE(heading.size(), 12);
        QCOMPARE(heading.mid(0, 2), QStringList({s("枠"), s("馬")}));
        QCOMPARE(heading[4], s("単勝 選択時刻 / 最新時刻 / 人気変動"));
        QVERIFY(!rows[0].contains(s("3連単")));
        QCOMPARE(heading[11], s("枠単 選択時刻 / 最新時刻 / 人気変動"));
        const QStringList four = rows[4].split(u'\t');
        QCOMPARE(four.size(), 12);
        QCOMPARE(four[1], s(" 4"));
        // Only the cell's shape is checked: a leading mark, then the selected 20.0 and the latest
        // 1.5 somewhere after it.
        QVERIFY2(four[4].startsWith(s("A / ")) && four[4].contains(s("20.0")) && four[4].contains(s("1.5")),
                 qPrintable(four[4]));
        const QStringList styles = lines(grid("StringGrid6", {QStringLiteral("--styles")}));
        // This heading cell has an explicit black foreground, where the gap table's heading has a
        // dash.
        QCOMPARE(styles[0].section(u'\t', 0, 0), QStringLiteral("0xC0C0C0/0x000000/0"));
    }

    // A refused default time (the latest time is one snapshot before the
    // newest, 15:00; the default 15:10 is after it) leaves no selected
    // side: the anomaly grids and the change table are empty, not a list
    // of every horse at 0.0.
    void noSelectedSide()
    {
        // Uses its own home, because the settings written here would otherwise change every later
        // test using m_home.
        QTemporaryDir home;
        writeDay(home.path());
        const TIniGT ini(TIniGT::pathIn(home.path()));
        ini.write(kSelectTimeHowB4newest, 1);
        ini.write(kSelectTimeMinute, 10);
        const auto at = [&](const char *name) {
            return runCli(home.path(), {QStringLiteral("show"), QStringLiteral("grid"), QString::fromLatin1(name),
                                        QStringLiteral("20150605"), QStringLiteral("4411")});
        };
        // Each of these grids ends with status 0, gives the warning on stderr, and prints the
        // heading plus one row made only of tabs.
        for (const char *name : {"StringGrid10", "StringGrid12", "StringGrid14", "StringGrid15", "StringGrid16",
                                 "StringGrid17", "StringGrid18"}) {
            const CliRun r = at(name);
            QCOMPARE(r.status, 0);
            QVERIFY2(r.err.contains(s("最新時刻より後の時刻を選択することはできません。")), qPrintable(r.err));
            const QStringList rows = lines(r);
            // The row is copied first, because remove changes its string in place and rows is
            // const.
            QVERIFY2(rows.size() == 2 && QString(rows[1]).remove(u'\t').isEmpty(), qPrintable(QString::fromLatin1(name) + r.out));
        }
        // The summary keeps its ten lines, but every cell after the first column is empty.
        const QStringList summary = lines(at("StringGrid19"));
        QCOMPARE(summary.size(), 10);
        for (qsizetype i = 1; i < summary.size(); ++i)
            QCOMPARE(summary[i].section(u'\t', 1).remove(u'\t'), QString());
        // The change table prints just its heading. The expected line is taken from the shared
        // fixture, so the heading text is not written out twice.
        QCOMPARE(lines(at("StringGrid26")), QStringList{lines(grid("StringGrid26")).first()});
    }

    // A scratched horse: its simulation labels are empty (not another
    // horse's odds), and the anomaly searches list it nowhere.
    void scratchedHorse()
    {
        // Uses its own home with the scratched fixture, leaving m_home unchanged.
        QTemporaryDir home;
        writeScratchedDay(home.path());
        const auto run = [&](const QStringList &args) {
            return runCli(home.path(), QStringList{QStringLiteral("show")} + args);
        };
        const CliRun labels = run({QStringLiteral("labels"), QStringLiteral("20150605"), QStringLiteral("4411"),
                                   QStringLiteral("--horse"), QStringLiteral("3")});
        QCOMPARE(labels.status, 0);
        // The horse-number labels still show 3, while all four odds labels are empty on a white
        // background.
        QCOMPARE(lines(labels), QStringList({s("name\ttext\tbg"), s("TanLabel\t 3\t0xFFFFFF"),
                                             s("FukLabel\t 3\t0xFFFFFF"), s("TanOzPLabel\t\t0xFFFFFF"),
                                             s("TanOzNLabel\t\t0xFFFFFF"), s("FukOzPLabel\t\t0xFFFFFF"),
                                             s("FukOzNLabel\t\t0xFFFFFF")}));
        // Collects the first column of every row after the heading.
        const auto horses = [&](const char *name) {
            QStringList out;
            const QStringList rows = lines(run({QStringLiteral("grid"), QString::fromLatin1(name),
                                                QStringLiteral("20150605"), QStringLiteral("4411")}));
            for (qsizetype i = 1; i < rows.size(); ++i)
                out << rows[i].section(u'\t', 0, 0);
            return out;
        };
        const QStringList others{s(" 1"), s(" 2"), s(" 4")};
        QCOMPARE(horses("StringGrid14"), others);
        QCOMPARE(horses("StringGrid15"), others);
        QCOMPARE(horses("StringGrid18"), others);
        const QStringList summary = lines(run({QStringLiteral("grid"), QStringLiteral("StringGrid19"),
                                               QStringLiteral("20150605"), QStringLiteral("4411")}));
        for (int line : {5, 6, 9})
            QCOMPARE(summary[line].split(u'\t').mid(1), QStringList({s("●"), s("●"), QString(), s("●")}));
    }

    void simulation()
    {
        // Quinella 1-2 goes from 10.0 to 5.0. 1-4 had no selected odds, so its selected cell is
        // 0.0.
        const CliRun r = grid("StringGrid2");
        QCOMPARE(r.status, 0);
        QCOMPARE(lines(r), QStringList({s("No.\t馬券\t選択時刻\t最新時刻"), s(" 1\t 1- 2\t  10.0\t   5.0"),
                                        s(" 2\t 1- 4\t   0.0\t  12.0")}));
        // The selected column's background matches TanOzPLabel's colour below, and the latest
        // column's matches TanOzNLabel's.
        QCOMPARE(lines(grid("StringGrid2", {QStringLiteral("--styles")}))[1],
                 QStringLiteral("0xFFFF00/-/0\t0xFFFFFF/-/0\t0xCF17FD/-/0\t0xFFFF00/-/0"));
        // With --horse, only combinations holding that horse are listed, renumbered from 1.
        QCOMPARE(lines(grid("StringGrid2", {QStringLiteral("--horse"), QStringLiteral("4")})),
                 QStringList({s("No.\t馬券\t選択時刻\t最新時刻"), s(" 1\t 1- 4\t   0.0\t  12.0")}));
        // No trio odds stored: the heading row and one empty row.
        QCOMPARE(lines(grid("StringGrid8")).size(), 2);
        // The whole output is compared, because lines() would also accept other blank-looking
        // rows; here the empty row is exactly three tabs.
        QCOMPARE(grid("StringGrid8").out, s("No.\t馬券\t選択時刻\t最新時刻\n\t\t\t\n"));

        const CliRun labels = show({QStringLiteral("labels"), QStringLiteral("20150605"), QStringLiteral("4411"),
                                    QStringLiteral("--horse"), QStringLiteral("4")});
        QCOMPARE(labels.status, 0);
        // The win labels show the selected 20.0 and the latest 1.5. The place labels show
        // lower～upper odds, which are the same 3.0～4.0 at both times.
        QCOMPARE(lines(labels), QStringList({s("name\ttext\tbg"), s("TanLabel\t 4\t0xFFFFFF"),
                                             s("FukLabel\t 4\t0xFFFFFF"), s("TanOzPLabel\t  20.0\t0xCF17FD"),
                                             s("TanOzNLabel\t   1.5\t0xFFFF00"),
                                             s("FukOzPLabel\t  3.0～  4.0\t0xFFFFFF"),
                                             s("FukOzNLabel\t  3.0～  4.0\t0xFFFFFF")}));
        // Labels need a --horse; without one the command ends with status 1.
        const CliRun noHorse = show({QStringLiteral("labels"), QStringLiteral("20150605"), QStringLiteral("4411")});
        QCOMPARE(noHorse.status, 1);
    }

    void charts()
    {
        const auto chart = [&](const char *name, const QStringList &more = {}) {
            return show(QStringList{QStringLiteral("chart"), QString::fromLatin1(name), QStringLiteral("20150605"),
                                    QStringLiteral("4411")}
                        + more);
        };
        // Rank chart, latest side: win ranks 2 3 4 1 give 2 1 0 3; the
        // trifecta is ignored, so its series has no bars.
        const CliRun rank = chart("Chart2");
        // Each bar is runners minus rank. Horse 1, ranked 2, gives 4 − 2 = 2, and horse 4, ranked
        // 1, gives 3.
        QCOMPARE(rank.status, 0);
        const QStringList rows = lines(rank);
        QCOMPARE(rows.mid(0, 5), QStringList({s("series\tlabel\tvalue"), s("BarSeries1\t 1\t2"),
                                              s("BarSeries1\t 2\t1"), s("BarSeries1\t 3\t0"),
                                              s("BarSeries1\t 4\t3")}));
        QVERIFY(!rank.out.contains(QStringLiteral("BarSeries5")));
        // Share chart, selected side: win shares 80 / odds for every horse;
        // the trifecta is ignored, so the chart has no trifecta series.
        const QStringList share = lines(chart("Chart3"));
        // The heading plus four series, BarSeries6 to 9, each with a bar for each of the four
        // horses.
        QCOMPARE(share.size(), 1 + 4 * 4);
        // 80 / 2.0 = 40, 80 / 3.2 = 25, 80 / 9.8 ≈ 8.16327, 80 / 20.0 = 4.
        QCOMPARE(share.mid(1, 4), QStringList({s("BarSeries6\t 1\t40"), s("BarSeries6\t 2\t25"),
                                               s("BarSeries6\t 3\t8.16327"), s("BarSeries6\t 4\t4")}));
        QVERIFY(share.last().startsWith(s("BarSeries9\t 4\t")));

        // Asking for this chart name ends with status 1.
        QCOMPARE(chart("Chart9").status, 1);
        const CliRun refused = show({QStringLiteral("chart"), QStringLiteral("Chart1"), QStringLiteral("20150605"),
                                     QStringLiteral("4412")});
        // Race 12 has no runner records, so the chart is refused. Only stderr carries the reason,
        // and stdout stays empty.
        QCOMPARE(refused.status, 1);
        QVERIFY(refused.err.startsWith(s("12レースはデータが不十分です。")));
        QCOMPARE(refused.out, QString());
    }
};

// The CLI tests need no GUI, so a GUI-less main() is used.
QTEST_GUILESS_MAIN(TestCliAnalysis)
#include "tst_cli_analysis.moc"
