/*
 * Checks ErrorLog, which keeps a text log named ErrorLog.txt in a given folder and takes its times
 * from a Clock, here a FixedClock so that lines can be compared exactly. writeStart trims the
 * existing log to its last 100 lines and then adds a start line with the time and a line with the
 * folder path. writeError appends one line per call, tagged by Kind, with the time and the status
 * text. The file is CP932 with CR LF line ends. When a write fails, a std::runtime_error is thrown
 * and the log stays as it was; safefile's write budget makes writes fail the way a full disk
 * would.
 */
#include "shell/clock.h"
#include "shell/errorlog.h"
#include "shell/safefile.h"
#include "vocabulary/cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvex;

class TestErrorLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startKeepsLastHundredLinesThenAddsTwo()
    {
        QTemporaryDir dir;
        // The fixed time is the one writeStart puts into the start line that is checked below.
        FixedClock clock(QDateTime(QDate(2014, 6, 7), QTime(8, 59, 3)));
        ErrorLog log(dir.path(), clock);
        {
            QFile f(log.path());
            QVERIFY(f.open(QIODevice::WriteOnly));
            for (int i = 1; i <= 150; ++i)
                f.write("line " + QByteArray::number(i) + "\r\n");
        }
        log.writeStart();
        const QStringList lines = log.lines();
        QCOMPARE(lines.size(), 102);
        QCOMPARE(lines.first(), QStringLiteral("line 51"));
        QCOMPARE(lines.at(99), QStringLiteral("line 150"));
        QCOMPARE(lines.at(100), QStringLiteral("ソフト起動：2014/06/07 08:59:03"));
        // The second start line is the log's folder, written with native separators.
        QCOMPARE(lines.at(101), QDir::toNativeSeparators(dir.path()));
    }

    void errorsAreAppendedInCp932WithCrLf()
    {
        QTemporaryDir dir;
        FixedClock clock(QDateTime(QDate(2014, 6, 7), QTime(10, 15, 42)));
        ErrorLog log(dir.path(), clock);
        // writeStart on a log that does not exist leaves two lines, so the three errors bring the
        // count to five lines and five CR LF pairs.
        log.writeStart();
        const QString status = QStringLiteral("通信エラー(-502)");
        log.writeError(ErrorLog::Kind::Error, status);
        log.writeError(ErrorLog::Kind::Error, status); // same second: a second line
        log.writeError(ErrorLog::Kind::StopError, status);

        QFile f(log.path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const QByteArray error = toCp932(QStringLiteral("【エラー】10:15:42：通信エラー(-502)")) + "\r\n";
        const QByteArray stop = toCp932(QStringLiteral("【STOPエラー】10:15:42：通信エラー(-502)")) + "\r\n";
        // Two identical errors in the same second are not merged, and StopError gets its own tag
        // in front of the same time and status.
        QVERIFY(bytes.endsWith(error + error + stop));
        QCOMPARE(log.lines().size(), 5);
        QCOMPARE(bytes.count("\r\n"), 5);
    }

    // An unreadable log is never replaced by one holding only the new entry;
    // a log that cannot be written (a full disk) stays as it was.
    void failuresKeepTheLog()
    {
        QTemporaryDir dir;
        FixedClock clock(QDateTime(QDate(2014, 6, 7), QTime(10, 0)));
        ErrorLog log(dir.path(), clock);
        log.writeStart();
        const QStringList before = log.lines();

        // A budget of 10 bytes makes the safefile layer fail part way through the write. The
        // budget is lifted again before any check that could return early.
        safefile::setWriteBudgetForTesting(10);
        bool failed = false;
        try {
            log.writeError(ErrorLog::Kind::Error, QStringLiteral("x"));
        } catch (const std::runtime_error &e) {
            failed = QString::fromUtf8(e.what()).contains(QStringLiteral("ディスクの空き容量が不足しています"));
        }
        safefile::setWriteBudgetForTesting(-1);
        QVERIFY(failed);
        QCOMPARE(log.lines(), before);
        // Only the log is in the folder, so the failed write left no temporary file beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("ErrorLog.txt")}));

        QTemporaryDir other;
        QVERIFY(QDir(other.path()).mkdir(QStringLiteral("ErrorLog.txt"))); // exists, cannot be read
        ErrorLog unreadable(other.path(), clock);
        // Reading the old log fails on the folder, and writeError throws instead of writing a log
        // that holds only the new entry.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, unreadable.writeError(ErrorLog::Kind::Error, QStringLiteral("x")));
        QVERIFY(QFileInfo(unreadable.path()).isDir());
    }
};

QTEST_GUILESS_MAIN(TestErrorLog)
#include "tst_errorlog.moc"
