// What the shipped-path benchmarks share: wall-clock times of a piece of work, their median, and
// the options every one of them takes.
#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace glossmill::bench {

template <class Work>
double Milliseconds(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

inline double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// How a benchmark was asked to run: --probe only tells make bench that this system runs the
// program at all; --check makes one untimed pass with each scan kind, for a run under an emulator,
// whose times would be the emulator's; no option times every round.
enum class Run { Probe, Check, Time };
inline Run RunOf(int argc, char** argv) {
    const std::string option = argc > 1 ? argv[1] : "";
    if (option == "--probe") return Run::Probe;
    return option == "--check" ? Run::Check : Run::Time;
}

}  // namespace glossmill::bench
