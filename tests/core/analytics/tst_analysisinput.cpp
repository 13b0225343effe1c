// The analysis input of a stored race: what it decodes of the runner records,
// both sides of the model, the win/place snapshots and the thresholds; and
// when the shown race's input is built again.

#include "analytics/analysisinput.h"
#include "analytics/betcharts.h"
#include "analytics/shownanalysis.h"
#include "presentation/gridtable.h"
#include "raceview/raceview.h"
#include "shell/clock.h"
#include "shell/settingskeys.h"
#include "shell/tinigt.h"
#include "support/fixtureday.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/inotify.h>
#include <unistd.h>

using namespace quorvex;
using namespace quorvex::testing;

class TestAnalysisInput : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FixtureDay> m_day;
    FixedClock m_clock{QDateTime(QDate(2015, 6, 5), QTime(12, 0))};

    // A win/place snapshot at hhmm: horse h at win odds `win[h - 1]` tenths
    // and win popularity `popularity[h - 1]`, place 2.0-3.0 at the same
    // popularity.
    QByteArray o1(const char *hhmm, const QList<int> &win, const QList<int> &popularity) const
    {
        RecordBuilder b = m_day->odds("O1", "44", 11, hhmm);
        for (int i = 0; i < win.size(); ++i) {
            b.number(46 + 8 * i, 4, win[i]).number(50 + 8 * i, 2, popularity[i]);
            b.at(270 + 12 * i, "0020").at(274 + 12 * i, "0030").number(278 + 12 * i, 2, popularity[i]);
        }
        return b.build();
    }

    // 大井 11R, four runners: horse 1 with a name longer than 18 bytes whose
    // 9th double-byte character straddles byte 18, finished 1st as 2nd
    // favourite at 12.5; horse 2 with final odds "0000". Snapshots at 15:00
    // (horses 2 and 3 share popularity 2) and 15:10.
    void writeRace()
    {
        QList<QByteArray> runners;
        runners << m_day->runner("44", 11, 1, 4)
                       .text(41, QStringLiteral("Aアイウエオカキクケコ"))
                       .at(335, "01").at(360, "0125").at(364, "02")
                       .build();
        runners << m_day->runner("44", 11, 2, 4).at(360, "0000").build();
        for (int h = 3; h <= 4; ++h)
            runners << m_day->runner("44", 11, h, 4).build();
        m_day->writeRaceDay({m_day->race("44", 11, "1540", 4).build()});
        m_day->writeRunners("44", runners);
        m_day->writeOdds("44", 11, "O1",
                         {o1("1500", {31, 42, 42, 88}, {1, 2, 2, 4}), o1("1510", {25, 50, 40, 90}, {1, 3, 2, 4})});
    }

    // Counts the opens of one file through the kernel's notifications,
    // whoever opens it. Reads and closes are watched too: the kernel merges
    // an event with an identical one queued just before it, and a read or a
    // close comes between any two opens that read.
    class OpenCounter
    {
    public:
        explicit OpenCounter(const QString &path)
            : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
        {
            if (m_fd >= 0)
                inotify_add_watch(m_fd, QFile::encodeName(path).constData(),
                                  IN_OPEN | IN_ACCESS | IN_CLOSE_NOWRITE);
        }
        ~OpenCounter()
        {
            if (m_fd >= 0)
                close(m_fd);
        }
        bool valid() const { return m_fd >= 0; }
        // The opens since the last call.
        int opens()
        {
            int count = 0;
            alignas(inotify_event) char buffer[4096];
            for (;;) {
                const ssize_t n = read(m_fd, buffer, sizeof buffer);
                if (n <= 0)
                    return count;
                for (ssize_t at = 0; at < n;) {
                    const auto *e = reinterpret_cast<const inotify_event *>(buffer + at);
                    count += (e->mask & IN_OPEN) != 0;
                    at += ssize_t(sizeof(inotify_event) + e->len);
                }
            }
        }

    private:
        int m_fd;
    };

    // What the pages redo after a time click: the input of the race shown,
    // every grid (the searches with the series) and the charts.
    static void showEverything(const RaceView &view, ShownAnalysis &shown)
    {
        const std::shared_ptr<const AnalysisInput> input = shown.of(view);
        GridRequest request(*input);
        for (const GridEntry &grid : gridTable())
            QVERIFY(!grid.build(request).rows.isEmpty());
        for (const char *chart : analytics::kChartNames)
            analytics::betChart(QString::fromLatin1(chart), *input, 50);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        m_day = std::make_unique<FixtureDay>(m_dir.path(), "20150605");
        writeRace();
    }

    void storedRace()
    {
        const TIniGT settings(TIniGT::pathIn(m_dir.path()));
        settings.write(kIjoJisahendo, 300);
        settings.write(kIjoNinkihendo, 5);
        settings.write(kIjoTFkairi, 5000);   // above its spin box's range
        RaceView view(m_dir.path(), m_clock);
        QVERIFY(!view.LoadDay(m_day->dayName()));
        QVERIFY(!view.SelectRace(0));
        QVERIFY(!view.ApplySelectedTime(0));

        const AnalysisInput in = analysisInput(view, 0);
        QCOMPARE(in.runners, 4);
        const AnalysisRunner &first = in.horse(1);
        QCOMPARE(first.horse, 1);
        QCOMPARE(first.bracket, 1);
        QCOMPARE(first.bracketMark, QStringLiteral("1"));
        QCOMPARE(first.name.trimmed(), QStringLiteral("Aアイウエオカキクケコ"));
        QCOMPARE(first.shortName, QStringLiteral("Aアイウエオカキク"));
        QCOMPARE(first.card.name, QStringLiteral("Aアイウエオカキクケコ"));
        QCOMPARE(first.finish, 1);
        QCOMPARE(first.popularity, 2);
        QCOMPARE(first.finalOddsTenths, 125);
        QCOMPARE(in.horse(2).finalOddsTenths, -1);
        QCOMPARE(in.horse(4).bracket, 4);
        QCOMPARE(in.horse(4).shortName.trimmed(), QStringLiteral("ウマ4"));

        // Both sides: the selected at 15:00, the latest at 15:10; the
        // selected popularity is the service's, ties kept.
        QCOMPARE(in.selected.selectedTime, QByteArray("1500"));
        QCOMPARE(in.selectedTimeText(), QStringLiteral("15:00"));
        QCOMPARE(in.selected.winOdds[0], 3.1);
        QCOMPARE(in.latest.winOdds[0], 2.5);
        QCOMPARE(in.selectedWinPopularity[1], 2);
        QCOMPARE(in.selectedWinPopularity[2], 2);
        QCOMPARE(in.selectedPlacePopularity[3], 4);

        const std::optional<WinPlaceSeries> &series = in.series.read();
        QVERIFY(series);
        QCOMPARE(series->size(), 2);
        QCOMPARE(series->at(1).hhmm, QByteArray("1510"));
        QCOMPARE(series->at(1).horses[1].winOdds, 5.0);

        QCOMPARE(in.thresholds, (AnomalyThresholds{300, 5, kIjoTFkairi.maximum, 3}));
    }

    // The input of the race shown is built again exactly when what it reads
    // changed: another time, or a fetch that added snapshots to the race's
    // file.
    void shownRaceRebuilds()
    {
        RaceView view(m_dir.path(), m_clock);
        ShownAnalysis shown;
        QCOMPARE(shown.of(view)->runners, 0);
        QVERIFY(!view.LoadDay(m_day->dayName()));
        QVERIFY(!view.SelectRace(0));
        QVERIFY(!view.ApplySelectedTime(0));
        const std::shared_ptr<const AnalysisInput> first = shown.of(view);
        const int builds = shown.builds();
        QCOMPARE(shown.of(view), first);
        QCOMPARE(shown.builds(), builds);

        QVERIFY(!view.ApplySelectedTime(1));
        const std::shared_ptr<const AnalysisInput> later = shown.of(view);
        QCOMPARE(shown.builds(), builds + 1);
        QCOMPARE(later->selected.selectedTime, QByteArray("1510"));
        QCOMPARE(first->selected.selectedTime, QByteArray("1500"));
        QCOMPARE(later->series.read()->size(), 2);

        QFile file(m_day->oddsPath("44", 11, "O1"));
        QVERIFY(file.open(QIODevice::Append));
        file.write(o1("1520", {20, 60, 40, 90}, {1, 3, 2, 4}));
        file.close();
        view.reloadLatest(0);
        view.refreshShownRace();
        const std::shared_ptr<const AnalysisInput> appended = shown.of(view);
        QCOMPARE(shown.builds(), builds + 2);
        QCOMPARE(appended->series.read()->size(), 3);
        QCOMPARE(later->series.read()->size(), 2);   // read once, then kept
    }

    // A time click reads no win/place file: the selected side, its series
    // extremes and the analyses take the records the view keeps of the race
    // shown. A fetch of the race reads the file once, and the analyses see
    // the snapshots it appended.
    void clickReadsWinPlaceOnce()
    {
        RaceView view(m_dir.path(), m_clock);
        ShownAnalysis shown;
        QVERIFY(!view.LoadDay(m_day->dayName()));
        QVERIFY(!view.SelectRace(0));
        showEverything(view, shown);
        const QString path = m_day->oddsPath("44", 11, "O1");
        OpenCounter counter(path);
        QVERIFY(counter.valid());

        for (int item : {1, 0}) {
            QVERIFY(!view.ApplySelectedTime(item));
            showEverything(view, shown);
            QCOMPARE(counter.opens(), 0);
        }
        QCOMPARE(shown.of(view)->series.read()->size(), 2);

        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write(o1("1520", {20, 60, 40, 90}, {1, 3, 2, 4}));
        file.close();
        counter.opens();
        view.reloadLatest(0);
        view.refreshShownRace();
        showEverything(view, shown);
        QCOMPARE(counter.opens(), 1);
        QCOMPARE(shown.of(view)->series.read()->size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestAnalysisInput)
#include "tst_analysisinput.moc"
