#pragma once

// Reading members out of a JSON answer whose shape is not trusted: every
// lookup answers none instead of throwing when a member is missing or the
// value is not an object.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "util/json/write.h"

namespace quv::source {

// The value at the path of keys, or null when any step is missing.
[[nodiscard]] const util::json::Ordered* member_at(
    const util::json::Ordered& value, std::initializer_list<std::string_view> keys);

// The text at the path of keys, when it is a text.
[[nodiscard]] std::optional<std::string> text_at(
    const util::json::Ordered& value, std::initializer_list<std::string_view> keys);

// A copy of the value at the path of keys, or JSON null.
[[nodiscard]] util::json::Ordered copy_at(
    const util::json::Ordered& value, std::initializer_list<std::string_view> keys);

} // namespace quv::source
