#pragma once

// The update history kept in `app-update.json`: the automatic-update switch,
// the last successful check, the version that last ran and the install
// attempts.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "util/json/cursor.h"
#include "util/json/record.h"
#include "util/json/write.h"
#include "util/result/result.h"

namespace quv::app_update {

inline constexpr std::size_t max_attempts = 20;

// One started install.
struct Attempt {
    std::string version;
    // The version that was running when the install started.
    std::string from;
    // Milliseconds since the Unix epoch.
    std::uint64_t at { 0 };
    std::optional<std::string> notes;

    friend bool operator==(const Attempt&, const Attempt&) = default;

    static const util::json::Table<Attempt> json_table;
};

struct Record {
    bool auto_update { true };
    std::optional<std::uint64_t> last_checked;
    std::optional<std::string> last_run_version;
    // Oldest first, at most `max_attempts`.
    std::vector<Attempt> attempts;

    friend bool operator==(const Record&, const Record&) = default;

    static const util::json::Table<Record> json_table;
};

// The record in the file; the default record when the file is missing,
// unreadable or not a record (a wrong type anywhere spoils the whole file).
[[nodiscard]] Record read_record(const std::filesystem::path& path);

// Two-space indented, without a final line break; written atomically, so a
// crash leaves the old record or the new one, never a cut one.
[[nodiscard]] quv::Status write_record(const std::filesystem::path& path, const Record& record);

} // namespace quv::app_update
