#pragma once

// Folds the spellings that look alike to a reader into one before a text is
// searched for something sensitive (a card number, a link), so that the
// same thing written in another script, width or style, or with invisible
// characters inside, is found too. The page folds by the same table.

#include <string>
#include <string_view>

namespace quv::util::text {

// Removes the default-ignorable characters (zero-width characters, joiners,
// soft hyphens, variation selectors, invisible operators), applies NFKC (so
// full-width, mathematical, circled and small forms become their plain
// characters, "․" and "﹒" become "."), removes what NFKC turned into an
// ignorable character, turns decimal digits of every script into ASCII
// digits and the ideographic full stop into ".". Classes and NFKC follow the
// shared table's Unicode version. Invalid UTF-8 reads as U+FFFD.
std::string fold_for_matching(std::string_view text);

} // namespace quv::util::text
