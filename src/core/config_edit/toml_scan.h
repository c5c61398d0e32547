#pragma once

// Where each statement of a TOML document lies: table headers and key/value
// pairs with their whole lines, and the members of inline tables. Values
// other than inline tables are only measured, never interpreted; toml++
// reads the document's meaning.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config_edit/member_list.h"
#include "util/result/result.h"

namespace quv::core::config_edit {

struct TomlPair;

struct TomlValue {
    std::size_t begin { 0 };
    std::size_t end { 0 };
    bool inline_table { false };
    std::vector<TomlPair> members; // inline tables

    [[nodiscard]] MemberList member_list() const;
};

struct TomlPair {
    std::vector<std::string> key; // dotted parts, decoded
    std::size_t key_begin { 0 };
    std::optional<std::size_t> comma; // inside inline tables
    std::vector<TomlValue> value; // exactly one; a vector keeps the type complete
};

struct TomlStatement {
    enum class Kind { table_header, array_header, pair };
    Kind kind { Kind::pair };
    std::vector<std::string> path; // the header's path or the pair's key
    std::size_t line_begin { 0 }; // the start of its first line
    std::size_t line_end { 0 }; // past the terminator of its last line (or the end of the text)
    std::vector<TomlPair> pair; // one element for pairs
};

// Fails on text it cannot follow (which toml++ refuses as well).
[[nodiscard]] Result<std::vector<TomlStatement>> scan_toml(std::string_view text);

// A key as TOML writes it: bare when it can be, else a quoted string.
[[nodiscard]] std::string toml_key(std::string_view key);
// A TOML basic string holding the text.
[[nodiscard]] std::string toml_string(std::string_view text);

} // namespace quv::core::config_edit
