// quorvex-cli show grid over a small stored race: the anomaly grids by
// control name as text and as styles, the thresholds of the settings file,
// and the refusals.

#include "shell/tinigt.h"
#include "support/clirun.h"
#include "support/fixtureday.h"

#include <QTemporaryDir>
#include <QTest>

using namespace quorvex;
using namespace quorvex::testing;

// Each slot runs the command line against m_home, which initTestCase fills once. Every slot first
// rewrites the settings file through settings(), so the slots do not depend on the order they run
// in or on a threshold left behind by another.
class TestCliGrid final : public QObject
{
    Q_OBJECT

private:
    // Temporary home shared by all slots. It holds the stored race day, its odds files and the
    // settings file, and QTemporaryDir deletes it when the test object goes.
    QTemporaryDir m_home;

    // 大井 11R, 4 runners; 12R is listed without runner data. Win/place
    // snapshots at 14:50, 15:00 (the selected time) and 15:10:
    //   win  15:00  2.0  4.0  8.0 16.0 (ranks 1-4)
    //        14:50  4.0  2.0  8.0 16.0 (horses 1 and 2 swapped)
    //        15:10  2.0  4.0  8.0  1.5 (horse 4 becomes favourite)
    // Place odds 1.2, 1.5, 2.0, 3.0 throughout, ranks 1-4. Horse 4 won as
    // 4th favourite.
    void writeDay()
    {
        const FixtureDay day(m_home.path(), "20150605");
        QList<QByteArray> races, runners;
        // runners[3] below is valid only because addRace appends the four runner records of 11R to
        // runners; index 3 is horse 4's record.
        day.addRace(races, runners, "44", 11, "1540", 4);
        // 12R gets a race record but no runner records, which is what the refusal "race without
        // runners" (4412) runs into.
        races << day.race("44", 12, "1615", 4).build();
        // Horse 4's record is rebuilt with two extra fields, the ones the change-rate grid prints
        // in its 確人 and 着順 columns as 4 and 1.
        runners[3] = day.runner("44", 11, 4, 4).number(335, 2, 1).number(364, 2, 4).build();
        day.writeRaceDay(races);
        day.writeRunners("44", runners);
        // Builds one win/place snapshot at time t. For each horse i it writes the win odds and
        // popularity in 8-byte strides, then the place odds in 12-byte strides with a fixed second
        // value and rank i + 1. Odds are written in tenths, so "0020" reads as 2.0 and "0160" as
        // 16.0.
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
                      {o1("1450", {"0040", "0020", "0080", "0160"}, {"02", "01", "03", "04"}),
                       o1("1500", {"0020", "0040", "0080", "0160"}, {"01", "02", "03", "04"}),
                       o1("1510", {"0020", "0040", "0080", "0015"}, {"02", "03", "04", "01"})});
    }

    // Runs `show grid NAME 20150605 4411` plus any extra arguments; 4411 picks venue 44, race 11.
    CliRun grid(const QString &name, const QStringList &more = {}) const
    {
        return runCli(m_home.path(), QStringList{QStringLiteral("show"), QStringLiteral("grid"), name,
                                                 QStringLiteral("20150605"), QStringLiteral("4411")}
                                         + more);
    }

    // Recreates the settings file from scratch with the select time 15:00 and the given
    // change-rate threshold, so no key from an earlier slot survives.
    void settings(int changeRate)
    {
        const TIniGT ini(TIniGT::pathIn(m_home.path()));
        QFile::remove(ini.path());
        ini.write(kSelectTimeHour, 15);
        ini.write(kSelectTimeMinute, 0);
        ini.write(kIjoJisahendo, changeRate);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        writeDay();
    }

    void changeRateGrid()
    {
        settings(200);
        // Each horse's change is measured against the snapshot its row names. Horse 1 goes from
        // 2.0 to 4.0 (2.0), horse 2 from 4.0 to 2.0 (0.5) and horse 4 from 16.0 to 1.5 (about
        // 0.09, shown as 0.1). Horse 3 stays at 8.0 and gets no row.
        const CliRun r = grid(QStringLiteral("StringGrid10"));
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QStringLiteral("馬番\t選択時刻\tオッズ\t人気\t対象時刻\tオッズ\t人気\t変動率\t確人\t着順\n"
                                       " 1\t15:00\t  2.0\t 1\t14:50\t  4.0\t 2\t  2.0\t\t\n"
                                       " 2\t15:00\t  4.0\t 2\t14:50\t  2.0\t 1\t  0.5\t\t\n"
                                       " 4\t15:00\t 16.0\t 4\t15:10\t  1.5\t 1\t  0.1\t 4\t 1\n"));

        // With --styles each cell of the same grid is printed as a style triple instead of text.
        // That gives four lines, the header's and three rows, and lines[3] is horse 4's row.
        const CliRun styles = grid(QStringLiteral("StringGrid10"), {QStringLiteral("--styles")});
        QCOMPARE(styles.status, 0);
        const QStringList lines = styles.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0].split(QLatin1Char('\t')).first(), QStringLiteral("0xC0C0C0/-/0"));
        QCOMPARE(lines[3], QStringLiteral("0xFFFF00/-/0\t-/-/0\t-/-/0\t0xE1FFFF/0x000000/0\t-/-/0\t-/-/0\t"
                                          "0xE1FFFF/0x0000FF/0\t0xFFB0FF/-/0\t0xE1FFFF/0x000000/0\t"
                                          "0xE1FFFF/0x0000FF/0"));

        // A higher threshold from the settings file leaves only horse 4.
        settings(300);
        // Two newlines means the header and horse 4's row. At 300 horses 1 and 2, whose odds only
        // doubled or halved, drop out, while horse 4, whose odds fell more than tenfold, stays.
        QCOMPARE(grid(QStringLiteral("StringGrid10")).out.count(QLatin1Char('\n')), 2);
    }

    void summaryGrid()
    {
        settings(200);
        // StringGrid19 prints one column per horse and one mark row per condition, ten lines with
        // the header. Horse 3 keeps 8.0 win odds in every snapshot, so the odds-change row leaves
        // it blank. The place ranks never move, so 人気不動/複 marks all four horses.
        const CliRun r = grid(QStringLiteral("StringGrid19"), {QStringLiteral("--time"), QStringLiteral("15:00")});
        QCOMPARE(r.status, 0);
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 10);
        QCOMPARE(lines[0], QStringLiteral("馬番⇒\t 1番\t 2番\t 3番\t 4番"));
        QCOMPARE(lines[1], QStringLiteral("ｵｯｽﾞ変動/単\t  1\t  1\t\t  1"));
        QCOMPARE(lines[3], QStringLiteral("人気変動/単\t\t\t\t  1"));
        QCOMPARE(lines[5], QStringLiteral("人気不動/単\t\t\t\t"));
        QCOMPARE(lines[6], QStringLiteral("人気不動/複\t●\t●\t●\t●"));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("status"); // 1: the operation refused; 2: the command line is wrong
        const QString day = QStringLiteral("20150605");
        // 4412 is 12R, which has a race record but no runners.
        QTest::newRow("race without runners")
            << QStringList{QStringLiteral("StringGrid10"), day, QStringLiteral("4412")}
            << QStringLiteral("12レースはデータが不十分です。") << 1;
        // Snapshots exist only at 14:50, 15:00 and 15:10.
        QTest::newRow("time without snapshot")
            << QStringList{QStringLiteral("StringGrid10"), day, QStringLiteral("4411"), QStringLiteral("--time"),
                           QStringLiteral("15:20")}
            << QStringLiteral("その時刻のオッズはありません: 15:20") << 1;
        QTest::newRow("unknown grid") << QStringList{QStringLiteral("StringGrid99"), day, QStringLiteral("4411")}
                                      << QStringLiteral("グリッドが見つかりません: StringGrid99") << 1;
        // A horse number outside 1-18 is a command-line error with status 2, not a refusal of the
        // operation.
        QTest::newRow("bad horse")
            << QStringList{QStringLiteral("StringGrid10"), day, QStringLiteral("4411"), QStringLiteral("--horse"),
                           QStringLiteral("19")}
            << QStringLiteral("--horse には馬番（1〜18）を指定してください: 19") << 2;
    }
    // Builds the command line from the row's args alone. Stdout must stay empty, and only the
    // start of stderr is compared, so any text after the message does not fail the row.
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QFETCH(int, status);
        settings(200);
        const CliRun r = runCli(m_home.path(), QStringList{QStringLiteral("show"), QStringLiteral("grid")} + args);
        QCOMPARE(r.status, status);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.startsWith(message), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestCliGrid)
#include "tst_cli_grid.moc"
