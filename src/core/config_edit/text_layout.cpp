#include "core/config_edit/text_layout.h"

#include <algorithm>

namespace quv::core::config_edit {

std::string apply_splices(std::string_view text, std::vector<Splice> splices)
{
    std::sort(
        splices.begin(), splices.end(), [](const Splice& a, const Splice& b) { return a.begin < b.begin; });
    std::string out;
    out.reserve(text.size() + 256);
    std::size_t at = 0;
    for (const auto& splice : splices) {
        out.append(text.substr(at, splice.begin - at));
        out.append(splice.text);
        at = splice.end;
    }
    out.append(text.substr(at));
    return out;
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
