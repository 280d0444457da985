// The benchmarks' report: Google Benchmark's console table, then the ratios that the goals are
// stated in, so that they are read off one run (the same machine, the same moment).
#ifndef VEXA_BENCH_RATIOS_H
#define VEXA_BENCH_RATIOS_H

#include <string>
#include <utility>
#include <vector>

namespace bench {

// A benchmark named subject + REST is compared with the one named anchor + REST.
struct Pairing {
    std::string subject; // name prefix, e.g. "engine "
    std::string anchor;  // e.g. "libxml2 "
    std::string counter; // compare this counter of the two instead of their times ("": the times)
    Pairing(std::string s, std::string a, std::string c = "")
        : subject(std::move(s)), anchor(std::move(a)), counter(std::move(c)) {}
};

// Runs the benchmarks the flags select and prints the console table; then, for every pairing, the
// ratio subject time / anchor time (or subject counter / anchor counter) of each REST both ran; then, for every benchmark name
// ending in a size ("/N") that also ran at a smaller size, the time per element at N over the
// time per element at the smallest size. Times are the medians when the runs are repeated
// (--benchmark_repetitions), the single run's otherwise. Gives main's exit code.
int runWithRatios(int argc, char **argv, const std::vector<Pairing> &pairings);

} // namespace bench

#endif
