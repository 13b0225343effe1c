// What the race view says after each of its operations: the exact signals, in
// order. Each operation says what changed once, so that a view following the
// race view computes once per operation.

#include "raceview/raceview.h"
#include "shell/clock.h"
#include "shell/tinigt.h"
#include "support/fixtureday.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

using namespace quorvex;
using namespace quorvex::testing;

namespace {

// Every signal of an object as "name(arguments)", in the order emitted.
class SignalLog final : public QObject
{
    Q_OBJECT

public:
    // Only signals declared from the source's own class onward are watched, because the loop
    // starts at methodOffset, so inherited QObject signals such as destroyed are never logged.
    // Each signal gets a spy for its arguments and a connection to note for its place in the
    // order.
    explicit SignalLog(const QObject &source)
    {
        const QMetaObject *meta = source.metaObject();
        // The slot is looked up as a QMetaMethod because the connect overload used below takes
        // meta methods for both the signal and the slot.
        const QMetaMethod note = metaObject()->method(metaObject()->indexOfSlot("note()"));
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod signal = meta->method(i);
            if (signal.methodType() != QMetaMethod::Signal)
                continue;
            // Spies and names are keyed by the absolute method index, the same number
            // senderSignalIndex reports in note, so the two maps and m_order line up.
            m_spies.emplace(i, std::make_unique<QSignalSpy>(&source, signal));
            m_names.emplace(i, QString::fromLatin1(signal.name()));
            connect(&source, signal, this, note);
        }
    }

    QStringList entries() const
    {
        // Counts how many emissions of each signal have been consumed so far, so the nth
        // occurrence of an index reads the spy's nth recorded call.
        std::map<int, int> taken;
        QStringList out;
        for (int index : m_order) {
            // Example: with m_order [5,7,5], this reads spy 5 call 0, spy 7 call 0, then spy 5
            // call 1. The first use of an index inserts 0 in taken.
            const QList<QVariant> arguments = m_spies.at(index)->at(taken[index]++);
            QStringList texts;
            for (const QVariant &a : arguments)
                texts << a.toString();
            // Arguments are joined without spaces, and a bool renders as true or false through
            // QVariant::toString, which gives strings like shownRaceRefreshed(0,true).
            out << m_names.at(index) + QLatin1Char('(') + texts.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        return out;
    }

private Q_SLOTS:
    // This runs for every watched signal, since each one is connected here in the constructor.
    void note() { m_order << senderSignalIndex(); }

private:
    // One spy per signal index. Each spy keeps every argument list that signal was emitted with.
    std::map<int, std::unique_ptr<QSignalSpy>> m_spies;
    std::map<int, QString> m_names;
    // Signal indices in emission order, one entry per emission.
    QList<int> m_order;
};

// What a test row does to the view, given the stored day it can write to.
using Operation = std::function<void(RaceView &, FixtureDay &)>;

// Builds one win/place record of market O1 at venue 44 for each time, keeping the order of times.
QList<QByteArray> winPlace(const FixtureDay &day, int race, const QList<const char *> &times)
{
    QList<QByteArray> out;
    for (const char *t : times)
        out << day.odds("O1", "44", race, t).build();
    return out;
}

// A fetch stores a new win/place snapshot of race `race` (11 or 12).
void storeSnapshot(FixtureDay &day, int race)
{
    // Each call adds exactly one snapshot newer than those stored at setup: 09:30 for race 11 and
    // 09:35 for race 12.
    if (race == 11)
        day.writeOdds("44", 11, "O1", winPlace(day, 11, {"0900", "0910", "0920", "0930"}));
    else
        day.writeOdds("44", 12, "O1", winPlace(day, 12, {"0905", "0935"}));
}

} // namespace

// Registers the std::function type so QTest::addColumn and QFETCH can carry it in a data row.
Q_DECLARE_METATYPE(Operation)

class TestRaceViewSignals final : public QObject
{
    Q_OBJECT

private:
    // One directory is shared by all rows; each row empties it before writing its day.
    QTemporaryDir m_dir;
    // A fixed clock gives every row the same notion of now.
    FixedClock m_clock{QDateTime(QDate(2015, 6, 5), QTime(12, 0))};

private Q_SLOTS:
    void signalsPerOperation_data()
    {
        // Run before the operation, not recorded: nothing means the day is loaded
        // with race 0 shown at its default time.
        QTest::addColumn<Operation>("before");
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QStringList>("expected");

        // A default-constructed function is empty, and the test skips it rather than calling it.
        const Operation nothing;
        // Choosing time 0 explicitly puts the view on the user's time instead of the default one,
        // which is what separates the true and false refresh rows below.
        const Operation userTime = [](RaceView &v, FixtureDay &) { v.ApplySelectedTime(0); };
        // Returns a fresh operation that captures the race index by value.
        const auto select = [](int index) { return [index](RaceView &v, FixtureDay &) { v.SelectRace(index); }; };
        const auto list = [](std::initializer_list<const char *> texts) {
            QStringList out;
            for (const char *t : texts)
                out << QString::fromLatin1(t);
            return out;
        };

        // This tag is matched verbatim in the test body to skip the preliminary load, so renaming
        // the row changes what is tested.
        QTest::newRow("load a day")
            << nothing << Operation([](RaceView &v, FixtureDay &d) { v.LoadDay(d.dayName()); })
            << list({"dayLoading()", "dayLoaded()", "raceShown(0)"});
        QTest::newRow("select a race") << nothing << Operation(select(1)) << list({"raceShown(1)"});
        // Selecting the race already shown still reports it once.
        QTest::newRow("select the race shown again") << nothing << Operation(select(0)) << list({"raceShown(0)"});
        QTest::newRow("step to a race")
            << nothing << Operation([](RaceView &v, FixtureDay &) { v.StepRace(1); }) << list({"raceShown(1)"});
        QTest::newRow("next race")
            << Operation(select(1)) << Operation([](RaceView &v, FixtureDay &) { v.NextRace(); })
            << list({"raceShown(0)"});
        // Index 2 is 13R, which is stored with no runners, so nothing is emitted.
        QTest::newRow("a race without runner data is refused") << nothing << Operation(select(2)) << list({});
        QTest::newRow("click a time")
            << nothing << Operation([](RaceView &v, FixtureDay &) { v.ApplySelectedTime(1); })
            << list({"selectedTimeApplied(1)"});
        QTest::newRow("click a time after the latest")
            << nothing << Operation([](RaceView &v, FixtureDay &) { v.ApplySelectedTime(2); })
            << list({"selectedTimeRefused(2)"});

        // The fetch path: each fetched race reloaded, then the race shown refreshed.
        const Operation fetchShown = [](RaceView &v, FixtureDay &d) {
            storeSnapshot(d, 11);
            // The race is reloaded first and the shown race refreshed afterwards, so the refresh
            // sees the new snapshot.
            v.reloadLatest(0);
            v.refreshShownRace();
        };
        QTest::newRow("fetch of the race shown, default time")
            << nothing << fetchShown << list({"shownRaceRefreshed(0,true)"});
        QTest::newRow("fetch of the race shown, the user's time, same values")
            << userTime << fetchShown << list({"shownRaceRefreshed(0,false)"});
        QTest::newRow("fetch of the race shown, the user's time, new values")
            << userTime << Operation([](RaceView &v, FixtureDay &d) {
                   // A quinella snapshot near the chosen 09:00 now exists.
                   d.writeOdds("44", 11, "O2", {d.odds("O2", "44", 11, "0902").at(45, "000150").build()});
                   storeSnapshot(d, 11);
                   v.reloadLatest(0);
                   v.refreshShownRace();
               })
            << list({"shownRaceRefreshed(0,true)"});
        // Without a refreshShownRace call, reloading a race that is not shown emits nothing.
        QTest::newRow("fetch of another race")
            << nothing << Operation([](RaceView &v, FixtureDay &d) {
                   storeSnapshot(d, 12);
                   v.reloadLatest(1);
               })
            << list({});
        // Two reloads still produce a single refresh signal, because only refreshShownRace
        // reports.
        QTest::newRow("fetch of two races, one of them shown")
            << nothing << Operation([](RaceView &v, FixtureDay &d) {
                   storeSnapshot(d, 11);
                   storeSnapshot(d, 12);
                   v.reloadLatest(0);
                   v.reloadLatest(1);
                   v.refreshShownRace();
               })
            << list({"shownRaceRefreshed(0,true)"});
        QTest::newRow("reload the latest odds of the race shown")
            << nothing << Operation([](RaceView &v, FixtureDay &d) {
                   storeSnapshot(d, 11);
                   // Reloads without naming a race, so only the shown race 11 is affected.
                   v.LoadLatest();
               })
            << list({"shownRaceRefreshed(0,false)"});
        QTest::newRow("results reload, nothing for the race shown")
            << nothing << Operation([](RaceView &v, FixtureDay &) { v.reloadResults(); })
            << list({"resultsReloaded(false)"});
        QTest::newRow("results reload, payouts of the race shown arrive")
            << nothing << Operation([](RaceView &v, FixtureDay &d) {
                   // Payouts for 11R, the race shown, make resultsReloaded carry true, unlike the
                   // row above.
                   d.writePayouts({d.payout("44", 11).build()});
                   v.reloadResults();
               })
            << list({"resultsReloaded(true)"});
        QTest::newRow("post time change")
            << nothing << Operation([](RaceView &v, FixtureDay &) { v.applyPostTime(0, "1555"); })
            << list({"postTimeChanged(0)"});
    }

    // 大井 11R (post 15:40) with snapshots 09:00, 09:10, 09:20, 12R (post
    // 16:10) with one at 09:05, and 13R without runner data. The latest is
    // one snapshot before the newest (09:10) and the default time is 09:00.
    void signalsPerOperation()
    {
        QFETCH(Operation, before);
        QFETCH(Operation, operation);
        QFETCH(QStringList, expected);
        QVERIFY(m_dir.isValid());
        // Deletes the directory together with everything a previous row wrote, so rows share no
        // stored files.
        QDir(m_dir.path()).removeRecursively();
        FixtureDay day(m_dir.path(), "20150605");
        QList<QByteArray> races, runners;
        day.addRace(races, runners, "44", 11, "1540", 3);
        day.addRace(races, runners, "44", 12, "1610", 3);
        // 13R gets a race entry but no runners, which the refusal row depends on.
        races << day.race("44", 13, "1640", 3).build();
        day.writeRaceDay(races);
        day.writeRunners("44", runners);
        day.writeOdds("44", 11, "O1", winPlace(day, 11, {"0900", "0910", "0920"}));
        day.writeOdds("44", 12, "O1", winPlace(day, 12, {"0905"}));
        // These settings are written before the view is created.
        TIniGT ini(TIniGT::pathIn(m_dir.path()));
        ini.write(kSelectTimeHowB4newest, 1);
        ini.write(kSelectTimeHour, 9);
        ini.write(kSelectTimeMinute, 0);

        RaceView view(m_dir.path(), m_clock);
        // Every other row starts from a loaded day showing race 0 at item 0, and that loading
        // happens before logging begins.
        const bool loadsTheDay = QByteArray(QTest::currentDataTag()) == "load a day";
        if (!loadsTheDay) {
            QVERIFY(!view.LoadDay(day.dayName()));
            QCOMPARE(view.currentRace(), 0);
            QCOMPARE(view.selectedItem(), 0);
        }
        // Calling an empty std::function would throw bad_function_call, so an empty before is
        // skipped.
        if (before)
            before(view, day);
        // The log is attached only after setup and before, so only the operation's own signals are
        // compared.
        SignalLog log(view);
        operation(view, day);
        QCOMPARE(log.entries(), expected);
    }
};

// Runs the test without a GUI application. The moc include is needed because Q_OBJECT classes are
// declared in this source file.
QTEST_GUILESS_MAIN(TestRaceViewSignals)
#include "tst_raceviewsignals.moc"
