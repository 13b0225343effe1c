// quorvex-cli's odds model views over a small stored race: the race card as
// painted, the model of both sides and the series extremes, as TSV.

#include "shell/tinigt.h"
#include "support/clirun.h"
#include "support/fixtureday.h"

#include <QTemporaryDir>
#include <QTest>

using namespace quorvex;
using namespace quorvex::testing;

// Each slot writes its own settings before running the command line against m_home, which
// initTestCase fills once. The trifecta switch changes the card's column count, so every slot sets
// it.
class TestCliModel final : public QObject
{
    Q_OBJECT

private:
    // Temporary home holding the stored day and the settings file, shared by all slots.
    QTemporaryDir m_home;

    // 大井 11R, post 15:40, 3 runners. Win/place snapshots at 15:00 and 15:05
    // (horse 1 shortens from 3.0 to 1.5 and becomes favourite), a quinella
    // snapshot at 15:04 and a trifecta snapshot at 15:05.
    void writeDay()
    {
        const FixtureDay day(m_home.path(), "20150605");
        QList<QByteArray> races, runners;
        day.addRace(races, runners, "44", 11, "1540", 3);
        // Horse 1's runner record is rebuilt with the fields the race card shows as 56.0, 人: 1 and
        // 着: 2.
        runners[0] = day.runner("44", 11, 1, 3).at(289, "560").number(364, 2, 1).number(335, 2, 2).build();
        day.writeRaceDay(races);
        day.writeRunners("44", runners);
        // Builds one win/place snapshot. It writes win odds and popularity for horses 1 to 3, with
        // horse 3's popularity always 03, then place odds as a low/high pair and a rank for horses
        // 1 and 2 only. Horse 3 gets no place odds, which the model shows as -2.0.
        const auto o1 = [&](const char *t, const char *w1, const char *p1, const char *w2,
                            const char *p2, const char *w3) {
            return day.odds("O1", "44", 11, t)
                .at(46, w1).at(50, p1).at(54, w2).at(58, p2).at(62, w3).at(66, "03")
                .at(270, "0012").at(274, "0015").at(278, "01")
                .at(282, "0014").at(286, "0020").at(290, "02")
                .build();
        };
        // At 15:00 horse 1 is 3.0 (2nd) and horse 2 is 2.0 (1st); at 15:05 they swap to 1.5 and
        // 4.0, while horse 3 stays at 8.0.
        day.writeOdds("44", 11, "O1", {o1("1500", "0030", "02", "0020", "01", "0080"),
                                       o1("1505", "0015", "01", "0040", "02", "0080")});
        // A single quinella snapshot at 15:04, between the two win/place times. The card uses it
        // for both the selected and the latest time, so its marks show no change.
        day.writeOdds("44", 11, "O2", {day.odds("O2", "44", 11, "1504")
                                           .at(45, "000040").at(58, "000080").at(266, "000160").build()});
        // One trifecta snapshot; only the column count of trifectaColumnFollowsTheSetting depends
        // on the trifecta not being ignored.
        day.writeOdds("44", 11, "O6", {day.odds("O6", "44", 11, "1505").at(47, "0000100").build()});
    }

    CliRun cli(const QStringList &args) const { return runCli(m_home.path(), args); }

    // Recreates the settings file with the select time 15:00 and the Ignore/srt switch, which
    // decides whether the trifecta gets a column block on the card.
    void settings(bool ignoreTrifecta)
    {
        const TIniGT ini(TIniGT::pathIn(m_home.path()));
        QFile::remove(ini.path());
        ini.write(kSelectTimeHour, 15);
        ini.write(kSelectTimeMinute, 0);
        ini.WriteBool(QStringLiteral("Ignore"), QStringLiteral("srt"), ignoreTrifecta);
    }

    // SkipEmptyParts drops the empty piece after the final newline, so the count is of printed
    // lines.
    static QStringList lines(const QString &out) { return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        writeDay();
    }

    void raceCard()
    {
        settings(true);
        const CliRun r = cli({QStringLiteral("show"), QStringLiteral("racecard"), QStringLiteral("20150605"),
                              QStringLiteral("4411")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        const QStringList rows = lines(r.out);
        // The header plus one row per runner.
        QCOMPARE(rows.size(), 4);
        const QStringList header = rows[0].split(QLatin1Char('\t'));
        // Ten fixed columns, then nine per bet type. With the trifecta ignored, eight bet types
        // remain, giving 82 columns.
        QCOMPARE(header.size(), 10 + 8 * 9);
        QCOMPARE(header.mid(0, 12), QStringList({QStringLiteral("枠"), QStringLiteral("馬"),
                                                QStringLiteral("馬名"), QStringLiteral("騎手"),
                                                QStringLiteral("斤量"), QStringLiteral("性齢"),
                                                QStringLiteral("調教師"), QStringLiteral("ﾌﾞﾘﾝｶ"),
                                                QStringLiteral("人"), QStringLiteral("着"),
                                                QStringLiteral("単勝選択"), QStringLiteral("単勝選択人")}));
        // Horse 1's row; every row has as many cells as the header, blank cells included.
        const QStringList h1 = rows[1].split(QLatin1Char('\t'));
        QCOMPARE(h1.size(), header.size());
        QCOMPARE(h1.mid(0, 2), QStringList({QStringLiteral("1"), QStringLiteral(" 1")}));
        QCOMPARE(h1[2], QStringLiteral("ウマ1"));
        QCOMPARE(h1[4], QStringLiteral("56.0"));
        QCOMPARE(h1.mid(8, 2), QStringList({QStringLiteral("人: 1"), QStringLiteral("着: 2")}));
        // 単勝: 3.0 (2nd) at 15:00 -> 1.5 (1st) at 15:05: shortened by half (red),
        // one place up (black); win is horse 1's second bet type after place.
        QCOMPARE(h1.mid(10, 9), QStringList({QStringLiteral("   3.0"), QStringLiteral(" 2人"),
                                             QStringLiteral("   1.5"), QStringLiteral(" 1人"),
                                             QStringLiteral("△"), QStringLiteral("red"),
                                             QStringLiteral("△"), QStringLiteral("black"),
                                             QStringLiteral("B")}));
        // 馬連 of horse 1 at 15:04 serves both times: unchanged.
        const int quinella = 10 + 3 * 9;
        // The quinella block is the fourth bet block, after ten fixed columns and three blocks of
        // nine, so it starts at column 37.
        QCOMPARE(header[quinella], QStringLiteral("馬連選択"));
        QCOMPARE(h1.mid(quinella + 4, 4), QStringList({QStringLiteral("－"), QStringLiteral("black"),
                                                       QStringLiteral("－"), QStringLiteral("black")}));
    }

    void trifectaColumnFollowsTheSetting()
    {
        settings(false);
        const CliRun r = cli({QStringLiteral("show"), QStringLiteral("racecard"), QStringLiteral("20150605"),
                              QStringLiteral("4411")});
        QCOMPARE(r.status, 0);
        const QStringList header = lines(r.out)[0].split(QLatin1Char('\t'));
        // One more block of nine appears once the trifecta is not ignored, giving 91 columns.
        QCOMPARE(header.size(), 10 + 9 * 9);
        QVERIFY(header.contains(QStringLiteral("3連単記号")));
    }

    void model()
    {
        settings(true);
        const CliRun r = cli({QStringLiteral("show"), QStringLiteral("model"), QStringLiteral("20150605"),
                              QStringLiteral("4411"), QStringLiteral("--time"), QStringLiteral("15:00")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        const QStringList rows = lines(r.out);
        // Header, then two sides (選択 and 最新), each with nine bet types of three horses. That makes
        // 27 rows per side, so rows[27 + n] is the same bet and horse as rows[n] on the latest
        // side.
        QCOMPARE(rows.size(), 1 + 2 * 9 * 3);
        QCOMPARE(rows[0], QStringLiteral("side\tbet\thorse\todds\tupper\tshare\tsynth\trank\tbtrank"));
        QCOMPARE(rows[1], QStringLiteral("選択\t単勝\t1\t3.0\t\t26.666667\t\t2\t"));
        // Place rows carry the low and high odds; the 選択 side leaves share and synth empty.
        QCOMPARE(rows[4], QStringLiteral("選択\t複勝\t1\t1.2\t1.5\t\t\t1\t"));
        // Horse 3 has no place odds, so both values read -2.0 and its rank is 0.
        QCOMPARE(rows[6], QStringLiteral("選択\t複勝\t3\t-2.0\t-2.0\t\t\t0\t"));
        // Worked numbers for the place share: 37.5/1.2 = 31.25 and 37.5/1.4 ≈ 26.79, so horse 1
        // gets 31.25 / 58.04 ≈ 53.846154. For the quinella, 1/4 + 1/8 = 0.375 for horse 1.
        // Counting each pair for both its horses gives 0.875 in all.
        QCOMPARE(rows[27 + 1], QStringLiteral("最新\t単勝\t1\t1.5\t\t53.333333\t\t1\t2"));
        // Latest place shares: 37.5/1.2 and 37.5/1.4 normalised.
        QCOMPARE(rows[27 + 4], QStringLiteral("最新\t複勝\t1\t1.2\t1.5\t53.846154\t\t1\t1"));
        // 馬連 1-2 4.0, 1-3 8.0, 2-3 16.0: horse 1 share 0.375 / 0.875.
        QCOMPARE(rows[27 + 10], QStringLiteral("最新\t馬連\t1\t\t\t42.857143\t1.750000\t1\t3"));
        // 枠連 rows are present, but share, synth and both ranks are all zero.
        QCOMPARE(rows[27 + 7], QStringLiteral("最新\t枠連\t1\t\t\t0.000000\t0.000000\t0\t0"));
        // 3連単 rows stay, zero while the trifecta is ignored.
        QCOMPARE(rows[27 + 22], QStringLiteral("最新\t3連単\t1\t\t\t0.000000\t0.000000\t0\t0"));
    }

    void extremes()
    {
        settings(true);
        const CliRun r = cli({QStringLiteral("show"), QStringLiteral("extremes"), QStringLiteral("20150605"),
                              QStringLiteral("4411")});
        QCOMPARE(r.status, 0);
        const QStringList rows = lines(r.out);
        QCOMPARE(rows.size(), 4);
        const QStringList header = rows[0].split(QLatin1Char('\t'));
        // The header plus three runners in 17 columns. Horse 1's win change ratio is 3.0 / 1.5 =
        // 2.0000.
        QCOMPARE(header.size(), 17);
        QCOMPARE(header[1], QStringLiteral("maximum win odds"));
        QCOMPARE(header[9], QStringLiteral("win change ratio (max ÷ min)"));
        // Horse 1: win 3.0 (2nd) and 1.5 (1st); place 1.2 (1st) twice. Horse 2
        // moves by the same ratio and spread and ranks first on the tie.
        QCOMPARE(rows[1], QStringLiteral("1\t3.0000\t1.2000\t2\t1\t1.5000\t1.2000\t1\t1\t2.0000\t1.0000"
                                         "\t1\t0\t2\t2\t2\t2"));
        // Horse 2 ends with four 1s where horse 1 has four 2s, the tie resolved in horse 2's
        // favour.
        QCOMPARE(rows[2].split(QLatin1Char('\t')).mid(13), QStringList({QStringLiteral("1"),
                 QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")}));
        // Horse 3: no place odds: the no-value markers.
        QCOMPARE(rows[3].split(QLatin1Char('\t')).mid(4, 9),
                 QStringList({QStringLiteral("0"), QStringLiteral("8.0000"), QStringLiteral("100000.0000"),
                              QStringLiteral("3"), QStringLiteral("20"), QStringLiteral("1.0000"),
                              QStringLiteral("0.0000"), QStringLiteral("0"), QStringLiteral("1000")}));
    }
};

QTEST_GUILESS_MAIN(TestCliModel)
#include "tst_cli_model.moc"
