#pragma once

// The figures of a benchmark that runs whole programs a few times over:
// each counter is the median of its runs, which one run slowed by a busy
// machine does not move.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace quv::bench {

// The middle value; of an even count, the mean of the two middle ones.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    auto upper = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), upper, values.end());
    if (values.size() % 2 == 1)
        return *upper;
    return (*std::max_element(values.begin(), upper) + *upper) / 2;
}

class Medians {
public:
    void add(const std::string& counter, double value) { m_runs[counter].push_back(value); }

    void report(benchmark::State& state) const
    {
        for (const auto& [counter, values] : m_runs)
            state.counters[counter] = median(values);
    }

private:
    std::map<std::string, std::vector<double>> m_runs;
};

} // namespace quv::bench
