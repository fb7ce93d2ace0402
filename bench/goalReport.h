// Goals of a benchmark program: a measured benchmark against its baseline, both run in the same
// process, printed after the run as "goal: ≤1.3x, reached: 1.1x (...; baseline: what it does)". A
// baseline does the work the measured path must do (the accesses, copies and locks it requires) and
// nothing else; a goal with no limit is a line for reference only (against a bare operation, say),
// printed with its ratio and no verdict. Every benchmark runs several times
// (nine unless the command line says otherwise); the ratio is that of the median times per
// iteration, the ratio of the fastest runs beside it, since other work on the machine only slows runs.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace qxbenchgoal {

struct tGoal {
    const char* what;
    const char* measured;  // benchmark names with their arguments, as in "BM_Chain/512"
    const char* baseline;
    double limit;              // the measured time may be at most this many times the baseline's; 0: reference only
    const char* baselineWhat;  // what the baseline does, in a few words
};

// Shows the aggregates of repeated benchmarks (every run of one that runs once) and keeps the time
// per iteration of every run.
class tGoalReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal: the command line's colour switch reaches only the library's own reporter.
    tGoalReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) {
                if (!run.error_occurred && run.iterations != 0)
                    seconds_[nameOf(run)].push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
                if (run.repetitions <= 1) shown.push_back(run);
            } else {
                shown.push_back(run);
            }
        }
        if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
    }

    // Median and fastest time per iteration of a benchmark; false when it did not run.
    bool times(const std::string& name, double& median, double& fastest) const {
        const auto it = seconds_.find(name);
        if (it == seconds_.end() || it->second.empty()) return false;
        std::vector<double> sorted = it->second;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        median = n % 2 != 0 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
        fastest = sorted.front();
        return true;
    }

private:
    // The function and its arguments, without the run's options (minimum time, manual time, ...).
    static std::string nameOf(const Run& run) {
        return run.run_name.args.empty() ? run.run_name.function_name
                                         : run.run_name.function_name + "/" + run.run_name.args;
    }

    std::map<std::string, std::vector<double>> seconds_;
};

inline const char* scaled(double seconds, char* text, std::size_t size) {
    if (seconds >= 1e-3) std::snprintf(text, size, "%.3g ms", seconds * 1e3);
    else if (seconds >= 1e-6) std::snprintf(text, size, "%.3g us", seconds * 1e6);
    else std::snprintf(text, size, "%.3g ns", seconds * 1e9);
    return text;
}

inline void printGoals(const tGoalReporter& reporter, std::initializer_list<tGoal> goals) {
    for (const tGoal& goal : goals) {
        double measured = 0, measuredFastest = 0, baseline = 0, baselineFastest = 0;
        if (!reporter.times(goal.measured, measured, measuredFastest) ||
            !reporter.times(goal.baseline, baseline, baselineFastest) || baseline <= 0 || baselineFastest <= 0)
            continue;
        char a[32], b[32];
        const double ratio = measured / baseline;
        const char* against = goal.baselineWhat != nullptr ? goal.baselineWhat : goal.baseline;
        if (goal.limit <= 0) {
            std::printf("%s: for reference: %.2fx (fastest runs %.2fx; %s against %s; baseline: %s)\n", goal.what,
                        ratio, measuredFastest / baselineFastest, scaled(measured, a, sizeof a),
                        scaled(baseline, b, sizeof b), against);
            continue;
        }
        std::printf("%s: goal: ≤%gx, reached: %.2fx (fastest runs %.2fx; %s against %s; baseline: %s) %s\n",
                    goal.what, goal.limit, ratio, measuredFastest / baselineFastest, scaled(measured, a, sizeof a),
                    scaled(baseline, b, sizeof b), against, ratio <= goal.limit ? "met" : "NOT MET");
    }
}

// A goal on a benchmark's own time: its median time per iteration at most this many seconds.
struct tTimeGoal {
    const char* what;
    const char* measured;
    double seconds;
};

inline void printTimeGoals(const tGoalReporter& reporter, std::initializer_list<tTimeGoal> goals) {
    for (const tTimeGoal& goal : goals) {
        double measured = 0, fastest = 0;
        if (!reporter.times(goal.measured, measured, fastest)) continue;
        char limit[32], median[32], best[32];
        std::printf("%s: goal: <%s, reached: %s (fastest run %s) %s\n", goal.what,
                    scaled(goal.seconds, limit, sizeof limit), scaled(measured, median, sizeof median),
                    scaled(fastest, best, sizeof best), measured < goal.seconds ? "met" : "NOT MET");
    }
}

// Runs the benchmarks the command line selects and prints the goals.
inline int runWithGoals(int argc, char** argv, std::initializer_list<tGoal> goals,
                        std::initializer_list<tTimeGoal> timeGoals = {}) {
    std::vector<char*> args(argv, argv + argc);
    // Unless the command line says otherwise: the runs of all benchmarks in a random order, so that
    // a measured benchmark and its baseline see the same spells of load from other work.
    static char repetitions[] = "--benchmark_repetitions=9";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    const auto given = [&](const char* flag) {
        return std::any_of(args.begin(), args.end(),
                           [&](const char* arg) { return std::strncmp(arg, flag, std::strlen(flag)) == 0; });
    };
    const auto at = args.begin() + (argc > 0 ? 1 : 0);
    if (!given("--benchmark_enable_random_interleaving")) args.insert(at, interleaving);
    if (!given("--benchmark_repetitions")) args.insert(args.begin() + (argc > 0 ? 1 : 0), repetitions);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    tGoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::fflush(stdout);
    printGoals(reporter, goals);
    printTimeGoals(reporter, timeGoals);
    benchmark::Shutdown();
    return 0;
}

}  // namespace qxbenchgoal
