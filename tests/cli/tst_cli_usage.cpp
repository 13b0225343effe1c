// quorvex-cli's command line: help, usage errors against failed operations,
// the import's summary in a user's words, and the error log as UTF-8.

#include "support/clirun.h"
#include "support/fixtureday.h"
#include "vocabulary/cp932.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvex;
using namespace quorvex::testing;

namespace {

// Converts UTF-8 literals so the Japanese subcommand words and day strings arrive unchanged.
QStringList L(std::initializer_list<const char *> words)
{
    QStringList list;
    for (const char *w : words)
        list << QString::fromUtf8(w);
    return list;
}

} // namespace

class TestCliUsage : public QObject
{
    Q_OBJECT

private:
    // Creates the parent folders first, since the feed files sit two levels below the temporary
    // folder; a failing QVERIFY here returns only from this helper.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private Q_SLOTS:
    // Exit statuses tested: 0 with the text on stdout for help, 2 on stderr for malformed command
    // lines, 1 on stderr for well-formed commands whose operation fails.
    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("onStdout");
        QTest::addColumn<QString>("says");

        const QString commandList = QStringLiteral("コマンド:");
        QTest::newRow("--help") << L({"--help"}) << 0 << true << commandList;
        QTest::newRow("-h") << L({"-h"}) << 0 << true << commandList;
        // Running with no arguments prints the same command list as --help.
        QTest::newRow("no arguments") << QStringList() << 0 << true << commandList;
        QTest::newRow("help import") << L({"help", "import"}) << 0 << true
                                     << QStringLiteral("import [--from");
        QTest::newRow("help show") << L({"help", "show"}) << 0 << true << QStringLiteral("show header");
        QTest::newRow("import --help") << L({"import", "--help"}) << 0 << true
                                       << QStringLiteral("import [--from");
        // An unknown command and help for an unknown command are both usage errors that name the
        // word given.
        QTest::newRow("unknown command") << L({"bogus"}) << 2 << false << QStringLiteral("bogus");
        QTest::newRow("help of an unknown command") << L({"help", "bogus"}) << 2 << false
                                                    << QStringLiteral("bogus");
        QTest::newRow("show alone") << L({"show"}) << 2 << false << QStringLiteral("show header");
        QTest::newRow("unknown option before") << L({"--bogus", "1", "days"}) << 2 << false
                                               << QStringLiteral("--bogus");
        QTest::newRow("unknown option after") << L({"import", "--bogus"}) << 2 << false
                                              << QStringLiteral("--bogus");
        QTest::newRow("missing DAY") << L({"fetch", "odds"}) << 2 << false << QStringLiteral("DAY");
        QTest::newRow("malformed day") << L({"races", "2015-06-05"}) << 2 << false
                                       << QStringLiteral("2015-06-05");
        // An empty option value is a usage error whether the option comes before or after the
        // command.
        QTest::newRow("empty --speed") << L({"collect", "--speed", ""}) << 2 << false << QStringLiteral("--speed");
        QTest::newRow("empty --now") << L({"--now", "", "days"}) << 2 << false << QStringLiteral("--now");
        QTest::newRow("empty --from") << L({"import", "--from", ""}) << 2 << false << QStringLiteral("--from");
        QTest::newRow("empty --from before") << L({"--from", "", "import"}) << 2 << false << QStringLiteral("--from");
        // A feed path that does not exist is a failed operation (1), not a usage error (2).
        QTest::newRow("no feed: a failed operation")
            << L({"import", "--feed", "/nonexistent/feed"}) << 1 << false
            << QStringLiteral("/nonexistent/feed");
        // A base folder that does not exist is no empty data folder
        // (MISSING: a folder inside the test's base folder that is not there).
        const QString noFolder = QStringLiteral("データフォルダがありません: MISSING");
        // MISSING is replaced in usage() by a path inside that row's own temporary folder, and
        // must not be created by any of these commands.
        QTest::newRow("days in no folder") << L({"--home", "MISSING", "days"}) << 1 << false << noFolder;
        QTest::newRow("a race in no folder") << L({"--home", "MISSING", "show", "header", "20150605", "4411"})
                                             << 1 << false << noFolder;
        QTest::newRow("the log of no folder") << L({"--home", "MISSING", "log"}) << 1 << false << noFolder;
        QTest::newRow("fetch in no folder") << L({"--home", "MISSING", "fetch", "changes", "20150605"})
                                            << 1 << false << noFolder;
        // A day not stored in an empty folder.
        QTest::newRow("no day stored") << L({"races", "20150605"}) << 1 << false
                                       << QStringLiteral("20150605 の開催データがありません（保存されている開催日はありません");
        // No error log yet: nothing was logged, which is no failure.
        QTest::newRow("no error log") << L({"log"}) << 0 << true << QStringLiteral("エラーは記録されていません");
        // The collector follows the clock's date (2015-06-05 here).
        QTest::newRow("collect another day") << L({"collect", "20150604"}) << 1 << false
                                             << QStringLiteral("--now 2015-06-04T09:00:00 --speed max collect 20150604");
    }

    // Each row gets a fresh empty base folder, so rows expecting no stored day or no error log see
    // nothing; the final check holds for every row, including those without MISSING.
    void usage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(bool, onStdout);
        QFETCH(QString, says);
        QTemporaryDir home;
        const QString missing = home.filePath(QStringLiteral("missing"));
        // Both the arguments and the expected text are rewritten so they name the same absolute
        // path.
        args.replaceInStrings(QStringLiteral("MISSING"), missing);
        says.replace(QStringLiteral("MISSING"), missing);
        const CliRun run = runCli(home.path(), args);
        QCOMPARE(run.status, status);
        // Help goes to stdout, errors to stderr; a successful run must also leave stderr empty.
        const QString &stream = onStdout ? run.out : run.err;
        QVERIFY2(stream.contains(says), qPrintable(run.out + run.err));
        if (status == 0)
            QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        QVERIFY2(!QFileInfo::exists(missing), "a missing base folder was created");
    }

    // A race delivered as entries and again as its final card counts once;
    // dropped records are counted with their reason; the service's own words
    // stay out of the terminal.
    void importSummary()
    {
        QTemporaryDir home;
        const QString feed = home.filePath(QStringLiteral("Feed"));
        const FixtureDay day(home.path(), "20150605");
        // The entries file delivers race 1 and its runners with kind '1', the cards file delivers
        // them again with '2'; the summary must still count one race and two runners.
        QByteArray entries = day.race("44", 1, "1000", 2, '1').build();
        QByteArray cards = day.race("44", 1, "1000", 2, '2').build();
        for (int h = 1; h <= 2; ++h) {
            entries += day.runner("44", 1, h, 2, '1').build();
            cards += day.runner("44", 1, h, 2, '2').build();
        }
        // A race with 19 runners and a runner numbered 19 are both outside 1 to 18, giving the two
        // dropped records, one under each reason line.
        cards += day.race("44", 2, "1030", 19, '2').build();
        cards += day.runner("44", 2, 19, 19, '2').build();
        cards += day.payout("44", 1).build();
        writeFile(feed + QStringLiteral("/setup/20150604180000-entries.txt"), entries);
        writeFile(feed + QStringLiteral("/setup/20150605073000-cards.txt"), cards);

        // With --from 2015-06-04 and a clock of 2015-06-05 08:00, both files, whose names carry
        // 2015-06-04 18:00 and 2015-06-05 07:30, are read, hence 2/2.
        const CliRun run = runCli(home.path(), L({"import", "--feed"}) + QStringList{feed} + L({"--from", "2015-06-04"}),
                                  QStringLiteral("2015-06-05T08:00:00"));
        QCOMPARE(run.status, 0);
        for (const QString &line : {QStringLiteral("取込が完了しました。"), QStringLiteral("読み込んだファイル: 2/2"),
                                    QStringLiteral("レース: 1"), QStringLiteral("出走馬: 2"),
                                    QStringLiteral("払戻: 1"), QStringLiteral("取り込まなかったレコード: 2"),
                                    QStringLiteral("  頭数が 1〜18 でないレース: 1"),
                                    QStringLiteral("  馬番が 1〜18 でない出走馬: 1")}) {
            // Whole lines are compared, so the two-space indent of the reason lines is part of the
            // expectation.
            QVERIFY2(run.out.split(QLatin1Char('\n')).contains(line), qPrintable(line + QLatin1Char('\n') + run.out));
        }
        // Names of the data service's calls must appear on neither stream.
        for (const QString &internal : {QStringLiteral("NVOpen"), QStringLiteral("NVRead"), QStringLiteral("ReadCount")})
            QVERIFY2(!(run.out + run.err).contains(internal), qPrintable(run.out + run.err));
    }

    void log()
    {
        QTemporaryDir home;
        // The middle line is the temporary folder's path, so plain ASCII text is checked alongside
        // the Japanese lines.
        const QString lines[] = {QStringLiteral("ソフト起動：2015/06/05 08:59:03"), home.path(),
                                 QStringLiteral("【エラー】10:15:42：オッズ取得エラー")};
        QByteArray bytes;
        // The log is stored as CP932 with CRLF line ends; the command is expected to print it as
        // UTF-8 with LF.
        for (const QString &line : lines)
            bytes += toCp932(line) + "\r\n";
        writeFile(home.filePath(QStringLiteral("ErrorLog.txt")), bytes);

        CliRun run = runCli(home.path(), L({"log"}));
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, lines[0] + QLatin1Char('\n') + lines[1] + QLatin1Char('\n') + lines[2] + QLatin1Char('\n'));
        run = runCli(home.path(), L({"log", "--lines", "1"}));
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, lines[2] + QLatin1Char('\n'));
        QCOMPARE(runCli(home.path(), L({"log", "--lines", "x"})).status, 2);
    }

    // A day that is not stored is named with the days that are, wherever a
    // command takes DAY.
    void dayNotStored_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("races") << L({"races", "20150606"});
        QTest::newRow("show header") << L({"show", "header", "20150606", "4411"});
        QTest::newRow("show grid") << L({"show", "grid", "StringGrid6", "20150606", "4411"});
        QTest::newRow("fetch results") << L({"fetch", "results", "20150606"});
        QTest::newRow("collect") << L({"collect", "20150606"});
    }
    void dayNotStored()
    {
        QFETCH(QStringList, args);
        QTemporaryDir home;
        // Two days are stored, and the message must list both, in this order.
        for (const char *d : {"20150605", "20150604"}) {
            const FixtureDay day(home.path(), d);
            QList<QByteArray> races, runners;
            day.addRace(races, runners, "44", 11, "1540", 4);
            day.writeRaceDay(races);
            day.writeRunners("44", runners);
        }
        // fetch and collect are given an existing feed folder with setup inside, so they reach the
        // day check instead of failing on the feed.
        if (args.first() == QLatin1String("fetch") || args.first() == QLatin1String("collect")) {
            QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("feed/setup"))));
            args << QStringLiteral("--feed") << home.filePath(QStringLiteral("feed"));
        }
        // The clock is set to the requested day, so collect does not stop at the other-day check
        // tested in usage_data.
        const CliRun run = runCli(home.path(), args, QStringLiteral("2015-06-06T10:00:00"));
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("20150606 の開催データがありません（保存されている開催日: 20150605 20150604）")),
                 qPrintable(run.err));
        // A day that is not stored must not be reported as unfinished data.
        QVERIFY2(!run.err.contains(QStringLiteral("データ作成が未完了のようです。")), qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(TestCliUsage)
#include "tst_cli_usage.moc"
