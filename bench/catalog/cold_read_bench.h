#pragma once

// The cold-process catalog reads: the child side and the benchmarks that
// start the children.

#include <string_view>

namespace quv::bench {

// A program started with this flag and a task name runs that one read and
// prints its times.
inline constexpr std::string_view cold_child_flag = "--cold-child";

[[nodiscard]] int run_cold_child(std::string_view task);
void register_cold_reads();

} // namespace quv::bench
