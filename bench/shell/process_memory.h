#pragma once

// What a running process and the processes it started hold, read from /proc:
// the memory figures of smaps_rollup and the CPU time spent, for the window
// memory benchmark.

#include <sys/types.h>

#include <vector>

namespace quv::bench {

struct MemoryFigures {
    double rss_mib { 0 };
    double pss_mib { 0 };
    double anonymous_mib { 0 };
};

// The figures of one process; zeros when it has gone.
MemoryFigures memory_of(pid_t process);

// The process and every process below it (WebKit's web and network
// processes are children of the window's process).
std::vector<pid_t> process_tree(pid_t root);

// The CPU seconds (user and system) the process has used so far.
double cpu_seconds(pid_t process);

} // namespace quv::bench
