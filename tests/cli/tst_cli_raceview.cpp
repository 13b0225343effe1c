// quorvex-cli over a small stored race day: the views as the desktop shows
// them, printed as TSV, and the program's own messages on refusal.

#include "shell/tinigt.h"
#include "support/clirun.h"
#include "support/fixtureday.h"

#include <QTemporaryDir>
#include <QTest>

using namespace quorvex;
using namespace quorvex::testing;

using Settings = QList<std::pair<const IntKey *, int>>;
// Registered so Settings can be a QTest data column. Each pair is an integer settings key and the
// value views() writes for it.
Q_DECLARE_METATYPE(Settings)

class TestCliRaceView : public QObject
{
    Q_OBJECT

private:
    // Home of the stored days and settings file, shared by every views() row;
    // badOddsOfTheFirstRace uses its own.
    QTemporaryDir m_home;

    // 大井 1R (post 10:00, 2 runners), 大井 11R (post 15:40, 3 runners, three
    // win/place snapshots and a quinella one, payouts), 大井 3R without runners
    // (its blank runner slots leave the day's results unrecorded).
    void writeDay()
    {
        const FixtureDay day(m_home.path(), "20150605");
        QList<QByteArray> races, runners;
        // 1R with its two runner records.
        day.addRace(races, runners, "44", 1, "1000", 2);
        // 11R's race record, carrying the fields the header view prints; its runner records are
        // appended by the loop below.
        races << day.race("44", 11, "1540", 3)
                     .at(612, "012").at(615, "E").at(617, "11").at(622, "3")
                     .text(638, QStringLiteral("Ｃ１")).number(886, 2, 3).build();
        for (int h = 1; h <= 3; ++h) {
            // The two numbered fields run opposite ways, 4 - h and h, so horses 1 and 3 swap
            // values. Only horse 1 gets a value at 339; the others get blanks.
            runners << day.runner("44", 11, h, 3).number(335, 2, 4 - h).number(364, 2, h)
                           .at(339, h == 1 ? "1284" : "    ").at(391, "385").build();
        }
        // 3R is the third race record, index 2, so "#2" names it; no runner records are written
        // for it.
        races << day.race("44", 3, "1100", 2).build();
        day.writeRaceDay(races);
        day.writeRunners("44", runners);
        QList<QByteArray> o1;
        for (const char *t : {"1500", "1505", "1510"})
            o1 << day.odds("O1", "44", 11, t).at(46, "0035").build();
        day.writeOdds("44", 11, "O1", o1);
        // One quinella snapshot at 15:02 with default fields.
        day.writeOdds("44", 11, "O2", {day.odds("O2", "44", 11, "1502").build()});
        // Payout record for 11R. The payouts row below shows what it yields: two win entries (a
        // dead heat), an empty bracket entry and a nine-digit trifecta payout.
        day.writePayouts({day.payout("44", 11)
                              .at(103, "0300000035001").at(116, "0100000035002")
                              .at(207, "0000000123004")
                              .at(604, "0302011234567890123")
                              .build()});
        // A second stored day with no races. It appears in the day list and in the list of stored
        // days, newest first.
        FixtureDay(m_home.path(), "20150606").writeRaceDay({});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        writeDay();
    }

    // Each row gives the settings written before the run, the arguments, and the exact stdout,
    // stderr and exit status.
    void views_data()
    {
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::addColumn<int>("status");

        const Settings at1500{{&kSelectTimeHour, 15}, {&kSelectTimeMinute, 0}};
        // Selects 15:00 with kSelectTimeHowB4newest 1, so the latest mark sits one snapshot before
        // the newest.
        const Settings oneBack{{&kSelectTimeHour, 15}, {&kSelectTimeMinute, 0},
                               {&kSelectTimeHowB4newest, 1}};
        const Settings oneBackAt1510{{&kSelectTimeHour, 15}, {&kSelectTimeMinute, 10},
                                     {&kSelectTimeHowB4newest, 1}};
        // The refusal printed when the chosen time lies after the time marked latest.
        const QString later = QStringLiteral("最新時刻より後の時刻を選択することはできません。\n");
        const QString blanks50(50, QLatin1Char(' '));

        // Stored days, newest first, under a header line.
        QTest::newRow("days") << Settings{} << QStringList{QStringLiteral("days")}
                              << QStringLiteral("day\n2015年06月06日\n2015年06月05日\n") << QString() << 0;
        // Races in the order of the race file, with a zero-based index.
        QTest::newRow("races")
            << Settings{} << QStringList{QStringLiteral("races"), QStringLiteral("20150605")}
            << QStringLiteral("index\titem\tracekey\tpost\n"
                              "0\t大井 1R\t2015060544010101\t1000\n"
                              "1\t大井11R\t2015060544010111\t1540\n"
                              "2\t大井 3R\t2015060544010103\t1100\n")
            << QString() << 0;
        // A day with no files gives status 1, and the message lists the stored days.
        QTest::newRow("races of a day without files")
            << Settings{} << QStringList{QStringLiteral("races"), QStringLiteral("20150607")} << QString()
            << QStringLiteral("20150607 の開催データがありません（保存されている開催日: 20150606 20150605）\n") << 1;
        QTest::newRow("header")
            << Settings{}
            << QStringList{QStringLiteral("show"), QStringLiteral("header"), QStringLiteral("20150605"),
                           QStringLiteral("4411")}
            << QStringLiteral("field\ttext\n"
                              "dateAndConditions\t2015年06月05日(土)大井  01回01日11R   15.40発走  晴　芝:良　ダ:良\n"
                              "raceName\t第12回 テスト特別%1\n"
                              "fieldAndDistance\t 3頭[入線: 3頭] 1200ﾒｰﾄﾙ ﾀﾞｰﾄ 右回り\n"
                              "classAndRestrictions\t馬齢 特別  サラ２歳 Ｃ１%2   \n"
                              "venue\t大井\n"
                              "raceNumber\t11\n"
                              "trackColour\t0x6AA6AA\n"
                              "resultsRecorded\t成績未記録\n")
                   .arg(blanks50, QString(56, QLatin1Char(' ')))
            << QString() << 0;
        // "#2" picks a race by its index in the races list, here 3R, which has no runners.
        QTest::newRow("race without runners")
            << Settings{}
            << QStringList{QStringLiteral("show"), QStringLiteral("header"), QStringLiteral("20150605"),
                           QStringLiteral("#2")}
            << QString() << QStringLiteral("3レースはデータが不十分です。\n") << 1;
        // 4412 names no race at all, which gives a different message from a race without runners.
        QTest::newRow("unknown race")
            << Settings{}
            << QStringList{QStringLiteral("show"), QStringLiteral("header"), QStringLiteral("20150605"),
                           QStringLiteral("4412")}
            << QString() << QStringLiteral("レースが見つかりません: 4412\n") << 1;
        // The selected time comes from the settings (15:00), and latest marks the newest snapshot
        // (15:10).
        QTest::newRow("snapshots, default 15:00")
            << at1500
            << QStringList{QStringLiteral("show"), QStringLiteral("snapshots"), QStringLiteral("20150605"),
                           QStringLiteral("4411")}
            << QStringLiteral("index\titem\tlatest\tselected\n0\t15:00\t\t1\n1\t15:05\t\t\n2\t15:10\t1\t\n")
            << QString() << 0;
        // With one back, 15:05 is marked latest, and clicking it selects it.
        QTest::newRow("snapshots, clicked 15:05, one back")
            << oneBack
            << QStringList{QStringLiteral("show"), QStringLiteral("snapshots"), QStringLiteral("20150605"),
                           QStringLiteral("#1"), QStringLiteral("--time"), QStringLiteral("15:05")}
            << QStringLiteral("index\titem\tlatest\tselected\n0\t15:00\t\t\n1\t15:05\t1\t1\n2\t15:10\t\t\n")
            << QString() << 0;
        // 15:10 lies after the latest (15:05), so the click is refused.
        QTest::newRow("clicked time after the latest")
            << oneBack
            << QStringList{QStringLiteral("show"), QStringLiteral("snapshots"), QStringLiteral("20150605"),
                           QStringLiteral("4411"), QStringLiteral("--time"), QStringLiteral("15:10")}
            << QString() << later << 1;
        QTest::newRow("clicked time that is not listed")
            << at1500
            << QStringList{QStringLiteral("show"), QStringLiteral("snapshots"), QStringLiteral("20150605"),
                           QStringLiteral("4411"), QStringLiteral("--time"), QStringLiteral("14:00")}
            << QString() << QStringLiteral("その時刻のオッズはありません: 14:00\n") << 1;
        // The default 15:10 lies after the latest 15:05. The message goes to stderr, but the
        // listing is still printed with nothing selected and status 0.
        QTest::newRow("default time refused: nothing selected")
            << oneBackAt1510
            << QStringList{QStringLiteral("show"), QStringLiteral("snapshots"), QStringLiteral("20150605"),
                           QStringLiteral("4411")}
            << QStringLiteral("index\titem\tlatest\tselected\n0\t15:00\t\t\n1\t15:05\t1\t\n2\t15:10\t\t\n")
            << later << 0;
        QTest::newRow("payouts: dead heat, empty bracket entry, long payout")
            << Settings{}
            << QStringList{QStringLiteral("show"), QStringLiteral("payouts"), QStringLiteral("20150605"),
                           QStringLiteral("4411")}
            << QStringLiteral("bet\tentry\tresult\tpopularity\tpayout\n"
                              "単勝\t0\t 3\t 1\t     350\n"
                              "単勝\t1\t 1\t 2\t     350\n"
                              "三連単\t0\t 3- 2- 1\t123\t123456789\n")
            << QString() << 0;
        // A malformed date is a command-line error: status 2 and a hint line.
        QTest::newRow("malformed day")
            << Settings{} << QStringList{QStringLiteral("races"), QStringLiteral("2015-06-05")} << QString()
            << QStringLiteral("日付は yyyymmdd で指定してください: 2015-06-05\n"
                              "「quorvex-cli --help」で使い方を表示します。\n") << 2;
    }
    void views()
    {
        QFETCH(Settings, settings);
        QFETCH(QStringList, args);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(int, status);

        // The settings file is removed first so each row sees only its own keys; a row with an
        // empty Settings runs with none written.
        const TIniGT ini(TIniGT::pathIn(m_home.path()));
        QFile::remove(ini.path());
        for (const auto &[key, value] : settings)
            ini.write(*key, value);

        const CliRun run = runCli(m_home.path(), args);
        // Stderr is compared in full, so a stray warning fails the row.
        QCOMPARE(run.err, err);
        QCOMPARE(run.out, out);
        QCOMPARE(run.status, status);
    }

    // An unreadable odds record of the first race: the day's other races are
    // still shown (the error on stderr, as the desktop reports it on loading
    // the day); the first race itself fails.
    void badOddsOfTheFirstRace()
    {
        // Own home, so the unreadable record never reaches the shared one.
        QTemporaryDir home;
        const FixtureDay day(home.path(), "20150605");
        QList<QByteArray> races, runners;
        day.addRace(races, runners, "44", 1, "1000", 2);
        day.addRace(races, runners, "44", 2, "1030", 2);
        day.writeRaceDay(races);
        day.writeRunners("44", runners);
        // "12a4" is not a number, so the error names record 0 and byte 46.
        day.writeOdds("44", 1, "O1", {day.odds("O1", "44", 1, "0940").at(46, "12a4").build()});
        day.writeOdds("44", 2, "O1", {day.odds("O1", "44", 2, "0940").build()});
        const QString error = QStringLiteral("オッズファイルを読めません: %1（レコード 0、46 バイト目）: "
                                             "オッズの値を読めません（O1 46桁目：「12a4」）\n")
                                  .arg(day.oddsPath("44", 1, "O1"));

        // The day still lists both races with status 0, and the error goes to stderr.
        const CliRun list = runCli(home.path(), {QStringLiteral("races"), QStringLiteral("20150605")});
        QCOMPARE(list.out, QStringLiteral("index\titem\tracekey\tpost\n"
                                          "0\t大井 1R\t2015060544010101\t1000\n"
                                          "1\t大井 2R\t2015060544010102\t1030\n"));
        QCOMPARE(list.err, error);
        QCOMPARE(list.status, 0);

        const QStringList show{QStringLiteral("show"), QStringLiteral("snapshots"), QStringLiteral("20150605")};
        // 2R shows its one snapshot, yet the same error is printed again, so it is reported for
        // the day and not only for 1R.
        const CliRun second = runCli(home.path(), show + QStringList{QStringLiteral("4402")});
        QCOMPARE(second.out, QStringLiteral("index\titem\tlatest\tselected\n0\t09:40\t1\t1\n"));
        QCOMPARE(second.err, error);
        QCOMPARE(second.status, 0);

        // 1R itself fails with status 1 and nothing on stdout.
        const CliRun first = runCli(home.path(), show + QStringList{QStringLiteral("4401")});
        QCOMPARE(first.out, QString());
        QCOMPARE(first.err, error);
        QCOMPARE(first.status, 1);
    }
};

QTEST_GUILESS_MAIN(TestCliRaceView)
#include "tst_cli_raceview.moc"
