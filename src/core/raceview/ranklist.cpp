#include "raceview/ranklist.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quorvex {

namespace {

constexpr double kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
constexpr int kMaxDecimals = 6;
// Scaled values stay below this, where doubles hold every integer and the
// product's rounding error below is exact.
constexpr double kMaxScaled = 4503599627370496.0; // 2^52

int digitCount(std::uint64_t n)
{
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

// |value| × 10^decimals rounded to an integer the way printf rounds the exact
// binary value: to nearest, half to even. False when it is out of range.
bool scaled(double magnitude, int decimals, std::uint64_t &out)
{
    const double s = kPowersOfTen[decimals];
    const double p = magnitude * s;
    if (!(p < kMaxScaled))
        return false;
    const double error = std::fma(magnitude, s, -p); // magnitude × s == p + error exactly
    const double whole = std::floor(p);
    const double fraction = p - whole;               // exact below 2^52
    std::uint64_t n = std::uint64_t(whole);
    // fraction is a multiple of p's unit in the last place and |error| is at
    // most half of it, so only an exact half needs the error to decide.
    if (fraction > 0.5 || (fraction == 0.5 && (error > 0 || (error == 0 && (n & 1)))))
        ++n;
    out = n;
    return true;
}

} // namespace

void RankList::add(std::initializer_list<RankField> fields, int id)
{
    Row row;
    row.id = id;
    if (fields.size() + 1 > size_t(kMaxFields)) {
        // More numbers than a row holds: never asked for by the rankings.
        m_byText = true;
        row.text = text(fields, id);
        m_rows.push_back(std::move(row));
        return;
    }
    for (const RankField &f : fields)
        row.fields[row.count++] = f;
    row.fields[row.count++] = {double(id), 2, 0};
    for (int i = 0; i < row.count; ++i) {
        const RankField &f = row.fields[i];
        std::uint64_t n = 0;
        if (f.decimals < 0 || f.decimals > kMaxDecimals || !std::isfinite(f.value)
            || !scaled(std::fabs(f.value), f.decimals, n)) {
            m_byText = true;
            continue;
        }
        Key &key = row.keys[i];
        const bool negative = std::signbit(f.value);
        const std::uint64_t unit = std::uint64_t(kPowersOfTen[f.decimals]);
        key.length = (negative ? 1 : 0) + digitCount(n / unit) + (f.decimals > 0 ? 1 + f.decimals : 0);
        key.positive = !negative;
        key.magnitude = n;
        if (key.length > f.width)
            m_byText = true; // it pushes the fields after it out of place
    }
    m_rows.push_back(std::move(row));
}

std::string RankList::text(std::initializer_list<RankField> fields, int id)
{
    std::string out;
    char buf[400];
    for (const RankField &f : fields) {
        std::snprintf(buf, sizeof buf, "%*.*f", f.width, f.decimals, f.value);
        out += buf;
    }
    std::snprintf(buf, sizeof buf, "%2d", id);
    return out + buf;
}

void RankList::finish()
{
    if (m_byText) {
        for (Row &row : m_rows) {
            if (!row.text.empty())
                continue;
            row.text.clear();
            char buf[400];
            for (int i = 0; i < row.count; ++i) {
                const RankField &f = row.fields[i];
                std::snprintf(buf, sizeof buf, "%*.*f", f.width, f.decimals, f.value);
                row.text += buf;
            }
        }
        std::sort(m_rows.begin(), m_rows.end(), [](const Row &a, const Row &b) { return a.text < b.text; });
        m_rows.erase(std::unique(m_rows.begin(), m_rows.end(),
                                 [](const Row &a, const Row &b) { return a.text == b.text; }),
                     m_rows.end());
        return;
    }
    const auto order = [](const Row &a, const Row &b) {
        return std::lexicographical_compare(a.keys, a.keys + a.count, b.keys, b.keys + b.count);
    };
    const auto same = [](const Row &a, const Row &b) {
        return std::equal(a.keys, a.keys + a.count, b.keys, b.keys + b.count);
    };
    std::sort(m_rows.begin(), m_rows.end(), order);
    m_rows.erase(std::unique(m_rows.begin(), m_rows.end(), same), m_rows.end());
}

} // namespace quorvex
