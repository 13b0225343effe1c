/*
 * Tests the helpers for times and numeric fields: HHMM arithmetic with MinutesBetween and
 * AddMinutes, fixed-width number texts built from digit fields, race-time text, and stripping of
 * CP932 full-width spaces. MinutesBetween and AddMinutes are also checked as inverses over a sweep
 * of offsets, which ties their conventions together. Every other slot is a row table with one call
 * per row.
 */
#include "vocabulary/cp932.h"
#include "vocabulary/texthelpers.h"

#include <QTest>

#include <functional>

using namespace quorvex;

class TestTextHelpers final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void minutesBetween_data();
    void minutesBetween();
    void addMinutes_data();
    void addMinutes();
    void addMinutesUndoesMinutesBetween();
    void numberTexts_data();
    void numberTexts();
    void raceTimeText_data();
    void raceTimeText();
    void stripWideSpaces_data();
    void stripWideSpaces();
};

void TestTextHelpers::minutesBetween_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<int>("minutes");
    // MinutesBetween(a, b) is a minus b: 10:30 is 630 minutes and 09:45 is 585, so the result is
    // 45.
    QTest::newRow("later") << QByteArray("1030") << QByteArray("0945") << 45;
    QTest::newRow("earlier") << QByteArray("0945") << QByteArray("1030") << -45;
    QTest::newRow("same") << QByteArray("1200") << QByteArray("1200") << 0;
    // An empty or blank time gives the kNoMinutes sentinel instead of a number.
    QTest::newRow("a empty") << QByteArray("") << QByteArray("1030") << kNoMinutes;
    QTest::newRow("b blank") << QByteArray("1030") << QByteArray("    ") << kNoMinutes;
    // Only the first four bytes are read, so 103059 counts as 10:30, which is 30 minutes after
    // 10:00.
    QTest::newRow("hhmmss reads hhmm") << QByteArray("103059") << QByteArray("1000") << 30;
    // A minute part that is not numeric reads as 0, so 10xx counts as 10:00, which is 60 minutes
    // after 09:00.
    QTest::newRow("non-numeric part reads 0") << QByteArray("10xx") << QByteArray("0900") << 60;
}

void TestTextHelpers::minutesBetween()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(int, minutes);
    QCOMPARE(MinutesBetween(a, b), minutes);
}

void TestTextHelpers::addMinutes_data()
{
    QTest::addColumn<QByteArray>("time");
    QTest::addColumn<int>("n");
    QTest::addColumn<QByteArray>("result");
    // 09:50 plus 15 minutes carries into the hour and gives 10:05.
    QTest::newRow("across the hour") << QByteArray("0950") << 15 << QByteArray("1005");
    QTest::newRow("back across the hour") << QByteArray("1000") << -5 << QByteArray("0955");
    // The hour is not wrapped at 24, so 23:50 plus 20 gives "2410".
    QTest::newRow("no wrap at midnight") << QByteArray("2350") << 20 << QByteArray("2410");
    QTest::newRow("zero") << QByteArray("0700") << 0 << QByteArray("0700");
    // Blank or empty input gives an empty result, not "0005".
    QTest::newRow("blank") << QByteArray("   ") << 5 << QByteArray();
    QTest::newRow("empty") << QByteArray() << 5 << QByteArray();
}

void TestTextHelpers::addMinutes()
{
    QFETCH(QByteArray, time);
    QFETCH(int, n);
    QFETCH(QByteArray, result);
    QCOMPARE(AddMinutes(time, n), result);
}

void TestTextHelpers::addMinutesUndoesMinutesBetween()
{
    for (const QByteArray &from : {QByteArray("0900"), QByteArray("1159"), QByteArray("2030")}) {
        // n runs from -180 to 177 in steps of 7, which is 52 offsets. Each start time stays inside
        // the day, so no result needs to wrap.
        for (int n = -180; n <= 180; n += 7) {
            const QByteArray to = AddMinutes(from, n);
            QCOMPARE(to.size(), 4);
            QCOMPARE(MinutesBetween(to, from), n);
        }
    }
}

void TestTextHelpers::numberTexts_data()
{
    using Helper = std::function<QByteArray(QByteArrayView)>;
    QTest::addColumn<Helper>("helper");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("text");
    // NumberText keeps the field's width: leading zeros become spaces, and zero or text that is
    // not a number becomes all blanks.
    const Helper number = [](QByteArrayView s) { return NumberText(s); };
    // TenthsIntText divides by ten and truncates, and its result is one byte narrower than the
    // field: "0543" gives 54, shown as " 54".
    const Helper tenthsInt = [](QByteArrayView s) { return TenthsIntText(s); };
    // TenthsText shows the value divided by ten with one decimal, one byte wider than the field:
    // "0543" gives " 54.3".
    const Helper tenths = [](QByteArrayView s) { return TenthsText(s); };
    const auto row = [](const char *name, const Helper &h, const char *field, const char *text) {
        QTest::newRow(name) << h << QByteArray(field) << QByteArray(text);
    };
    row("number leading zero", number, "05", " 5");
    row("number 07", number, "07", " 7");
    row("number full", number, "12", "12");
    row("number zero", number, "00", "  ");
    row("number blank", number, "  ", "  ");
    row("number not a number", number, "-*", "  ");
    row("number negative", number, "-3", "-3");
    row("number wide field", number, "0480", " 480");
    row("tenths int", tenthsInt, "0543", " 54");
    row("tenths int truncates", tenthsInt, "549", "54");
    row("tenths int zero", tenthsInt, "000", "  ");
    // A result of 0 still prints as " 0", because only a field that is all zeros becomes blank.
    row("tenths int below ten", tenthsInt, "005", " 0");
    row("tenths int empty", tenthsInt, "", "");
    row("tenths", tenths, "540", "54.0");
    row("tenths wider", tenths, "0543", " 54.3");
    row("tenths max", tenths, "999", "99.9");
    row("tenths below one", tenths, "005", " 0.5");
    // A zero value gives three blanks, the field's own width, not the four of a formatted result.
    row("tenths zero is L blanks", tenths, "000", "   ");
    row("tenths blank", tenths, "   ", "   ");
    row("tenths negative", tenths, "-12", "-1.2");
}

void TestTextHelpers::numberTexts()
{
    using Helper = std::function<QByteArray(QByteArrayView)>;
    QFETCH(Helper, helper);
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, text);
    QCOMPARE(helper(field), text);
}

void TestTextHelpers::raceTimeText_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("text");
    // The four digits are minutes, seconds and tenths, so "2005" becomes "2.00.5"; the result is
    // always six bytes.
    QTest::newRow("with minutes") << QByteArray("2005") << QByteArray("2.00.5");
    QTest::newRow("with minutes 2") << QByteArray("1234") << QByteArray("1.23.4");
    // A blank or zero minute digit becomes two spaces, keeping the seconds in the same columns.
    QTest::newRow("blank minutes") << QByteArray(" 591") << QByteArray("  59.1");
    QTest::newRow("zero minutes") << QByteArray("0591") << QByteArray("  59.1");
    // An all-zero time gives six spaces.
    QTest::newRow("no time") << QByteArray("0000") << QByteArray("      ");
}

void TestTextHelpers::raceTimeText()
{
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, text);
    QCOMPARE(RaceTimeText(field), text);
}

void TestTextHelpers::stripWideSpaces_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("stripped");
    const auto s = [](const QString &t) { return toCp932(t); };
    // Full-width spaces are removed anywhere in the text, not only at the ends.
    QTest::newRow("padded name") << s(QStringLiteral("ハルウララ　　　")) << s(QStringLiteral("ハルウララ"));
    QTest::newRow("inside and around") << s(QStringLiteral("　大井　記念　")) << s(QStringLiteral("大井記念"));
    QTest::newRow("only spaces") << s(QStringLiteral("　　　")) << QByteArray();
    // Half-width spaces are kept and only the two-byte space is removed.
    QTest::newRow("half-width blanks stay") << s(QStringLiteral("ab c　")) << QByteArray("ab c");
    // 0x8A 0x81 is one character; the "@" after it is not part of a space.
    QTest::newRow("trail byte 0x81 then @") << QByteArray("\x8A\x81@\x81\x40") << QByteArray("\x8A\x81@");
    // Half-width katakana are single bytes, so the scan must not pair one with the byte after it;
    // the trailing full-width space is still found.
    QTest::newRow("half-width katakana") << s(QStringLiteral("ﾌﾞﾘﾝ　")) << s(QStringLiteral("ﾌﾞﾘﾝ"));
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestTextHelpers::stripWideSpaces()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, stripped);
    QCOMPARE(StripWideSpaces(text), stripped);
}

QTEST_GUILESS_MAIN(TestTextHelpers)
#include "tst_texthelpers.moc"
