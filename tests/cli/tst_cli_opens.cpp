// How often `show grid NAME DAY RACE --time HH:MM` opens the odds files of
// its race: at most twice each (the race selection and the click), the
// win/place file once. The command runs in this process so that the opens
// can be counted.

#include "commands.h"

#include "shell/clock.h"
#include "shell/tinigt.h"
#include "store/fileopens.h"
#include "support/fixtureday.h"

#include <QTemporaryDir>
#include <QTest>

using namespace quorvex;
using namespace quorvex::cli;
using namespace quorvex::testing;

namespace {

const char *const kKinds[] = {"O1", "O2", "O3", "O4", "O5", "O6", "OA"};

} // namespace

class TestCliOpens final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    std::unique_ptr<FixtureDay> m_day;

private Q_SLOTS:
    // 大井 11R and 12R, 4 runners each, snapshots of every kind at 14:50,
    // 15:00 and 15:10.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_day = std::make_unique<FixtureDay>(m_home.path(), "20150605");
        QList<QByteArray> races, runners;
        m_day->addRace(races, runners, "44", 11, "1540", 4);
        m_day->addRace(races, runners, "44", 12, "1610", 4);
        m_day->writeRaceDay(races);
        m_day->writeRunners("44", runners);
        for (int race : {11, 12}) {
            for (const char *kind : kKinds) {
                QList<QByteArray> records;
                for (const char *t : {"1450", "1500", "1510"})
                    records << m_day->odds(kind, "44", race, t).build();
                m_day->writeOdds("44", race, kind, records);
            }
        }
        const TIniGT ini(TIniGT::pathIn(m_home.path()));
        ini.write(kIgnoreTrifecta, false);
    }

    void opensOfATimeClick_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("race"); // 11: the race the day shows first
        for (const char *grid : {"StringGrid10", "StringGrid19", "StringGrid20", "StringGrid26"}) {
            for (int race : {11, 12})
                QTest::addRow("%s %dR", grid, race) << QString::fromLatin1(grid) << race;
        }
    }

    void opensOfATimeClick()
    {
        QFETCH(QString, grid);
        QFETCH(int, race);
        const QList<Command> commands = gridCommands();
        QCOMPARE(commands.size(), 1);
        const FixedClock clock(QDateTime(QDate(2015, 6, 5), QTime(16, 0)));
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        Context context{m_home.path(), clock, {}, outStream, errStream};

        FileOpens::Counting counting;
        const int status = commands.first().run(
            context, {grid, QStringLiteral("20150605"), QStringLiteral("44%1").arg(race),
                      QStringLiteral("--time"), QStringLiteral("15:00")});
        QCOMPARE(status, 0);
        QVERIFY(!out.isEmpty());
        QCOMPARE(FileOpens::of(m_day->oddsPath("44", race, "O1")), 1);
        for (const char *kind : kKinds) {
            const int opens = FileOpens::of(m_day->oddsPath("44", race, kind));
            QVERIFY2(opens >= 1 && opens <= 2, qPrintable(QStringLiteral("%1: %2 opens").arg(QLatin1String(kind)).arg(opens)));
        }
    }
};

QTEST_GUILESS_MAIN(TestCliOpens)
#include "tst_cli_opens.moc"
