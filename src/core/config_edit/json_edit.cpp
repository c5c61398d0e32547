/*
 * Turns adding or removing one JSON member into splices of the document's text. Both entry points
 * resolve the object through `object_for_edit`, hand its member list to the planner, and wrap the
 * planned splices with the document's text, so that text must outlive the result. Appending also
 * measures the document's indentation and supplies a callback that renders the member once the
 * planner has picked a layout.
 */
#include "core/config_edit/json_edit.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace quv::core::config_edit {

namespace {

// One level of the document's indentation, as its root's first member shows
// it; two spaces when the root does not tell.
std::string indentation_unit(const JsonDocument& document)
{
    const auto& root = document.root();
    std::string_view text = document.text();
    if (root.kind == JsonNode::Kind::object && !root.members.empty()) {
        auto key = root.members.front().key_begin;
        auto begin = line_start(text, key);
        auto base = indentation_at(text, root.begin);
        // With the root's line indented by two spaces and the first key by six, the unit is the
        // four in between. A key on the same line as the brace fails the blank test and leads to
        // the default.
        if (only_blanks(text, begin, key) && key - begin > base.size()) {
            auto unit = text.substr(begin + base.size(), key - begin - base.size());
            // `dump` repeats a single fill character, so a unit that mixes tabs and spaces cannot
            // be used.
            if (unit.find_first_not_of(unit.front()) == std::string_view::npos)
                return std::string(unit);
        }
    }
    return "  ";
}

std::string dump(const nlohmann::ordered_json& value, int indent, char indent_char)
{
    // The `replace` handler writes U+FFFD for invalid UTF-8, where the library's default would
    // throw.
    return value.dump(indent, indent_char, false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string render_member(std::string_view key, const nlohmann::ordered_json& value, const std::string& unit,
    MemberLayout layout, std::string_view indent, std::string_view eol)
{
    std::string out = dump(nlohmann::ordered_json(std::string(key)), -1, ' ');
    if (layout == MemberLayout::one_line)
        return out + ": " + dump(value, -1, ' ');
    out += ": ";
    auto pretty = dump(value, static_cast<int>(unit.size()), unit.front());
    // The dump escapes newlines inside strings, so a raw one here is a break between lines and can
    // take the document's line ending and the member's indent.
    for (char c : pretty) {
        if (c == '\n') {
            out += eol;
            out += indent;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

Result<const JsonNode*> object_for_edit(const JsonDocument& document, const std::vector<std::string>& path)
{
    const auto* object = document.object_at(path);
    if (!object)
        return fail(fmt::format("no object at `{}`", fmt::join(path, ".")));
    return object;
}

} // namespace

Result<SplicedText> append_json_member(const JsonDocument& document, const std::vector<std::string>& path,
    std::string_view key, const nlohmann::ordered_json& value)
{
    const auto* object = QUV_TRY(object_for_edit(document, path));
    auto unit = indentation_unit(document);
    auto splices = plan_append(document.text(), object->member_list(), ListSyntax::json, unit,
        [&](MemberLayout layout, std::string_view indent, std::string_view eol) {
            return render_member(key, value, unit, layout, indent, eol);
        });
    return SplicedText(document.text(), std::move(splices));
}

Result<SplicedText> remove_json_member(
    const JsonDocument& document, const std::vector<std::string>& path, std::string_view key)
{
    const auto* object = QUV_TRY(object_for_edit(document, path));
    auto index = object->find_member(key);
    if (!index)
        return fail(fmt::format("no member `{}`", key));
    return SplicedText(
        document.text(), plan_removal(document.text(), object->member_list(), *index, ListSyntax::json));
}

} // namespace quv::core::config_edit
