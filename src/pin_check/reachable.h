#pragma once

// Whether a pinned commit belongs to its repository: reachable from the
// default branch or from one of the newest tags. A commit that lives only in
// a fork is refused; when GitHub cannot tell (offline, rate limits, slow
// answers), nothing is decided and the install goes ahead unverified.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "pin_check/github.h"

namespace quv::pin_check {

enum class Reach {
    Reachable,
    Unreachable,
    Undecided,
};

enum class Contained {
    Yes,
    No,
    Undecided,
};

// Whether `revision` (lower-case) is contained in the branch or tag `base`.
[[nodiscard]] Contained compare(
    Api& api, std::string_view repository, std::string_view base, std::string_view revision);

// The whole check, cache first; `now_ms` is the current time in milliseconds
// since the Unix epoch. Decided outcomes are stored in the cache.
[[nodiscard]] Reach reachable(const std::filesystem::path& support_folder, std::string_view repository,
    std::string_view revision, Api& api, std::uint64_t now_ms);

} // namespace quv::pin_check
