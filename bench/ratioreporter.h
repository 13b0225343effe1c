#pragma once

// The benchmarks compare a heavy path with a baseline measured in the same run:
// this reporter prints the usual console table and keeps the real time per
// iteration of every run, by name, so that main() can print the ratios.

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorvex::bench {

class RatioReporter final : public benchmark::ConsoleReporter
{
public:
    // Without colours: the ratio lines printed after the table start clean.
    RatioReporter() : benchmark::ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }

    // Real time per iteration of the named run; nothing when it did not run.
    std::optional<double> time(const std::string &name) const
    {
        const auto it = m_times.find(name);
        if (it == m_times.end())
            return std::nullopt;
        return it->second;
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace quorvex::bench
