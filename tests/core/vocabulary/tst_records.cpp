/*
 * Tests the record-level helpers. They cover the CP932 codec in both directions, lenient integer
 * parsing of fixed fields, field slicing with 1-based positions, removal of the line end, and
 * OverwriteAt. The data-driven slots fetch one row and compare a single call. fields() runs a
 * fixed sequence of checks on one sample record.
 */
#include "vocabulary/cp932.h"
#include "vocabulary/record.h"

#include <QTest>

using namespace quorvex;

class TestRecords final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void codecRoundTrip_data();
    void codecRoundTrip();
    void numbers_data();
    void numbers();
    void fields();
    void overwriteAt_data();
    void overwriteAt();
};

void TestRecords::codecRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("circled 1") << QStringLiteral("①") << QByteArray("\x87\x40");
    QTest::newRow("circled 18") << QStringLiteral("⑱") << QByteArray("\x87\x51");
    QTest::newRow("full-width space") << QStringLiteral("　") << QByteArray("\x81\x40");
    QTest::newRow("kanji") << QStringLiteral("大井") << QByteArray("\x91\xE5\x88\xE4");
    QTest::newRow("half-width katakana") << QStringLiteral("ﾌﾞﾘﾝ") << QByteArray("\xCC\xDE\xD8\xDD");
    QTest::newRow("ascii") << QStringLiteral("RA7 01") << QByteArray("RA7 01");
    // The full-width tilde must map to these bytes and back, so the codec follows the mapping that
    // the row name attributes to Windows.
    QTest::newRow("wave dash as Windows writes it") << QStringLiteral("～") << QByteArray("\x81\x60");
    QTest::newRow("minus sign") << QStringLiteral("－") << QByteArray("\x81\x7C");
    // This character has more than one encoding in CP932, and it must encode to this byte pair and
    // decode back from it.
    QTest::newRow("nec/ibm duplicate") << QStringLiteral("∵") << QByteArray("\x81\xE6");
}

void TestRecords::codecRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(toCp932(text), bytes);
    QCOMPARE(fromCp932(bytes), text);
}

void TestRecords::numbers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("digits") << QByteArray("0123") << 123;
    // Blanks, dashes and stars all read as 0 instead of failing.
    QTest::newRow("blank") << QByteArray("   ") << 0;
    QTest::newRow("padded") << QByteArray(" 12 ") << 12;
    QTest::newRow("dashes") << QByteArray("----") << 0;
    QTest::newRow("stars") << QByteArray("****") << 0;
    QTest::newRow("negative") << QByteArray("-5") << -5;
    // Text that is only partly digits gives 0, not the value of its leading digits.
    QTest::newRow("letters") << QByteArray("1A") << 0;
    // A value too large for int gives 0; it is not clamped.
    QTest::newRow("overflow") << QByteArray("99999999999") << 0;
}

void TestRecords::numbers()
{
    QFETCH(QByteArray, text);
    QFETCH(int, value);
    QCOMPARE(toInt(text), value);
}

void TestRecords::fields()
{
    // r is 15 bytes long and field positions start at 1, so "2015" sits at bytes 12 to 15.
    const QByteArray r("RA1202506052015");
    QCOMPARE(field(r, 1, 2), QByteArrayView("RA"));
    QCOMPARE(field(r, 12, 4), QByteArrayView("2015"));
    // A field running past the end is cut to the bytes that are there: 10 bytes from position 14
    // yields "15".
    QCOMPARE(field(r, 14, 10), QByteArrayView("15"));
    QVERIFY(field(r, 16, 2).isEmpty());
    // Position 0 is before the first byte and gives an empty field.
    QVERIFY(field(r, 0, 2).isEmpty());
    QCOMPARE(fieldInt(r, 12, 4), 2015);
    QCOMPARE(withoutLineEnd("AB\r\n"), QByteArrayView("AB"));
}

void TestRecords::overwriteAt_data()
{
    QTest::addColumn<QByteArray>("s");
    QTest::addColumn<QByteArray>("t");
    QTest::addColumn<int>("p");
    QTest::addColumn<QByteArray>("result");
    // p is 1-based: t replaces the bytes from position 3 on, so C and D become x and y.
    QTest::newRow("inside") << QByteArray("ABCDEFG") << QByteArray("xy") << 3 << QByteArray("ABxyEFG");
    QTest::newRow("at start") << QByteArray("ABC") << QByteArray("x") << 1 << QByteArray("xBC");
    // When t runs past the end of s, the result grows to fit it: ABC becomes ABxyz.
    QTest::newRow("past end of s") << QByteArray("ABC") << QByteArray("xyz") << 3 << QByteArray("ABxyz");
    // A position beyond the end appends t right after s, with no padding to reach p.
    QTest::newRow("beyond end") << QByteArray("ABC") << QByteArray("xy") << 9 << QByteArray("ABCxy");
}

void TestRecords::overwriteAt()
{
    QFETCH(QByteArray, s);
    QFETCH(QByteArray, t);
    QFETCH(int, p);
    QFETCH(QByteArray, result);
    QCOMPARE(OverwriteAt(s, t, p), result);
}

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
