#pragma once

// Line-level facts about a configuration text and the splices that edit it.
// The editors never rebuild a file: they compute a few byte ranges to replace
// and leave every other byte where it was.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quv::core::config_edit {

// Replaces the bytes [begin, end) with `text`.
struct Splice {
    std::size_t begin { 0 };
    std::size_t end { 0 };
    std::string text;

    friend bool operator==(const Splice&, const Splice&) = default;
};

// Applies splices that do not overlap, in any order.
[[nodiscard]] std::string apply_splices(std::string_view text, std::vector<Splice> splices);

// The line ending the file already uses ("\r\n" when its first line ends so),
// so that inserted lines match their neighbours.
[[nodiscard]] std::string_view line_ending_of(std::string_view text);

// The offset where the line holding `offset` starts.
[[nodiscard]] std::size_t line_start(std::string_view text, std::size_t offset);

// The offset just past the terminator of the line holding `offset`, or the
// end of the text when that line has none.
[[nodiscard]] std::size_t line_end(std::string_view text, std::size_t offset);

// Whether [begin, end) holds only spaces and tabs.
[[nodiscard]] bool only_blanks(std::string_view text, std::size_t begin, std::size_t end);

// The spaces and tabs that open the line holding `offset`.
[[nodiscard]] std::string_view indentation_at(std::string_view text, std::size_t offset);

// The end of the last character before `offset` that is not a space, tab,
// carriage return or line feed, but not before `floor`.
[[nodiscard]] std::size_t end_of_previous_content(
    std::string_view text, std::size_t offset, std::size_t floor);

} // namespace quv::core::config_edit
