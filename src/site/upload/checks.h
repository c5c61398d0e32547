#pragma once

// The checks of a paid upload that look at one kind of part each: file
// paths, pictures and the video link. Pure functions, no I/O.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quv::site::upload {

// Trimmed, every leading "./" removed, then every backslash turned into "/".
std::string normalise_path(std::string_view path);

// 1 to 160 bytes of non-empty segments of A-Z, a-z, 0-9, ".", "_" and "-",
// none of them "." or "..", ending in ".", or named like a device of the
// other desktop systems ("con", "nul", "com1", "lpt9", also with an
// extension).
bool path_allowed(std::string_view path);

// The last segment is "SKILL.md" in any letter case.
bool is_skill_md(std::string_view path);

// The picture's media type by its leading bytes: "image/png",
// "image/jpeg" or "image/webp"; none for anything else, whatever type the
// data URL declared.
std::optional<std::string_view> sniff_picture(std::span<const std::uint8_t> bytes);

// The 11-character video id of a YouTube link (on the main host by its "v"
// parameter or a /shorts/ or /embed/ path, or a short link); none for any
// other text.
std::optional<std::string> youtube_video_id(std::string_view link);

} // namespace quv::site::upload
