#pragma once

// Character classes of one Unicode version, read from the table that the
// page's rules read too (data/unicode-classes.json), so that the host and the
// page sort every character alike whatever Unicode version their own
// libraries know. A character the table's version leaves unassigned is in no
// class but is kept as it is.

#include <optional>
#include <string>
#include <string_view>

namespace quv::util::text::classes {

bool is_assigned(char32_t code_point);
// Default_Ignorable_Code_Point: prints nothing (zero-width characters, joiners,
// the soft hyphen, variation selectors, invisible operators, ...).
bool is_ignorable(char32_t code_point);
bool is_white_space(char32_t code_point);
// General category Zs.
bool is_space_separator(char32_t code_point);
// General category Pd.
bool is_dash(char32_t code_point);
// Alphabetic, or a number (Nd, Nl, No).
bool is_alphanumeric(char32_t code_point);
// The value of a decimal digit (Nd) of any script; none for anything else.
std::optional<int> digit_value(char32_t code_point);

// NFKC over the runs of assigned characters, each unassigned one kept as it
// is; invalid UTF-8 reads as U+FFFD.
std::string nfkc(std::string_view text);

} // namespace quv::util::text::classes
