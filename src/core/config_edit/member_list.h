#pragma once

// Adding and removing one member of a bracketed member list (a JSON object,
// a TOML inline table) by splicing text. The two operations are built as
// inverses: removing a member that was just appended gives back the exact
// bytes that were there before, whatever the list's layout (one member per
// line with or without trailing commas, or all on one line).

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config_edit/text_layout.h"

namespace quv::core::config_edit {

struct MemberSpan {
    std::size_t key_begin { 0 };
    std::size_t value_end { 0 };
    std::optional<std::size_t> comma; // the comma that follows the member
};

struct MemberList {
    std::size_t open { 0 }; // the opening brace
    std::size_t close { 0 }; // the closing brace
    std::vector<MemberSpan> members;
};

enum class ListSyntax {
    json, // comments "//" and "/* */"; an empty list may open onto new lines
    toml_inline, // comments "#"; the list stays on one line
};

enum class MemberLayout { own_line, one_line };

// Renders the new member (key and value). For `own_line` the member starts
// after `indent` and any line breaks inside it are followed by `indent`.
using RenderMember = std::function<std::string(MemberLayout, std::string_view indent, std::string_view eol)>;

// Appends a member after the last one. `unit` is one level of indentation.
[[nodiscard]] std::vector<Splice> plan_append(std::string_view text, const MemberList& list,
    ListSyntax syntax, std::string_view unit, const RenderMember& render);

// Removes the member at `index` together with its separator.
[[nodiscard]] std::vector<Splice> plan_removal(
    std::string_view text, const MemberList& list, std::size_t index, ListSyntax syntax);

} // namespace quv::core::config_edit
