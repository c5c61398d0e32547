#pragma once

// How catalog searches compare text: Unicode lower-casing, then a fold that
// makes the Turkish dotted and dotless i match a plain i, then a match that
// only counts at the start of a word.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace quv::core {

// Leaves out U+0307 (combining dot above) and writes U+0131 (dotless i) as
// "i"; every other character is kept. Applied after lower-casing, which turns
// "İ" into "i" + U+0307, so "İ", "ı" and "I" all end up as "i".
[[nodiscard]] std::string search_fold(std::string_view text);
// The same over the text itself, which keeps its room.
void search_fold_in_place(std::string& text);

// Unicode lower-casing followed by `search_fold`: the form in which search
// terms and item texts are compared.
[[nodiscard]] std::string fold_for_search(std::string_view text);

// `fold_for_search` of the texts joined by single spaces, written over `out`
// so that a caller folding many texts in a row reuses its room.
void fold_for_search_into(std::initializer_list<std::string_view> texts, std::string& out);

// Whether a word starts at `offset`: at the beginning, or after a character
// that is not a Unicode letter or digit.
[[nodiscard]] bool word_starts_at(std::string_view text, size_t offset);

// Whether the term occurs in the text where a word starts: at the beginning,
// or after a character that is not a Unicode letter or digit. What follows
// the occurrence is not looked at ("pdf" matches "my pdfs", not "xpdf").
[[nodiscard]] bool word_start_match(std::string_view text, std::string_view term);

// `word_start_match` over an ASCII text as if it were lower-cased, which is
// what folding it gives, without making the folded copy.
[[nodiscard]] bool word_start_match_ascii(std::string_view ascii_text, std::string_view term);

// False when the ASCII `term` cannot occur in the folded `text`, which any
// text (ASCII or not) answers without being folded: folding gives an ASCII
// byte only where the text has one, lower-cased, except through a few
// characters ("İ", "ı", the combining dot above, the Kelvin sign), and a text
// with one of those may always hold the term. True is no promise of a match.
[[nodiscard]] bool may_occur_folded(std::string_view text, std::string_view ascii_term);

// Whether an ASCII text, lower-cased, begins with the term.
[[nodiscard]] bool starts_with_ascii(std::string_view ascii_text, std::string_view term);

// The terms of a search: trimmed, folded, split on Unicode white space; the
// non-empty pieces in order, repeats kept.
[[nodiscard]] std::vector<std::string> search_terms(std::string_view search);

} // namespace quv::core
