#pragma once

// The code-to-field table a caller passes with a request: it names the
// command argument that a validation or conflict code of the site refers to.

#include <span>
#include <string_view>

namespace quv::site::error {

struct CodeField {
    std::string_view code;
    std::string_view field;
};

using FieldTable = std::span<const CodeField>;

} // namespace quv::site::error
