#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace quorvex::sim {

// The simulator's only source of chance. The engine is std::mt19937_64, whose
// output is fixed by the standard; the distributions are our own, because the
// standard library's differ between implementations and a seed must give the
// same feed everywhere.
class Rng final
{
public:
    explicit Rng(std::uint64_t seed) : m_engine(seed) {}

    std::uint64_t next() { return m_engine(); }
    // Uniform in [0, 1), 53 random bits.
    double uniform() { return double(m_engine() >> 11) * 0x1.0p-53; }
    // Uniform integer in [low, high] (both inclusive, low <= high).
    int between(int low, int high);
    bool chance(double probability) { return uniform() < probability; }
    // Standard normal (Box-Muller; the second value is discarded to keep the
    // stream simple to reason about).
    double normal();
    // Exponential with the given mean.
    double exponential(double mean);
    // An index drawn with probability proportional to the weights (all >= 0,
    // at least one > 0).
    int weighted(const std::vector<double> &weights);
    // A child generator for an independent sub-stream (a race, a venue), so
    // that adding a draw in one place does not shift every later one.
    Rng fork(std::uint64_t salt) { return Rng(mix(m_engine() ^ mix(salt))); }

    // SplitMix64 finaliser: a well-spread 64-bit hash.
    static std::uint64_t mix(std::uint64_t x);
    // A fixed pseudo-normal value for a key (no state): noise that must stay
    // the same for a combination through the whole day.
    static double normalOf(std::uint64_t key);

private:
    std::mt19937_64 m_engine;
};

} // namespace quorvex::sim
