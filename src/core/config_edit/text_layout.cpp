/*
 * Answers questions about lines and blanks by scanning from a byte offset, with no state kept
 * between calls. A line feed alone delimits lines, so a carriage return before it belongs to the
 * line's content.
 */
#include "core/config_edit/text_layout.h"

#include "core/config_edit/spliced_text.h"

namespace quv::core::config_edit {

std::string apply_splices(std::string_view text, std::vector<Splice> splices)
{
    return SplicedText(text, std::move(splices)).str();
}

std::string_view line_ending_of(std::string_view text)
{
    auto newline = text.find('\n');
    if (newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r')
        return "\r\n";
    return "\n";
}

std::size_t line_start(std::string_view text, std::size_t offset)
{
    if (offset == 0)
        return 0;
    // Searching from `offset - 1` counts a line feed as part of the line it ends: in `ab\ncd`,
    // offset 2 gives 0 and offset 3 gives 3. At offset 0 the subtraction would wrap, hence the
    // early return.
    auto newline = text.rfind('\n', offset - 1);
    return newline == std::string_view::npos ? 0 : newline + 1;
}

std::size_t line_end(std::string_view text, std::size_t offset)
{
    auto newline = text.find('\n', offset);
    return newline == std::string_view::npos ? text.size() : newline + 1;
}

bool only_blanks(std::string_view text, std::size_t begin, std::size_t end)
{
    for (auto i = begin; i < end; ++i) {
        if (text[i] != ' ' && text[i] != '\t')
            return false;
    }
    return true;
}

std::string_view indentation_at(std::string_view text, std::size_t offset)
{
    auto begin = line_start(text, offset);
    auto end = begin;
    // The scan stops at the first other character, even when that lies beyond `offset`.
    while (end < text.size() && (text[end] == ' ' || text[end] == '\t'))
        ++end;
    return text.substr(begin, end - begin);
}

std::size_t end_of_previous_content(std::string_view text, std::size_t offset, std::size_t floor)
{
    while (offset > floor) {
        char c = text[offset - 1];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            break;
        --offset;
    }
    return offset;
}

} // namespace quv::core::config_edit
