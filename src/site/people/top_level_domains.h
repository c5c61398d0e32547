#pragma once

// The top-level domains of the public suffix list (lower case, international
// ones in their own script), compiled into the program from
// data/top-level-domains.json; the page reads the same file.

#include <set>
#include <string>

namespace quv::site::people {

// Parsed on first use, once per process; safe to call from several threads.
[[nodiscard]] const std::set<std::string, std::less<>>& top_level_domains();

} // namespace quv::site::people
