#pragma once

// The downloaded update cache, the folder `updates` beside the record: at
// most one verified bundle and its description `pending.json` (and, while a
// download runs, its partial file). A download stays there until it is
// installed, also in a later run.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app_update/status.h"
#include "app_update/version.h"
#include "util/json/cursor.h"
#include "util/json/record.h"
#include "util/json/write.h"
#include "util/result/result.h"

namespace quv::app_update {

inline constexpr std::string_view pending_file = "pending.json";
inline constexpr std::size_t notes_limit = 2000;
// Where a download streams to before it is verified and stored; start-up's
// pruning removes one that a quit cut off.
inline constexpr std::string_view download_file = "download.part";

// The largest bundle there is room for: a download stops here, and reading a
// bundle back (to verify it, to install it) refuses a larger one, so a bundle
// that downloads can always be installed.
inline constexpr std::uint64_t bundle_limit = std::uint64_t(256) << 20;
// Shown to the user; says no path or address.
inline constexpr std::string_view bundle_too_large = "The update is too large to install.";

// The description of the bundle in `pending.json`.
struct Cached {
    // Canonical text.
    std::string version;
    std::optional<std::string> notes;
    std::optional<std::string> date;
    // The bundle's file name in the folder.
    std::string file;
    // The update manifest as it was received.
    nlohmann::json raw;

    [[nodiscard]] Release release() const { return { version, notes, date }; }

    static const util::json::Table<Cached> json_table;
};

// "QUV-skills_<version>_<Debian architecture>.tar.gz", the name the release
// archive has.
[[nodiscard]] std::string bundle_file_name(const Version& version);

// The cached download when `pending.json` reads, names a version newer than
// `current` and exactly that version's bundle name, and the bundle is a
// regular file; else none.
[[nodiscard]] std::optional<Cached> read_cache(const std::filesystem::path& updates, const Version& current);

// The bundle file's bytes; `bundle_too_large` when it holds more than
// `bundle_limit`.
[[nodiscard]] Result<std::string> read_bundle(const std::filesystem::path& file);

// Removes the files of the folder, except the kept download's bundle and
// `pending.json`; sub-folders stay, failures are ignored.
void prune_cache(const std::filesystem::path& updates, const Cached* keep);

// Trimmed of white space and cut to the first 2000 characters; empty notes
// are none.
[[nodiscard]] std::optional<std::string> clip_notes(const std::optional<std::string>& notes);

// The manifest's "pub_date" when it is a string.
[[nodiscard]] std::optional<std::string> publication_date(const nlohmann::json& manifest);

} // namespace quv::app_update
