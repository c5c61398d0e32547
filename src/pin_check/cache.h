#pragma once

// `pin-checks.json` in the application support folder: what GitHub said
// about a pinned commit. A confirmed commit stays confirmed; a refusal is
// trusted for a day. Two checks storing at once may lose one entry, which is
// only asked again later; every write replaces the file atomically.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "util/json/cursor.h"
#include "util/json/record.h"
#include "util/json/write.h"
#include "util/result/result.h"

namespace quv::pin_check {

struct Cached {
    bool reachable { false };
    // Milliseconds since the Unix epoch when the answer was stored.
    std::uint64_t at { 0 };

    friend bool operator==(const Cached&, const Cached&) = default;

    static const util::json::Table<Cached> json_table;
};

// By "owner/name@revision", lower-cased.
using Cache = std::map<std::string, Cached>;

inline constexpr std::size_t cache_capacity = 500;

[[nodiscard]] std::filesystem::path cache_path(const std::filesystem::path& support_folder);

// A missing, unreadable or malformed file reads as an empty cache.
[[nodiscard]] Cache load_cache(const std::filesystem::path& support_folder);

// Reloads the file, sets the entry, drops the oldest entries beyond the
// capacity and writes the file. Failures are left unreported: the outcome of
// the check stands either way.
void store(const std::filesystem::path& support_folder, const std::string& key, Cached cached);

} // namespace quv::pin_check
