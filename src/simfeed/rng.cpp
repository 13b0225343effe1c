/*
 * Builds each distribution from the raw 64-bit engine output: integers in a range by rejection
 * sampling, normals by Box-Muller from two uniforms, exponentials by inverting the distribution,
 * and weighted indices by walking the weights in order. mix and normalOf read no engine state, so
 * normalOf returns the same value for a key however many draws came before.
 */
#include "rng.h"

#include <cmath>
#include <numbers>

namespace quorvex::sim {

int Rng::between(int low, int high)
{
    // The int64 subtraction keeps high - low from overflowing int, so between(INT_MIN, INT_MAX)
    // gets span 2^32.
    const std::uint64_t span = std::uint64_t(std::int64_t(high) - low) + 1;
    // Rejection keeps the result unbiased for every span.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t x = m_engine();
    while (x >= limit)
        x = m_engine();
    return int(std::int64_t(low) + std::int64_t(x % span));
}

double Rng::normal()
{
    double u1 = uniform();
    while (u1 <= 0.0)
        u1 = uniform();
    const double u2 = uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

double Rng::exponential(double mean)
{
    // 1 - uniform() lies in (0, 1], so the log stays finite.
    return -mean * std::log(1.0 - uniform());
}

int Rng::weighted(const std::vector<double> &weights)
{
    double total = 0;
    for (double w : weights)
        total += w;
    double x = uniform() * total;
    for (int i = 0; i < int(weights.size()); ++i) {
        if (x < weights[i])
            return i;
        x -= weights[i];
    }
    // Reached only when rounding leaves x at or past the total; the last positive weight is chosen
    // so a zero-weight entry after it is not picked.
    for (int i = int(weights.size()) - 1; i >= 0; --i)
        if (weights[i] > 0)
            return i;
    return 0;
}

std::uint64_t Rng::mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

double Rng::normalOf(std::uint64_t key)
{
    const std::uint64_t a = mix(key);
    const std::uint64_t b = mix(a ^ 0xD1B54A32D192ED03ull);
    const double u1 = (double(a >> 11) + 0.5) * 0x1.0p-53;
    const double u2 = double(b >> 11) * 0x1.0p-53;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

} // namespace quorvex::sim
