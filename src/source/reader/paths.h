#pragma once

// The checks every repository, folder, path and revision passes before it
// becomes part of an address.

#include <optional>
#include <string>
#include <string_view>

#include "core/catalog/item.h"
#include "util/result/result.h"

namespace quv::source {

// "owner/name": two non-empty parts of ASCII letters, digits, ".", "_" and
// "-", neither "." nor "..".
[[nodiscard]] bool valid_repo(std::string_view repo);

// At most 1,024 bytes; none of "#", "%", ":", "?", "\", NUL, control
// characters or U+007F to U+009F; "/"-separated segments, none empty, "." or
// "..". The empty path passes. Failure: "Geçersiz kaynak dosya yolu.".
[[nodiscard]] Status valid_path(std::string_view path);

// Whether the path lies in the skill folder; every path lies in an empty one.
[[nodiscard]] bool inside_folder(std::string_view folder, std::string_view path);

// Exactly 40 hexadecimal digits, either case.
[[nodiscard]] bool is_revision(std::string_view text);

// The install recipe's `directory` without leading and trailing "/"; empty
// without one.
[[nodiscard]] std::string skill_root(const core::Item& item);

// The install recipe's `revision` when it is a revision.
[[nodiscard]] std::optional<std::string> pinned_revision(const core::Item& item);

} // namespace quv::source
