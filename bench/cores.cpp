#include "bench/cores.h"

#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace Cores {
namespace {

std::vector<int> AllowedCores(const cpu_set_t& set) {
    std::vector<int> cores;
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (CPU_ISSET(core, &set)) cores.push_back(core);
    }
    return cores;
}

std::string Named(const std::vector<int>& cores) {
    std::string names;
    for (size_t i = 0; i < cores.size(); ++i) {
        if (i > 0) names += i + 1 == cores.size() ? " and " : ", ";
        names += std::to_string(cores[i]);
    }
    return names;
}

cpu_set_t CurrentCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) throw std::runtime_error("sched_getaffinity failed");
    return set;
}

void HoldTo(const std::vector<int>& cores) {
    cpu_set_t held;
    CPU_ZERO(&held);
    for (int core : cores) CPU_SET(core, &held);
    if (sched_setaffinity(0, sizeof held, &held) != 0) throw std::runtime_error("sched_setaffinity failed");
}

}  // namespace

std::string PinToTwo() {
    const std::vector<int> allowed = AllowedCores(CurrentCores());
    if (allowed.size() <= 2) {
        return "Measured on the " + std::to_string(allowed.size()) + " core(s) it was given: " + Named(allowed) + ".";
    }
    // The first two it may use: 0 and 1 on a whole machine, the first two
    // it was given under taskset.
    const std::vector<int> chosen{allowed[0], allowed[1]};
    HoldTo(chosen);
    return "Pinned to cores " + Named(chosen) + " of the " + std::to_string(allowed.size()) +
           " it may use (sched_setaffinity); every program it runs is held there too.";
}

OneCoreHeld::OneCoreHeld() : Before(CurrentCores()) { HoldTo({AllowedCores(Before).front()}); }

// Every figure after it would be taken on one core: the benchmark ends
// rather than print them.
OneCoreHeld::~OneCoreHeld() {
    if (sched_setaffinity(0, sizeof Before, &Before) == 0) return;
    std::fprintf(stderr, "benchmark failed: its cores could not be given back (sched_setaffinity)\n");
    std::exit(2);
}

}  // namespace Cores
