#include "raceview/ranklist.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace quorvex;

namespace {

// The ranking forms of the odds model, the series extremes and the
// time-series view: the numbers of a row, then the ranked number.
struct Form
{
    const char *format; // the whole key, as the text rule prints it
    std::vector<std::pair<int, int>> fields; // width, decimals
};

const std::vector<Form> kForms = {
    {"%6.1f%6.1f%2d", {{6, 1}, {6, 1}}},   // win and place ranks
    {"%10.2f%6.1f%2d", {{10, 2}, {6, 1}}}, // horse bet types
    {"%10.2f%2d", {{10, 2}}},              // bracket types, bet-type ranks
    {"%10.4f%2d", {{10, 4}}},              // change ratios
    {"%2d%2d", {{2, 0}}},                  // rank spreads
    {"%10.2f%2d%2d", {{10, 2}, {2, 0}}},   // time-series ranks
};

// The ranking by text keys: each row printed, the texts sorted byte by byte,
// identical texts once, the ranked number read back from the last two bytes.
std::vector<int> textRanking(const Form &form, const std::vector<std::vector<double>> &rows,
                             const std::vector<int> &ids)
{
    std::vector<std::string> keys;
    for (size_t r = 0; r < rows.size(); ++r) {
        char buf[512];
        const std::vector<double> &v = rows[r];
        if (form.fields.size() == 1 && form.fields[0].second == 0)
            std::snprintf(buf, sizeof buf, form.format, int(v[0]), ids[r]);
        else if (form.fields.size() == 1)
            std::snprintf(buf, sizeof buf, form.format, v[0], ids[r]);
        else if (form.fields[1].second == 0)
            std::snprintf(buf, sizeof buf, form.format, v[0], int(v[1]), ids[r]);
        else
            std::snprintf(buf, sizeof buf, form.format, v[0], v[1], ids[r]);
        keys.emplace_back(buf);
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::vector<int> ranked;
    for (const std::string &key : keys)
        ranked.push_back(std::stoi(key.substr(key.size() - 2)));
    return ranked;
}

std::vector<int> numberRanking(const Form &form, const std::vector<std::vector<double>> &rows,
                               const std::vector<int> &ids)
{
    RankList list;
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::vector<double> &v = rows[r];
        const auto [w0, d0] = form.fields[0];
        if (form.fields.size() == 1) {
            list.add({{v[0], w0, d0}}, ids[r]);
        } else {
            const auto [w1, d1] = form.fields[1];
            list.add({{v[0], w0, d0}, {v[1], w1, d1}}, ids[r]);
        }
    }
    list.finish();
    std::vector<int> ranked;
    for (int p = 0; p < list.size(); ++p)
        ranked.push_back(list.idAt(p));
    return ranked;
}

// A value for a field of `decimals` decimals: the values the rankings meet
// (odds in tenths, cancelled -1 and absent -2, zero, quotients of odds) and
// the ones that test the rounding and the widths (exact halves of the last
// decimal and their neighbours, values too wide for the field, -0.0).
double randomValue(QRandomGenerator &random, int decimals, const std::vector<double> &pool)
{
    const double unit = std::pow(10.0, -decimals);
    switch (random.bounded(12)) {
    case 0: return pool[size_t(random.bounded(int(pool.size())))]; // a tie
    case 1: return double(random.bounded(3)) - 2.0;                  // -2, -1, 0
    case 2: return random.bounded(100000) / 10.0;                    // odds in tenths
    case 3: return 75.0 / (random.bounded(1, 1000000) / 10.0) * 100.0 / random.bounded(1, 200);
    case 4: {
        // Exactly half of the last decimal (odd / 2^(decimals+1)), or one of
        // the two texts it lies between.
        const double half = std::ldexp(2.0 * random.bounded(20) + 1.0, -(decimals + 1));
        const double below = std::floor(half / unit);
        switch (random.bounded(3)) {
        case 0: return half;
        case 1: return below * unit;
        default: return (below + 1) * unit;
        }
    }
    case 5: {                                                        // next to a half
        const double half = (random.bounded(200000) + 0.5) * unit;
        return random.bounded(2) ? std::nextafter(half, 0.0) : std::nextafter(half, 1e9);
    }
    case 6: return random.bounded(1000, 100000000) * 10.0 + random.generateDouble(); // too wide
    case 7: return -random.generateDouble() * 50.0;                                  // negative
    case 8: return random.bounded(2) ? -0.0 : -unit / 3;                             // prints "-0.0.."
    case 9: return random.bounded(130) - 10;                                         // small integers
    default: return random.generateDouble() * std::pow(10.0, random.bounded(7));
    }
}

} // namespace

class TestRankList final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameOrderAsTextKeys_data();
    void sameOrderAsTextKeys();
    void halvesRoundToEven();
};

void TestRankList::sameOrderAsTextKeys_data()
{
    QTest::addColumn<int>("form");
    for (size_t f = 0; f < kForms.size(); ++f)
        QTest::newRow(kForms[f].format) << int(f);
}

// Over many random lists of every form, with ties, blanks, cancelled odds,
// halves and values too wide for their field, ranking by numbers gives the
// text keys' ranking exactly.
void TestRankList::sameOrderAsTextKeys()
{
    QFETCH(int, form);
    const Form &f = kForms[size_t(form)];
    QRandomGenerator random(20261213u + quint32(form));
    int lists = 0;
    int wide = 0;
    for (int n = 0; n < 20000; ++n) {
        const int count = random.bounded(1, 19);
        std::vector<double> pool;
        for (int i = 0; i < 3; ++i)
            pool.push_back(randomValue(random, f.fields[0].second, {0.0}));
        std::vector<std::vector<double>> rows;
        std::vector<int> ids;
        bool tooWide = false;
        for (int r = 0; r < count; ++r) {
            std::vector<double> row;
            for (const auto &[width, decimals] : f.fields) {
                double v = randomValue(random, decimals, pool);
                if (decimals == 0)
                    v = double(int(std::clamp(v, -9.0, 999.0))); // an integer field
                char buf[400];
                tooWide = tooWide || std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, v) > width;
                row.push_back(v);
            }
            rows.push_back(row);
            // Some rows rank the same number twice (the horses of one bracket).
            ids.push_back(random.bounded(4) == 0 && !ids.empty() ? ids.back() : random.bounded(1, 19));
            if (ids.size() > 1 && ids.back() == ids[ids.size() - 2] && random.bounded(2))
                rows.back() = rows[rows.size() - 2];
        }
        wide += tooWide ? 1 : 0;
        const std::vector<int> byText = textRanking(f, rows, ids);
        const std::vector<int> byNumber = numberRanking(f, rows, ids);
        if (byText != byNumber) {
            QString rowsText;
            for (size_t r = 0; r < rows.size(); ++r) {
                rowsText += QStringLiteral("[");
                for (double v : rows[r])
                    rowsText += QString::number(v, 'g', 17) + QLatin1Char(' ');
                rowsText += QString::number(ids[r]) + QStringLiteral("] ");
            }
            QString ranks;
            for (int id : byText)
                ranks += QString::number(id) + QLatin1Char(' ');
            ranks += QStringLiteral("/ ");
            for (int id : byNumber)
                ranks += QString::number(id) + QLatin1Char(' ');
            QFAIL(qPrintable(QStringLiteral("list %1 ranks differently: %2: %3").arg(n).arg(rowsText, ranks)));
        }
        ++lists;
    }
    QCOMPARE(lists, 20000);
    QVERIFY(wide > 0); // the texts' own order was needed and used
}

// printf rounds the exact binary value, an exact half to the even digit.
void TestRankList::halvesRoundToEven()
{
    // 0.125 and 0.375 are exact in binary: "0.12" and "0.38".
    RankList list;
    list.add({{0.125, 10, 2}}, 1);
    list.add({{0.12, 10, 2}}, 1);   // prints "0.12" as 0.125 does: one row
    list.add({{0.375, 10, 2}}, 2);
    list.add({{0.38, 10, 2}}, 2);   // "0.38": one row with 0.375
    list.add({{0.105, 10, 2}}, 3);  // just below 0.105 in binary: "0.10"
    list.finish();
    QCOMPARE(list.size(), 3);
    QCOMPARE(list.idAt(0), 3);
    QCOMPARE(list.idAt(1), 1);
    QCOMPARE(list.idAt(2), 2);
}

QTEST_GUILESS_MAIN(TestRankList)
#include "tst_ranklist.moc"
