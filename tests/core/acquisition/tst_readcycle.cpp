/*
 * Checks classifyRead, which maps a read's result code, together with the count of -403 answers in
 * a row, to a ReadAnswer.
 */
#include "acquisition/readcycle.h"

#include <QTest>

using namespace quorvex;

class TestReadCycle final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void classifyRead_data();
    void classifyRead();
};

void TestReadCycle::classifyRead_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("tooLongInARow");
    QTest::addColumn<ReadAnswer>("answer");
    QTest::newRow("a record") << 962 << 0 << ReadAnswer::Record;
    QTest::newRow("all read") << 0 << 0 << ReadAnswer::End;
    QTest::newRow("next file") << -1 << 0 << ReadAnswer::NextFile;
    // -2 and -3 both mean not ready; -4, just below them, is already a failure.
    QTest::newRow("downloading") << -3 << 0 << ReadAnswer::NotReady;
    QTest::newRow("not ready") << -2 << 0 << ReadAnswer::NotReady;
    // A -403 record is skipped up to the 100th in a row; at the 101st the service is taken as not
    // moving on and the read fails.
    QTest::newRow("a record too long") << -403 << 1 << ReadAnswer::SkippedRecord;
    QTest::newRow("the 100th in a row") << -403 << 100 << ReadAnswer::SkippedRecord;
    QTest::newRow("a service that does not move on") << -403 << 101 << ReadAnswer::Failure;
    QTest::newRow("not open") << -203 << 0 << ReadAnswer::Failure;
    QTest::newRow("below the not-ready codes") << -4 << 0 << ReadAnswer::Failure;
}

void TestReadCycle::classifyRead()
{
    QFETCH(int, code);
    QFETCH(int, tooLongInARow);
    QFETCH(ReadAnswer, answer);
    QCOMPARE(quorvex::classifyRead(code, tooLongInARow), answer);
}

QTEST_GUILESS_MAIN(TestReadCycle)
#include "tst_readcycle.moc"
