// How often the main window reads the odds files of the race shown: a fetch
// of the race shown reads each file it fetched once (the race view and every
// page together), a fetch of another race reads none of them, a race
// selection reads each once.

#include "raceview/raceview.h"
#include "store/fileopens.h"
#include "support/fixtureday.h"
#include "support/mainwindowfixture.h"

#include <QFile>
#include <QTest>

using namespace quorvex;
using quorvex::testing::FixtureDay;
using quorvex::testing::MainWindowFixture;

namespace {

const char *const kKinds[] = {"O1", "O2", "O3", "O4", "O5", "O6", "OA"};

void append(const QString &path, const QByteArray &record)
{
    QFile file(path);
    if (!file.open(QIODevice::Append) || file.write(record) != record.size())
        qFatal("cannot append to %s", qPrintable(path));
}

} // namespace

class TstFetchReads final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_app;
    std::unique_ptr<FixtureDay> m_day;

    RaceView &view() const { return m_app->form()->raceView(); }

    // A fetch stored a snapshot of every kind of race `race` (11 or 12) at
    // `hhmm`, then the view is told as the fetcher tells it.
    void fetch(int race, const char *hhmm)
    {
        for (const char *kind : kKinds)
            append(m_day->oddsPath("44", race, kind), m_day->odds(kind, "44", race, hhmm).build());
        view().reloadLatest(race - 11);
        if (race - 11 == view().currentRace())
            view().refreshShownRace();
        QCoreApplication::processEvents();
    }

    // Opens of each odds file of race `race`, as "O1 n O2 n ...".
    QString opens(int race) const
    {
        QStringList out;
        for (const char *kind : kKinds)
            out << QStringLiteral("%1 %2").arg(QLatin1String(kind)).arg(FileOpens::of(m_day->oddsPath("44", race, kind)));
        return out.join(QLatin1Char(' '));
    }

    static QString each(int n)
    {
        QStringList out;
        for (const char *kind : kKinds)
            out << QStringLiteral("%1 %2").arg(QLatin1String(kind)).arg(n);
        return out.join(QLatin1Char(' '));
    }

private Q_SLOTS:
    void init()
    {
        m_app = std::make_unique<MainWindowFixture>(QDateTime(QDate(2015, 6, 5), QTime(15, 30)));
        QVERIFY(m_app->home.isValid());
        m_day = std::make_unique<FixtureDay>(m_app->base(), "20150605");
        QList<QByteArray> races, runners;
        m_day->addRace(races, runners, "44", 11, "1540", 4);
        m_day->addRace(races, runners, "44", 12, "1610", 4);
        m_day->writeRaceDay(races);
        m_day->writeRunners("44", runners);
        for (int race : {11, 12}) {
            for (const char *kind : kKinds)
                m_day->writeOdds("44", race, kind,
                                 {m_day->odds(kind, "44", race, "1450").build(),
                                  m_day->odds(kind, "44", race, "1500").build()});
        }
        const TIniGT ini = m_app->ini();
        ini.write(kSelectTimeHour, 15);
        ini.write(kSelectTimeMinute, 0);
        ini.write(kIgnoreTrifecta, false);
        m_app->open();
        m_app->chooseDay(0);
        QCOMPARE(view().currentRace(), 0);
    }

    void cleanup()
    {
        m_day.reset();
        m_app.reset();
    }

    void opensPerOperation_data()
    {
        QTest::addColumn<bool>("userTime"); // the user chose 14:50 before
        QTest::addColumn<int>("fetched");   // 11: the race shown, 12: another
        QTest::addColumn<int>("shownOpens");
        QTest::addColumn<int>("otherOpens");

        QTest::newRow("fetch of the race shown, default time") << false << 11 << 1 << 0;
        QTest::newRow("fetch of the race shown, the user's time") << true << 11 << 1 << 0;
        QTest::newRow("fetch of another race") << false << 12 << 0 << 0;
    }

    void opensPerOperation()
    {
        QFETCH(bool, userTime);
        QFETCH(int, fetched);
        QFETCH(int, shownOpens);
        QFETCH(int, otherOpens);
        if (userTime)
            QVERIFY(!view().ApplySelectedTime(0));
        fetch(fetched, "1510"); // the first fetch may warm what the window keeps
        FileOpens::Counting counting;
        fetch(fetched, "1520");
        QCOMPARE(opens(11), each(shownOpens));
        QCOMPARE(opens(12), each(otherOpens));
        QCOMPARE(view().snapshotList().size(), fetched == 11 ? 4 : 2);
    }

    void selectionReadsEachFileOnce()
    {
        FileOpens::Counting counting;
        m_app->clickRace(1);
        QCoreApplication::processEvents();
        QCOMPARE(view().currentRace(), 1);
        QCOMPARE(opens(12), each(1));
        QCOMPARE(opens(11), each(0));
    }
};

QTEST_MAIN(TstFetchReads)
#include "tst_fetchreads.moc"
