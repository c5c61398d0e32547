#pragma once

// Checks on names that come from GitHub or from catalog records before they
// go into a request path or a recipe.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quv::pin_check {

// "owner/name": at most 200 bytes, two non-empty parts that are not "." or
// "..", made of ASCII letters, digits, ".", "_" and "-".
[[nodiscard]] bool valid_repo(std::string_view text);

// A branch or tag name: 1 to 200 bytes of ASCII letters, digits, "-", ".",
// "/" and "_", without "..", not starting or ending with "/".
[[nodiscard]] bool valid_ref(std::string_view text);

// The body as a JSON value, or none when it is not one JSON document.
[[nodiscard]] std::optional<nlohmann::json> json_value(std::string_view body);

// The folder of a "SKILL.md" inside a repository: "SKILL.md" gives ".", a
// path ending in "/SKILL.md" gives the part before it when that is a safe
// relative path; anything else gives none.
[[nodiscard]] std::optional<std::string> skill_directory(std::string_view path);

} // namespace quv::pin_check
