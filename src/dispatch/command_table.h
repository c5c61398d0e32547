#pragma once

// The fixed table of every command the page may call: where it runs, how its
// failures are shaped and which argument keys it declares.

#include <span>
#include <string_view>

#include "dispatch/arguments.h"

namespace quv::dispatch {

enum class Execution {
    main_thread,   // answered before the invoke handler returns
    task,          // works in its own task on a worker thread
    blocking,      // its body runs on the blocking pool
};

enum class FailureForm {
    text,          // a JSON string
    site_error,    // a site error object
};

struct CommandSpec {
    std::string_view name;
    Execution execution;
    FailureForm failure;
    std::span<const ArgSpec> args;
};

std::span<const CommandSpec> command_table();

// Byte-for-byte lookup: no case folding, no trimming.
const CommandSpec* find_command(std::string_view name);

} // namespace quv::dispatch
