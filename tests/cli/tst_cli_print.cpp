/*
 * Runs `print DAY RACE [--time HH:MM] --pdf FILE` over a stored race that init() writes fresh for
 * each slot. A good run prints nothing on stdout and leaves a PDF in which racePdfProblem finds
 * nothing. Every failure exits with status 1 and names its reason on stderr, whether it is a
 * missing day or race, a missing snapshot, an unwritable PDF or a race with no odds file. None of
 * them leaves card.pdf behind.
 */
#include "support/clirun.h"
#include "support/pdfcheck.h"
#include "support/printfixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvex::testing;

class TestCliPrint final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every slot, so a PDF written or an odds file removed by one slot never reaches
    // the next.
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        FixtureDay day(m_home->path(), "20150605");
        writePrintRace(day);
    }

    void writesThePage()
    {
        const QString pdf = m_home->filePath(QStringLiteral("card.pdf"));
        const CliRun run = runCli(m_home->path(), {QStringLiteral("print"), QStringLiteral("20150605"),
                                                   QStringLiteral("4407"), QStringLiteral("--time"),
                                                   QStringLiteral("15:30"), QStringLiteral("--pdf"), pdf});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QString());
        // An empty string means the checker found no problem in the page.
        QCOMPARE(racePdfProblem(pdf), QString());
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        const QString pdf = QStringLiteral("card.pdf");
        QTest::newRow("no race day") << QStringList{QStringLiteral("20150606"), QStringLiteral("4407"),
                                                    QStringLiteral("--pdf"), pdf}
                                     << QStringLiteral("20150606 の開催データがありません（保存されている開催日: 20150605）");
        QTest::newRow("no such race") << QStringList{QStringLiteral("20150605"), QStringLiteral("4408"),
                                                     QStringLiteral("--pdf"), pdf}
                                      << QStringLiteral("レースが見つかりません: 4408");
        QTest::newRow("no snapshot at that time")
            << QStringList{QStringLiteral("20150605"), QStringLiteral("4407"), QStringLiteral("--pdf"), pdf,
                           QStringLiteral("--time"), QStringLiteral("16:00")}
            << QStringLiteral("その時刻のオッズはありません: 16:00");
        // Even a missing --pdf exits with status 1 here.
        QTest::newRow("no PDF named") << QStringList{QStringLiteral("20150605"), QStringLiteral("4407")}
                                      << QStringLiteral("--pdf FILE を指定してください");
        // The folder does not exist, so the file cannot be created; only this part of the message
        // is matched.
        QTest::newRow("unwritable PDF")
            << QStringList{QStringLiteral("20150605"), QStringLiteral("4407"), QStringLiteral("--pdf"),
                           QStringLiteral("missing-folder/card.pdf")}
            << QStringLiteral("PDFファイル");
    }

    void failures()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        // Relative .pdf arguments are moved into the temporary home, so the existence check below
        // looks at the same file the command was given.
        for (QString &a : args)
            if (a.endsWith(QLatin1String(".pdf")))
                a = m_home->filePath(a);
        const CliRun run = runCli(m_home->path(), QStringList{QStringLiteral("print")} + args);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(!QFile::exists(m_home->filePath(QStringLiteral("card.pdf"))));
    }

    void raceWithoutOdds()
    {
        FixtureDay day(m_home->path(), "20150605");
        // Only 7R's win/place file is removed. No --time is given, so the default time is used.
        QFile::remove(day.oddsPath("44", 7, "O1"));
        const QString pdf = m_home->filePath(QStringLiteral("card.pdf"));
        const CliRun run = runCli(m_home->path(), {QStringLiteral("print"), QStringLiteral("20150605"),
                                                   QStringLiteral("4407"), QStringLiteral("--pdf"), pdf});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("オッズがありません。")), qPrintable(run.err));
        QVERIFY(!QFile::exists(pdf));
    }

private:
    // Held by pointer so init() can replace it; assigning a new one deletes the previous
    // directory.
    std::unique_ptr<QTemporaryDir> m_home;
};

QTEST_GUILESS_MAIN(TestCliPrint)
#include "tst_cli_print.moc"
