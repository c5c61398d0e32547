/*
 * Plans which byte ranges to replace when a member joins or leaves a braced list; the text itself
 * is not changed here. When the list has members, the planners ask whether the member concerned
 * has its line to itself, a trailing comment aside: if so a whole line is inserted or removed,
 * otherwise the edit stays within the line. Appending repeats the trailing-comma style of the last
 * member, and removal reads the commas to know which one to take back. Offsets refer to the
 * unedited text, and the splices may come out of text order.
 */
#include "core/config_edit/member_list.h"

namespace quv::core::config_edit {

namespace {

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The comma counts as part of the member, so a comment written after it is still recognised as
// being on the member's line.
std::size_t member_end(const MemberSpan& member)
{
    return member.comma ? *member.comma + 1 : member.value_end;
}

std::size_t skip_blanks(std::string_view text, std::size_t at)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    return at;
}

// The offset past the line break that ends the member's last line, when
// only blanks and a comment follow the member there.
std::optional<std::size_t> end_of_own_line(std::string_view text, const MemberSpan& member, ListSyntax syntax)
{
    auto at = skip_blanks(text, member_end(member));
    auto rest = text.substr(at);
    bool line_comment = syntax == ListSyntax::json ? rest.starts_with("//") : rest.starts_with("#");
    if (line_comment) {
        // A line comment that runs to the end of the text has no line break after it, so there is
        // no next line to insert at.
        at = text.find('\n', at);
        return at == std::string_view::npos ? std::nullopt : std::optional(at + 1);
    }
    if (syntax == ListSyntax::json && rest.starts_with("/*")) {
        auto close = text.find("*/", at + 2);
        // An unclosed block comment, or one that runs onto another line, means the member's line
        // cannot be handled as a unit.
        if (close == std::string_view::npos
            || text.substr(at, close - at).find('\n') != std::string_view::npos)
            return std::nullopt;
        at = skip_blanks(text, close + 2);
    }
    if (at < text.size() && text[at] == '\n')
        return at + 1;
    if (at + 1 < text.size() && text[at] == '\r' && text[at + 1] == '\n')
        return at + 2;
    return std::nullopt;
}

bool starts_own_line(std::string_view text, const MemberSpan& member)
{
    return only_blanks(text, line_start(text, member.key_begin), member.key_begin);
}

std::optional<std::size_t> own_line_end(std::string_view text, const MemberSpan& member, ListSyntax syntax)
{
    if (!starts_own_line(text, member))
        return std::nullopt;
    return end_of_own_line(text, member, syntax);
}

bool only_space(std::string_view text)
{
    for (char c : text) {
        if (!is_space(c))
            return false;
    }
    return true;
}

std::string_view terminator_before(std::string_view text, std::size_t line_begin)
{
    // Reads the ending of the line just above, so an inserted line matches its neighbour even
    // where the text mixes endings.
    if (line_begin >= 2 && text[line_begin - 2] == '\r')
        return "\r\n";
    return "\n";
}

std::vector<Splice> plan_append_to_empty(std::string_view text, const MemberList& list, ListSyntax syntax,
    std::string_view unit, const RenderMember& render)
{
    auto inner = text.substr(list.open + 1, list.close - list.open - 1);
    auto eol = line_ending_of(text);
    // Blank braces on one line are refilled completely. In JSON with a two-space unit, `{}` at the
    // margin becomes an opening brace, a line indented by two, and a closing brace back at the
    // margin.
    if (only_space(inner) && inner.find('\n') == std::string_view::npos) {
        if (syntax == ListSyntax::toml_inline)
            return { { list.open + 1, list.close, " " + render(MemberLayout::one_line, {}, eol) + " " } };
        std::string base(indentation_at(text, list.open));
        std::string indent = base + std::string(unit);
        return { { list.open + 1, list.close,
            std::string(eol) + indent + render(MemberLayout::own_line, indent, eol) + std::string(eol)
                + base } };
    }
    auto close_line = line_start(text, list.close);
    // Reached when the braces hold a comment or a line break. If the closing brace starts its own
    // line, the member becomes a new line above it and what is already inside stays in place.
    if (close_line > list.open && only_blanks(text, close_line, list.close)) {
        std::string indent
            = std::string(text.substr(close_line, list.close - close_line)) + std::string(unit);
        auto line_break = terminator_before(text, close_line);
        return { { close_line, close_line,
            indent + render(MemberLayout::own_line, indent, line_break) + std::string(line_break) } };
    }
    auto after = end_of_previous_content(text, list.close, list.open + 1);
    return { { after, after, " " + render(MemberLayout::one_line, {}, eol) } };
}

} // namespace

std::vector<Splice> plan_append(std::string_view text, const MemberList& list, ListSyntax syntax,
    std::string_view unit, const RenderMember& render)
{
    if (list.members.empty())
        return plan_append_to_empty(text, list, syntax, unit, render);
    const auto& last = list.members.back();
    if (auto next_line = own_line_end(text, last, syntax)) {
        std::string indent(indentation_at(text, last.key_begin));
        auto line_break = terminator_before(text, *next_line);
        std::string line = indent + render(MemberLayout::own_line, indent, line_break);
        if (last.comma)
            line += ",";
        line += line_break;
        std::vector<Splice> splices { { *next_line, *next_line, std::move(line) } };
        // The missing comma goes directly after the value, ahead of any comment: `"a": 1 // n`
        // becomes `"a": 1, // n`.
        if (!last.comma)
            splices.push_back({ last.value_end, last.value_end, "," });
        return splices;
    }
    auto eol = line_ending_of(text);
    // `{"a": 1,}` becomes `{"a": 1, "b": 2,}`, while `{"a": 1}` becomes `{"a": 1, "b": 2}`.
    if (last.comma)
        return { { *last.comma + 1, *last.comma + 1, " " + render(MemberLayout::one_line, {}, eol) + "," } };
    return { { last.value_end, last.value_end, ", " + render(MemberLayout::one_line, {}, eol) } };
}

std::vector<Splice> plan_removal(
    std::string_view text, const MemberList& list, std::size_t index, ListSyntax syntax)
{
    // `index` must be below the member count.
    const auto& member = list.members[index];
    auto end = member_end(member);
    auto own_end = own_line_end(text, member, syntax);
    auto own_begin = line_start(text, member.key_begin);
    if (list.members.size() == 1) {
        // What the braces hold besides the member and its comma. If that is blank, the braces
        // close up to `{}`; if a comment is there, it survives and a narrower range is cut.
        std::string rest(text.substr(list.open + 1, member.key_begin - list.open - 1));
        rest.append(text.substr(end, list.close - end));
        if (only_space(rest))
            return { { list.open + 1, list.close, {} } };
        if (own_end)
            return { { own_begin, *own_end, {} } };
        return { { end_of_previous_content(text, member.key_begin, list.open + 1), end, {} } };
    }
    bool last = index + 1 == list.members.size();
    if (own_end) {
        std::vector<Splice> splices { { own_begin, *own_end, {} } };
        // The member before now ends the list, which had no trailing comma, so its comma must go
        // too. It has one because another member followed it.
        if (last && !member.comma) {
            auto comma = *list.members[index - 1].comma;
            splices.push_back({ comma, comma + 1, {} });
        }
        return splices;
    }
    // Cutting from key to key takes the comma and the spacing along: `{"a": 1, "b": 2}` without
    // `a` is `{"b": 2}`.
    if (!last)
        return { { member.key_begin, list.members[index + 1].key_begin, {} } };
    const auto& previous = list.members[index - 1];
    // Removing `b` from `{"a": 1, "b": 2,}` leaves `{"a": 1,}`, the first comma now being the
    // trailing one. Without a trailing comma the cut starts before the separating comma instead.
    if (member.comma)
        return { { *previous.comma + 1, end, {} } };
    return { { previous.value_end, member.value_end, {} } };
}

} // namespace quv::core::config_edit
