// The ratios printed after the benchmarks' console table.
#include "bench_ratios.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include <benchmark/benchmark.h>

namespace bench {

namespace {

// One benchmark's results. median stays -1 unless a "median" aggregate arrives. Once failed is
// set, both timeOf and counterOf answer -1, whatever other runs recorded.
struct Timing {
    std::vector<double> runs; // seconds per iteration
    double median = -1;       // from the aggregate, when repeated
    bool failed = false;
    std::map<std::string, double> counters; // of the median, else of the last run
};

// Records each benchmark's time while the console reporter prints as usual.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Names in the order they were first reported. The std::map would sort them, so the printed
    // ratios follow this list instead and keep run order.
    std::vector<std::string> order;
    std::map<std::string, Timing> timings;

    // Lets the console reporter print its table first, then files every run under "function/args",
    // for example "walk pugixml/10000". Repeated runs of one name, and their aggregates, collect
    // in a single Timing.
    void ReportRuns(const std::vector<Run> &reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run &run : reports) {
            // The name and its arguments, without the suffixes of fixed iterations or manual time.
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            // Checked before operator[] creates the entry, so each name enters order once, however
            // many repetitions report it.
            if (!timings.count(name))
                order.push_back(name);
            Timing &t = timings[name];
            // A later successful run never clears the flag, so one errored repetition disqualifies
            // the whole name.
            if (run.error_occurred) {
                t.failed = true;
                continue;
            }
            // GetAdjustedRealTime is per iteration, in the run's own unit. Dividing by that unit's
            // multiplier gives seconds: 12.5 with kMillisecond (multiplier 1e3) becomes 0.0125.
            double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            // Aggregates other than the median, such as mean and stddev, are ignored.
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") {
                    t.median = seconds;
                    for (const auto &c : run.counters)
                        t.counters[c.first] = c.second.value;
                }
            } else {
                t.runs.push_back(seconds);
                // Once a median has set the counters, later plain runs leave them alone.
                if (t.median < 0)
                    for (const auto &c : run.counters)
                        t.counters[c.first] = c.second.value;
            }
        }
    }
};

// The benchmark's time, or -1 when it failed or did not run.
double timeOf(const std::map<std::string, Timing> &timings, const std::string &name) {
    auto it = timings.find(name);
    if (it == timings.end() || it->second.failed)
        return -1;
    const Timing &t = it->second;
    // The median aggregate wins. Without it, the middle of the sorted runs is used, the upper
    // middle for an even count: {3,1,2,4} sorts to 1,2,3,4, and index 4/2=2 gives 3.
    if (t.median >= 0)
        return t.median;
    if (t.runs.empty())
        return -1;
    // Sorted as a copy, because the map is const and keeps the runs in order of arrival.
    std::vector<double> runs = t.runs;
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// The benchmark's counter, or -1.
double counterOf(const std::map<std::string, Timing> &timings, const std::string &name, const std::string &counter) {
    auto it = timings.find(name);
    if (it == timings.end() || it->second.failed)
        return -1;
    auto c = it->second.counters.find(counter);
    // A missing counter and a failed benchmark both give -1, which callers treat as "skip".
    return c == it->second.counters.end() ? -1 : c->second;
}

// Splits "NAME/SIZE" into NAME and SIZE; false when the name does not end in a size.
bool splitSize(const std::string &name, std::string *base, long *size) {
    // The size follows the last slash: "walk pugixml/10000" gives base "walk pugixml" and size
    // 10000. A name ending in '/' is rejected by the second test.
    size_t slash = name.rfind('/');
    if (slash == std::string::npos || slash + 1 >= name.size())
        return false;
    char *end = nullptr;
    long n = std::strtol(name.c_str() + slash + 1, &end, 10);
    // Rejects anything after the digits ("x/10k") and anything that is not a digit at all ("x/abc"
    // parses as 0). Requiring n > 0 also keeps the division by size further down away from zero.
    if (*end || n <= 0)
        return false;
    *base = name.substr(0, slash);
    *size = n;
    return true;
}

void printRatios(const RatioReporter &r, const std::vector<Pairing> &pairings) {
    bool header = false;
    for (const Pairing &p : pairings) {
        for (const std::string &name : r.order) {
            // The subject is a name prefix. rest is the remainder, usually "/SIZE", which is
            // appended to the anchor to find its counterpart.
            if (name.compare(0, p.subject.size(), p.subject) != 0)
                continue;
            std::string rest = name.substr(p.subject.size());
            double subject = p.counter.empty() ? timeOf(r.timings, name) : counterOf(r.timings, name, p.counter);
            double anchor = p.counter.empty() ? timeOf(r.timings, p.anchor + rest)
                                              : counterOf(r.timings, p.anchor + rest, p.counter);
            // The anchor must be strictly positive, so a missing anchor (-1) or a zero never
            // becomes the divisor. A subject of 0 still prints, as 0.00x.
            if (subject < 0 || anchor <= 0)
                continue;
            // The heading appears only if at least one pairing produced a row.
            if (!header) {
                std::printf("\nRatios (subject time / anchor time, or of the counter named):\n");
                header = true;
            }
            // For example, a subject of 2.4 ms over an anchor of 0.8 ms prints "3.00x  walk
            // pugixml". The counter's name is appended when counters were compared.
            std::printf("  %-60s %8.2fx  %s%s\n", name.c_str(), subject / anchor, p.anchor.c_str(),
                        p.counter.empty() ? "" : (" (" + p.counter + ")").c_str());
        }
    }
    // Growth of the time per element with the size.
    std::map<std::string, std::map<long, double>> bySize;
    // Bases in first-seen order, for the same reason as order: the map would sort them.
    std::vector<std::string> bases;
    for (const std::string &name : r.order) {
        std::string base;
        long size = 0;
        double t = timeOf(r.timings, name);
        if (t < 0 || !splitSize(name, &base, &size))
            continue;
        if (!bySize.count(base))
            bases.push_back(base);
        // Seconds per element, keyed by size so that each base's sizes come out ascending. 0.01 s
        // at size 10000 stores 1e-6.
        bySize[base][size] = t / static_cast<double>(size);
    }
    header = false;
    for (const std::string &base : bases) {
        const std::map<long, double> &sizes = bySize[base];
        // A base needs at least two sizes before there is anything to compare.
        if (sizes.size() < 2)
            continue;
        if (!header) {
            std::printf("\nTime per element at each size / at the smallest size:\n");
            header = true;
        }
        std::printf("  %-60s", base.c_str());
        // The std::map's first entry is the smallest size. If it holds 1e-6 and size 100000 holds
        // 1.2e-6, the line reads "100000: 1.20".
        double smallest = sizes.begin()->second;
        for (auto it = std::next(sizes.begin()); it != sizes.end(); ++it)
            std::printf("  %ld: %.2f", it->first, smallest > 0 ? it->second / smallest : 0.0);
        std::printf("\n");
    }
    std::fflush(stdout);
}

} // namespace

// Initialize removes the --benchmark_ flags from argv. Any argument still left fails with exit
// code 1 before any benchmark runs.
int runWithRatios(int argc, char **argv, const std::vector<Pairing> &pairings) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The reporter doubles as the display reporter and as the store of results; printRatios reads
    // it only after every benchmark has finished.
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter, pairings);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
