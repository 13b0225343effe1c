/*
 * Drives admitSnapshot through a table of odds lines. Each row fixes the post time, the trifecta
 * switch, whether the file already has lines, the announced times already stored, and the expected
 * outcome with its two minute counts. Each row then checks that stored() agrees with the Created
 * and Stored outcomes. It also checks that skippedBeforeLook returns a value exactly for the
 * outcomes decided without the file's contents.
 */
#include "store/snapshotadmission.h"

#include "support/recordbuilder.h"

#include <QTest>

using namespace quorvex;
using namespace quorvex::testing;

namespace {

// An odds line of race 11 at venue 44 on 5 June 2015, announced at hhmm.
QByteArray oddsLine(const char *kind, const char *hhmm, char dataKind = '1', const char *key = "2015060544070311")
{
    // The announced field is the month-day 0605 followed by hhmm, so "1000" becomes 06051000. Rows
    // that vary the key change only its day or its last two digits.
    return RecordBuilder::odds(kind, dataKind).raceKey(key).announced((QByteArray("0605") + hhmm).constData()).line();
}

} // namespace

// Registers SnapshotOutcome as a meta-type so that QTest::addColumn and QFETCH can carry it as a
// column value.
Q_DECLARE_METATYPE(SnapshotOutcome)

class TestSnapshotAdmission final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void admit_data();
    void admit();
};

// S = 10, T = 15 unless the row says otherwise.
void TestSnapshotAdmission::admit_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("postTime");
    QTest::addColumn<bool>("skipTrifecta");
    QTest::addColumn<bool>("fileHasLines");
    QTest::addColumn<QByteArrayList>("stored");
    QTest::addColumn<SnapshotOutcome>("outcome");
    // d is the expected minutesToPost and f the expected minutesSinceLast. Rows that stop before
    // any timing expect 0 for both.
    QTest::addColumn<int>("d");
    QTest::addColumn<int>("f");

    using O = SnapshotOutcome;
    const QByteArrayList none;
    const QByteArray post = "1100";
    // 1000 is an hour before the 1100 post, so d is 60. With no lines stored there is nothing to
    // measure from, so f stays 0.
    QTest::newRow("no file") << oddsLine("O1", "1000") << post << false << false << none << O::Created << 60 << 0;
    QTest::newRow("lines, none of them counted")
        << oddsLine("O1", "1000") << post << false << true << none << O::Stored << 60 << 0;
    QTest::newRow("same minute as the newest")
        << oddsLine("O1", "1058") << post << false << true << QByteArrayList{"1058"} << O::SkippedSameMinute << 2 << 0;
    // The match is found in an older stored line, not only the newest. f is 1050 minus 1055,
    // giving -5.
    QTest::newRow("same minute as an older line, close to the post")
        << oddsLine("O1", "1050") << post << false << true << QByteArrayList{"1050", "1055"} << O::SkippedSameMinute
        << 10 << -5;
    // 0909 is 9 minutes after 0900, one short of the spacing. d is 111, well above the threshold,
    // so spacing applies and the line is refused.
    QTest::newRow("S - 1 after the last, far from the post")
        << oddsLine("O1", "0909") << post << false << true << QByteArrayList{"0900"} << O::SkippedTooSoon << 111 << 9;
    QTest::newRow("exactly S after the last")
        << oddsLine("O1", "0910") << post << false << true << QByteArrayList{"0900"} << O::Stored << 110 << 10;
    // d equals the threshold of 15 here, which still counts as far from the post. The 5 minutes
    // since 1040 therefore fail the spacing.
    QTest::newRow("exactly T before the post, too soon")
        << oddsLine("O1", "1045") << post << false << true << QByteArrayList{"1040"} << O::SkippedTooSoon << 15 << 5;
    // At d 14, below the threshold, the line is stored even though only 6 minutes have passed.
    QTest::newRow("T - 1 before the post")
        << oddsLine("O1", "1046") << post << false << true << QByteArrayList{"1040"} << O::Stored << 14 << 6;
    QTest::newRow("same minute within T")
        << oddsLine("O1", "1059") << post << false << true << QByteArrayList{"1059"} << O::SkippedSameMinute << 1 << 0;
    // A post time of four spaces yields d 10000, the same as an empty one. The spacing rule then
    // governs alone.
    QTest::newRow("blank post time, too soon")
        << oddsLine("O1", "0955") << QByteArray("    ") << false << true << QByteArrayList{"0950"} << O::SkippedTooSoon
        << 10000 << 5;
    QTest::newRow("no post time, spacing reached")
        << oddsLine("O1", "1000") << QByteArray() << false << true << QByteArrayList{"0950"} << O::Stored << 10000
        << 10;
    QTest::newRow("spaced from the newest line before it")
        << oddsLine("O1", "0915") << post << false << true << QByteArrayList{"0900", "0950"} << O::Stored << 105 << 15;
    // Measured from 0900, the newest line before 0905, f is only 5. The later 0950 line plays no
    // part.
    QTest::newRow("too soon after the newest line before it")
        << oddsLine("O1", "0905") << post << false << true << QByteArrayList{"0900", "0950"} << O::SkippedTooSoon
        << 115 << 5;
    QTest::newRow("earlier than every line, far from the post")
        << oddsLine("O1", "0940") << post << false << true << QByteArrayList{"0950"} << O::SkippedTooSoon << 80 << -10;
    // The line precedes every stored one, so f is -5. Because d 10 is under the threshold, it is
    // stored anyway.
    QTest::newRow("earlier than every line, close to the post")
        << oddsLine("O1", "1050") << post << false << true << QByteArrayList{"1055"} << O::Stored << 10 << -5;
    // Data kind 0 is refused before the file is looked at, even though no file exists.
    QTest::newRow("data kind 0") << oddsLine("O2", "1000", '0') << post << false << false << none
                                 << O::SkippedDataKind << 0 << 0;
    QTest::newRow("data kind 9") << oddsLine("O2", "1000", '9') << post << false << true << QByteArrayList{"0900"}
                                 << O::SkippedDataKind << 0 << 0;
    QTest::newRow("race number 00") << oddsLine("O2", "1000", '1', "2015060544070300") << post << false << false
                                    << none << O::SkippedRaceNumber << 0 << 0;
    // The key's date is 20150606 while the admission day is 20150605.
    QTest::newRow("other day") << oddsLine("O2", "1000", '1', "2015060644070311") << post << false << false << none
                               << O::SkippedOtherDay << 0 << 0;
    QTest::newRow("trifecta skipped") << oddsLine("O6", "1000") << post << true << false << none
                                      << O::SkippedTrifecta << 0 << 0;
    QTest::newRow("trifecta fetched") << oddsLine("O6", "1000") << post << false << false << none << O::Created
                                      << 60 << 0;
    // The trifecta switch affects only O6 lines, so an O4 line under the same switch is created
    // normally.
    QTest::newRow("exacta while trifecta skipped")
        << oddsLine("O4", "1000") << post << true << false << none << O::Created << 60 << 0;
}

void TestSnapshotAdmission::admit()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, postTime);
    QFETCH(bool, skipTrifecta);
    QFETCH(bool, fileHasLines);
    QFETCH(QByteArrayList, stored);
    QFETCH(SnapshotOutcome, outcome);
    QFETCH(int, d);
    QFETCH(int, f);

    // The fields are, in order: day, post time, spacing 10, threshold 15, trifecta switch. The day
    // matches the default key's date.
    const SnapshotAdmission in{"20150605", postTime, 10, 15, skipTrifecta};
    const SnapshotResult result = admitSnapshot(line, in, fileHasLines, stored);
    QCOMPARE(result.outcome, outcome);
    QCOMPARE(result.minutesToPost, d);
    QCOMPARE(result.minutesSinceLast, f);
    QCOMPARE(result.stored(), outcome == SnapshotOutcome::Created || outcome == SnapshotOutcome::Stored);
    // The outcomes that need no look at the file are those decided first.
    const bool early = outcome == SnapshotOutcome::SkippedDataKind || outcome == SnapshotOutcome::SkippedRaceNumber
                       || outcome == SnapshotOutcome::SkippedOtherDay || outcome == SnapshotOutcome::SkippedTrifecta;
    // skippedBeforeLook receives no file state, so it can settle only the four early outcomes. For
    // every other outcome it must return nothing.
    QCOMPARE(skippedBeforeLook(line, in).has_value(), early);
}

QTEST_GUILESS_MAIN(TestSnapshotAdmission)
#include "tst_snapshotadmission.moc"
