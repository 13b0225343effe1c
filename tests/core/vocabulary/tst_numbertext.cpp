// The grids' number texts against snprintf itself, on the values where a
// hand-made formatter goes wrong: halfway cases that round to even on the
// binary value, negative zero, values wider than the field, huge values and
// the non-numbers, and formats it must leave to snprintf.

#include "vocabulary/numbertext.h"

#include <QTest>

#include <cmath>
#include <cstdio>
#include <limits>

using namespace quorvex;

class TestNumberText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void doubles_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<double>("value");
        // 0.15, 0.35 and 0.45 are not exact in binary, so the reference rounding follows the
        // stored value, while 0.25, 2.5 and 12.25 are exact halfway cases.
        const double values[] = {0.0,   -0.0,   0.05, 0.15, 0.25, 0.35, 2.5,   12.25,  1.0 / 3,  99.95,
                                 -1.0,  -2.0,   -0.04, 123456.75, 1e20, 1e300, 12.0 / 9.6, 0.45,
                                 std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::denorm_min()};
        // The '0' and '-' flags, a missing width and %e are included, so any format printfText
        // handles itself must agree with snprintf byte for byte.
        for (const char *format : {"%5.1f", "%6.1f", "%8.1f", "%6.0f", "%.1f", "%5.2f", "%05.1f", "%-6.1f", "%e"}) {
            for (double v : values)
                QTest::addRow("%s %.17g", format, v) << QByteArray(format) << v;
        }
    }
    void doubles()
    {
        QFETCH(QByteArray, format);
        QFETCH(double, value);
        // 512 bytes holds 1e300 printed in fixed notation: 301 digits plus ".0".
        char expected[512];
        std::snprintf(expected, sizeof expected, format.constData(), value);
        QCOMPARE(printfText(format.constData(), value), QString::fromLatin1(expected));
    }

    void integers_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<long long>("value");
        // INT_MIN and INT_MAX sit at the edge of int. They are stored as long long and cast back
        // to int for formats without "ll".
        const long long values[] = {0, 7, -7, 42, 123, -123, 99999, std::numeric_limits<int>::min(),
                                    std::numeric_limits<int>::max()};
        for (const char *format : {"%2d", "%3d", "%d", "%02d", "%-3d", "%8lld"}) {
            for (long long v : values)
                QTest::addRow("%s %lld", format, v) << QByteArray(format) << v;
        }
        // "%%" is needed because the row name is itself a printf-style format; 11 digits overflow
        // the width of 8.
        QTest::addRow("%%8lld 11 digits") << QByteArray("%8lld") << 99999999999LL;
        QTest::addRow("%%8lld min") << QByteArray("%8lld") << std::numeric_limits<long long>::min();
    }
    void integers()
    {
        QFETCH(QByteArray, format);
        QFETCH(long long, value);
        char expected[64];
        // The argument type must match the conversion, because passing a long long to %d through
        // varargs is undefined. It also selects which printfText overload is tested.
        if (format.contains("ll")) {
            std::snprintf(expected, sizeof expected, format.constData(), value);
            QCOMPARE(printfText(format.constData(), value), QString::fromLatin1(expected));
        } else {
            std::snprintf(expected, sizeof expected, format.constData(), int(value));
            QCOMPARE(printfText(format.constData(), int(value)), QString::fromLatin1(expected));
        }
    }
};

QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
