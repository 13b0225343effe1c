// Program entry: the command line, the base and feed folders, the clock, the
// presence check of the data service and the manual.

#include "recordingprompter.h"

#include "startup.h"

#include "acquisition/nvlink.h"
#include "shell/clock.h"
#include "shell/tinigt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvex;
using namespace quorvex::app;
using quorvex::testing::RecordingPrompter;

namespace {

// Converts each UTF-8 literal in turn, so a test row can list its arguments as a plain brace list
// of C strings; an empty list gives an empty QStringList.
QStringList L(std::initializer_list<const char *> texts)
{
    QStringList out;
    for (const char *t : texts)
        out << QString::fromUtf8(t);
    return out;
}

} // namespace

class TstStartup final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the arguments after the program name and what parsing should yield. An
    // invalid QDateTime and 0.0 stand for "not given", the same values commandLine gets from
    // value_or when the option is absent, so "given" and "absent" compare alike.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<double>("speed");
        const QDateTime none;
        QTest::newRow("nothing") << QStringList() << true << QString() << none << 0.0;
        QTest::newRow("home and now") << L({"--home", "/x", "--now", "2015-06-05T09:30:00"}) << true
                                      << "/x" << QDateTime(QDate(2015, 6, 5), QTime(9, 30)) << 0.0;
        // --demo with no number after it still parses and takes the default speed of 20.
        QTest::newRow("demo default speed") << L({"--demo"}) << true << QString() << none << 20.0;
        QTest::newRow("auto import") << L({"--auto-import"}) << true << QString() << none << 0.0;
        // The number after --demo is taken as its speed, and parsing then goes on to --home; 60
        // becomes the speed and /y the home.
        QTest::newRow("demo speed then home") << L({"--demo", "60", "--home", "/y"}) << true << "/y"
                                              << none << 60.0;
        // The invalid rows cover a time that does not parse, a speed that is not a number, an
        // option the parser does not know, and --home with no folder after it.
        QTest::newRow("bad now") << L({"--now", "tomorrow"}) << false << QString() << none << 0.0;
        QTest::newRow("bad speed") << L({"--demo", "fast"}) << false << QString() << none << 0.0;
        QTest::newRow("unknown") << L({"--frobnicate"}) << false << QString() << none << 0.0;
        QTest::newRow("home without folder") << L({"--home"}) << false << QString() << none << 0.0;
    }

    // A program name is put in front because parseStartOptions takes the whole argument list,
    // first entry included. For invalid rows only the presence of an error text is checked, not
    // its wording, and the option fields are not looked at.
    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, valid);
        QFETCH(QString, home);
        QFETCH(QDateTime, now);
        QFETCH(double, speed);
        QString error;
        const auto options = parseStartOptions(QStringList({QStringLiteral("quorvex")}) + args, &error);
        QCOMPARE(options.has_value(), valid);
        if (!valid) {
            QVERIFY(!error.isEmpty());
            return;
        }
        QCOMPARE(options->home, home);
        // value_or turns an absent option into the table's "none" value, so one comparison covers
        // both the absent and the given case.
        QCOMPARE(options->now.value_or(QDateTime()), now);
        QCOMPARE(options->demoSpeed.value_or(0.0), speed);
        // The demo collects by itself; --auto-import asks for that alone.
        QCOMPARE(options->autoImport, speed > 0 || args.contains(QStringLiteral("--auto-import")));
    }

    // QUORVEX_HOME is set for the whole process, so it is unset again before the fallback case is
    // checked.
    void baseFolderPrecedence()
    {
        qputenv("QUORVEX_HOME", "/from/env");
        StartOptions options;
        QCOMPARE(resolveBaseFolder(options), QStringLiteral("/from/env"));
        // --home wins over the environment variable, and the trailing slash is dropped:
        // "/from/arg/" resolves to "/from/arg".
        options.home = QStringLiteral("/from/arg/");
        QCOMPARE(resolveBaseFolder(options), QStringLiteral("/from/arg"));
        qunsetenv("QUORVEX_HOME");
        options.home.clear();
        // With neither --home nor the variable set, a fallback folder is still returned. Its value
        // depends on the machine, so only its shape is checked: not empty and absolute.
        QVERIFY(!resolveBaseFolder(options).isEmpty());
        QVERIFY(QDir::isAbsolutePath(resolveBaseFolder(options)));
    }

    // With no settings file the feed folder is <home>/Feed. A relative DataService/Feed value is
    // joined to home, and an absolute one is used as it stands. pathIn gives the settings file
    // inside home that feedFolderOf reads.
    void feedFolderSetting()
    {
        QTemporaryDir home;
        QCOMPARE(feedFolderOf(home.path()), home.path() + QStringLiteral("/Feed"));
        const TIniGT ini(TIniGT::pathIn(home.path()));
        ini.WriteString(QStringLiteral("DataService"), QStringLiteral("Feed"), QStringLiteral("feeds/today"));
        QCOMPARE(feedFolderOf(home.path()), home.path() + QStringLiteral("/feeds/today"));
        ini.WriteString(QStringLiteral("DataService"), QStringLiteral("Feed"), QStringLiteral("/srv/feed"));
        QCOMPARE(feedFolderOf(home.path()), QStringLiteral("/srv/feed"));
    }

    // Two day folders are made under realtime; the demo clock below starts on the later one.
    void clocks()
    {
        QTemporaryDir feed;
        QDir(feed.path()).mkpath(QStringLiteral("realtime/20150604"));
        QDir(feed.path()).mkpath(QStringLiteral("realtime/20150605"));
        StartOptions options;
        options.now = QDateTime(QDate(2015, 6, 5), QTime(10, 0));
        const auto fixed = makeClock(options, feed.path());
        // An explicit now gives a FixedClock that reports exactly that instant.
        QVERIFY(dynamic_cast<FixedClock *>(fixed.get()));
        QCOMPARE(fixed->now(), *options.now);

        // now is cleared so the second call sees only the demo speed.
        options.now.reset();
        options.demoSpeed = 60;
        const auto demo = makeClock(options, feed.path());
        auto *accelerated = dynamic_cast<AcceleratedClock *>(demo.get());
        QVERIFY(accelerated);
        QCOMPARE(accelerated->speed(), 60.0);
        const QDateTime start = demo->now();
        QCOMPARE(start.date(), QDate(2015, 6, 5));
        // Only a five-minute window is checked, 8:50 up to but not including 8:55, not an exact
        // start time.
        QVERIFY(start.time() >= QTime(8, 50) && start.time() < QTime(8, 55));
    }

    // When the feed folder exists, nothing is said and nothing is opened. When it is missing, a
    // beep and the install message are always given. Of the DownloadPage values, only the http
    // address reaches openUrl; a file: URL and a bare command line are not opened.
    void dataServicePresenceCheck_data()
    {
        QTest::addColumn<bool>("feedExists");
        QTest::addColumn<QString>("downloadPage");
        QTest::addColumn<QString>("opened");
        QTest::newRow("feed present") << true << QString() << QString();
        QTest::newRow("missing: no page set") << false << QString() << QString();
        QTest::newRow("missing: page set") << false << "http://provider.example/get" << "http://provider.example/get";
        QTest::newRow("missing: not a web address") << false << "file:///bin/sh" << QString();
        QTest::newRow("missing: a command") << false << "xterm -e sh" << QString();
    }

    // The environment gets a fixed clock, a prompter that records what it is told, and an openUrl
    // hook that collects each URL and reports success. openDataService gives a link only when the
    // feed folder under the base folder exists.
    void dataServicePresenceCheck()
    {
        QFETCH(bool, feedExists);
        QFETCH(QString, downloadPage);
        QFETCH(QString, opened);
        QTemporaryDir home;
        if (feedExists)
            QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Feed")));
        // An empty page in the row means the DownloadPage key is never written at all.
        if (!downloadPage.isEmpty())
            TIniGT(TIniGT::pathIn(home.path()))
                .WriteString(QStringLiteral("DataService"), QStringLiteral("DownloadPage"), downloadPage);
        FixedClock clock(QDateTime(QDate(2015, 6, 5), QTime(10, 0)));
        RecordingPrompter prompter;
        QList<QUrl> urls;
        AppEnvironment env;
        env.baseFolder = home.path();
        env.clock = &clock;
        env.prompter = &prompter;
        env.openUrl = [&](const QUrl &url) {
            urls << url;
            return true;
        };
        const std::unique_ptr<NvLink> service = openDataService(env);
        QCOMPARE(bool(service), feedExists);
        if (feedExists) {
            QVERIFY(prompter.said.isEmpty());
            QVERIFY(urls.isEmpty());
            return;
        }
        // The beep must come before the message, and the message text is compared in full.
        QCOMPARE(prompter.said,
                 QStringList({QStringLiteral("beep"),
                              QStringLiteral("info:地方競馬VANのホームページより【UmaConn】を入手し、"
                                             "インストールしてください。")}));
        // At most one URL is opened, and only for the row that expects it.
        QCOMPARE(urls, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>({QUrl(opened)}));
    }

    // installManual copies the program folder's Quorvex.pdf into home only while home has none.
    // With no source it creates nothing. A later, different source leaves the existing copy alone.
    void manualCopiedWhenMissing()
    {
        QTemporaryDir program;
        QTemporaryDir home;
        // A failed QVERIFY here returns only from the lambda, though the failure is still
        // recorded.
        const auto write = [](const QString &path, const QByteArray &bytes) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        // A file that cannot be opened reads as empty bytes, so comparing against it fails cleanly
        // instead of stopping the test.
        const auto read = [](const QString &path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        installManual(home.path(), program.path());
        QVERIFY(!QFile::exists(home.path() + QStringLiteral("/Quorvex.pdf")));
        write(program.path() + QStringLiteral("/Quorvex.pdf"), "built");
        installManual(home.path(), program.path());
        QCOMPARE(read(home.path() + QStringLiteral("/Quorvex.pdf")), QByteArray("built"));
        // Different contents show the second install did not overwrite: home still holds "built".
        write(program.path() + QStringLiteral("/Quorvex.pdf"), "newer");
        installManual(home.path(), program.path());
        QCOMPARE(read(home.path() + QStringLiteral("/Quorvex.pdf")), QByteArray("built"));
    }
};

// QTEST_MAIN supplies main() together with the application object the test needs.
QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
