// The settings dialog: loading with defaults and bounds, the radio-group
// rule, confirming, and the refusal of a time that is not a number.

#include "fakenvlink.h"
#include "recordingprompter.h"

#include "startup.h"
#include "tfirsttimeform.h"
#include "tmainform.h"

#include "shell/clock.h"
#include "shell/tinigt.h"

#include <QAction>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

using namespace quorvex;
using namespace quorvex::app;
using quorvex::testing::RecordingPrompter;

// Every test builds its own dialog on the settings file of one temporary home. init deletes that
// file, so each test starts from the program's defaults.
class TstFirstTimeForm final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    RecordingPrompter m_prompter;
    // The dialog is handed this action to rebuild the schedule. Its triggered signal is what the
    // tests count as a rebuild.
    QAction m_rebuild{QStringLiteral("ｵｯｽﾞ取得間隔")};

    // All dialogs and all reads in these tests go through this single settings path.
    QString ini() const { return TIniGT::pathIn(m_home.path()); }
    // Fails the whole run with the control's name when no spin box of that name exists, instead of
    // dereferencing null.
    static int value(const QDialog &form, const char *name)
    {
        auto *box = form.findChild<QSpinBox *>(QString::fromLatin1(name));
        if (!box)
            qFatal("no spin box %s", name);
        return box->value();
    }
    // The named spin box must exist among the form's children.
    static void set(QDialog &form, const char *name, int v)
    {
        form.findChild<QSpinBox *>(QString::fromLatin1(name))->setValue(v);
    }
    // The default "absent" tells a key that was never written apart from one that was written
    // empty.
    QString stored(const char *section, const char *key) const
    {
        return TIniGT(ini()).ReadString(QString::fromLatin1(section), QString::fromLatin1(key),
                                        QStringLiteral("absent"));
    }

private Q_SLOTS:
    // Removing the file makes every test see defaults. Clearing the prompter lets a test read only
    // its own prompts.
    void init()
    {
        QFile::remove(ini());
        m_prompter.said.clear();
    }

    // Without a settings file the dialog shows the values the program runs
    // with: first fetch 09:15, every 2 minutes near the post, 09:40 selected.
    void loadsDefaultsWithoutSettingsFile()
    {
        TFirstTimeForm form(ini(), &m_rebuild, m_prompter);
        form.Load();
        const QList<std::pair<const char *, int>> expected{
            {"FirstHourEdit", 9},  {"FirstMinuteEdit", 15}, {"SecondEdit", 10},  {"HassoEdit", 15},
            {"Get2Edit", 2},       {"KekkaEdit", 10},      {"SelectHourEdit", 9}, {"SelectMinuteEdit", 40},
            {"BeforeMinEdit", 30}, {"HowB4newestEdit", 0}};
        for (const auto &[name, v] : expected)
            QCOMPARE(value(form, name), v);
        QVERIFY(form.findChild<QRadioButton *>(QStringLiteral("ByClockRadio"))->isChecked());
        QVERIFY(form.findChild<QGroupBox *>(QStringLiteral("ByClockGroup"))->isEnabled());
        QVERIFY(!form.findChild<QGroupBox *>(QStringLiteral("ByPostGroup"))->isEnabled());
        // Loading alone writes nothing: the settings file appears only through Confirm.
        QVERIFY(!QFile::exists(ini()));
    }

    void confirmWritesEveryKeyAndRebuildsTheSchedule()
    {
        TFirstTimeForm form(ini(), &m_rebuild, m_prompter);
        form.Load();
        set(form, "FirstHourEdit", 9);
        set(form, "FirstMinuteEdit", 5);
        set(form, "SecondEdit", 5);
        set(form, "HassoEdit", 20);
        set(form, "Get2Edit", 3);
        set(form, "KekkaEdit", 15);
        // Clicking the by-post radio moves the rule. Reloading later must show the post group
        // enabled and the clock group disabled.
        form.findChild<QRadioButton *>(QStringLiteral("ByPostRadio"))->click();
        set(form, "BeforeMinEdit", 25);
        set(form, "HowB4newestEdit", 2);
        QSignalSpy rebuilt(&m_rebuild, &QAction::triggered);
        // Confirm must trigger the rebuild action once, accept the dialog and write every key.
        // Hour 9 with minute 5 is stored as the four digits "0905". The interval 5 is written as
        // "05", but Get2 3 stays "3". Hour 9 and minute 40 were never set and keep their defaults,
        // and Default becomes "1" because the by-post radio is chosen.
        form.Confirm();

        QCOMPARE(rebuilt.size(), 1);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(stored("Time", "First"), QStringLiteral("0905"));
        QCOMPARE(stored("Time", "Second"), QStringLiteral("05"));
        QCOMPARE(stored("Time", "AutoRdataGet2hasso"), QStringLiteral("20"));
        QCOMPARE(stored("Time", "AutoRdataGet2"), QStringLiteral("3"));
        QCOMPARE(stored("Time", "AutoRdataGet"), QStringLiteral("15"));
        QCOMPARE(stored("SelectTime", "Default"), QStringLiteral("1"));
        QCOMPARE(stored("SelectTime", "Hour"), QStringLiteral("9"));
        QCOMPARE(stored("SelectTime", "Minute"), QStringLiteral("40"));
        QCOMPARE(stored("SelectTime", "BeforeMin"), QStringLiteral("25"));
        QCOMPARE(stored("SelectTime", "HowB4newest"), QStringLiteral("2"));

        // A fresh dialog shows what was stored, with the radio rule applied.
        TFirstTimeForm again(ini(), &m_rebuild, m_prompter);
        // The fresh dialog reads the values back from the file and applies the radio rule from the
        // stored Default.
        again.Load();
        QCOMPARE(value(again, "FirstHourEdit"), 9);
        QCOMPARE(value(again, "FirstMinuteEdit"), 5);
        QCOMPARE(value(again, "SecondEdit"), 5);
        QVERIFY(!again.findChild<QGroupBox *>(QStringLiteral("ByClockGroup"))->isEnabled());
        QVERIFY(again.findChild<QGroupBox *>(QStringLiteral("ByPostGroup"))->isEnabled());
    }

    void closingWithoutOkWritesNothing()
    {
        TFirstTimeForm form(ini(), &m_rebuild, m_prompter);
        form.Load();
        set(form, "FirstHourEdit", 11);
        // Rejecting the dialog directly leaves no settings file behind.
        form.reject();
        QVERIFY(!QFile::exists(ini()));
    }

    void cancelDiscards()
    {
        TFirstTimeForm form(ini(), &m_rebuild, m_prompter);
        form.Load();
        set(form, "FirstHourEdit", 11);
        QSignalSpy rebuilt(&m_rebuild, &QAction::triggered);
        auto *buttons = form.findChild<QDialogButtonBox *>(QStringLiteral("OKBtn"));
        QVERIFY(buttons);
        // Cancel belongs to the button box named OKBtn. It must reject, write nothing and never
        // trigger the rebuild.
        buttons->button(QDialogButtonBox::Cancel)->click();
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(ini()));
        QCOMPARE(rebuilt.count(), 0);
    }

    void outOfRangeValuesComeToTheBound_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("storedValue");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("written");
        // Each row gives a raw stored value, the value the box shows after Load and the value
        // Confirm writes back. For example, "0630" shows hour 7 and is written "0730", keeping its
        // minute 30. The quoted "\"0930\"" is read as 0930. "x" falls back to the default 30.
        QTest::newRow("hour 8 → 9") << "SelectTime" << "Hour" << "8" << "SelectHourEdit" << 9 << "9";
        QTest::newRow("first 0630 → 7") << "Time" << "First" << "0630" << "FirstHourEdit" << 7 << "0730";
        QTest::newRow("quoted first") << "Time" << "First" << "\"0930\"" << "FirstHourEdit" << 9 << "0930";
        QTest::newRow("interval 75 → 60") << "Time" << "Second" << "75" << "SecondEdit" << 60 << "60";
        QTest::newRow("results 2 → 5") << "Time" << "AutoRdataGet" << "2" << "KekkaEdit" << 5 << "5";
        QTest::newRow("not a number → default") << "SelectTime" << "BeforeMin" << "x" << "BeforeMinEdit" << 30
                                                << "30";
    }

    void outOfRangeValuesComeToTheBound()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, storedValue);
        QFETCH(QString, box);
        QFETCH(int, shown);
        QFETCH(QString, written);
        // The raw string goes into the file before the dialog loads, so Load has to cope with it.
        TIniGT(ini()).WriteString(section, key, storedValue);
        TFirstTimeForm form(ini(), &m_rebuild, m_prompter);
        form.Load();
        QCOMPARE(form.findChild<QSpinBox *>(box)->value(), shown);
        form.Confirm();
        // Confirm writes the bounded value, not the raw one that was stored.
        QCOMPARE(TIniGT(ini()).ReadString(section, key, QString()), written);
    }

    void timeThatIsNotANumberKeepsTheDialogClosed_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("storedValue");
        // The three rows are a non-digit hour, a non-digit minute and a negative interval.
        QTest::newRow("first") << "First" << "ab00";
        QTest::newRow("first minute") << "First" << "09x5";
        QTest::newRow("second") << "Second" << "-5";
    }

    void timeThatIsNotANumberKeepsTheDialogClosed()
    {
        QFETCH(QString, key);
        QFETCH(QString, storedValue);
        TIniGT(ini()).WriteString(QStringLiteral("Time"), key, storedValue);
        // A second temporary home gets a copy of the bad settings file. The program windows are
        // then built on it with a clock fixed at 10:00 and the recording prompter.
        QTemporaryDir home;
        QFile::copy(ini(), TIniGT::pathIn(home.path()));
        FixedClock clock(QDateTime(QDate(2015, 6, 5), QTime(10, 0)));
        AppEnvironment env;
        env.baseFolder = home.path();
        env.clock = &clock;
        env.prompter = &m_prompter;
        ProgramWindows windows(env);
        // The dialog is opened through the main window's settings command, as a user would open
        // it.
        windows.mainForm()->command(QStringLiteral("SettingsItem"))->trigger();
        // There must be exactly one prompt. It is an error that names the offending key as
        // "Time/<key>", and the dialog stays hidden.
        QCOMPARE(m_prompter.said.size(), 1);
        QVERIFY2(m_prompter.said.first().startsWith(QStringLiteral("error:")), qPrintable(m_prompter.said.first()));
        QVERIFY(m_prompter.said.first().contains(QStringLiteral("Time/") + key));
        QVERIFY(!windows.firstTimeForm()->isVisible());
    }
};

QTEST_MAIN(TstFirstTimeForm)
#include "tst_firsttimeform.moc"
