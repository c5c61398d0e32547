#pragma once

// How well a catalog item matches a search: fixed points per term for where
// the term occurs (name, repository and author, tags, description, staff-pick
// texts); a term that occurs nowhere makes the whole score 0.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/catalog/item.h"

namespace quv::core {

// The points a term earns in an item, by the first text in this order where
// it starts a word; they fall along the order, so the highest that applies.
namespace term_points {
inline constexpr std::uint8_t exact_name = 100;
inline constexpr std::uint8_t name_prefix = 70;
inline constexpr std::uint8_t name_word = 50;
inline constexpr std::uint8_t repo_author = 30;
inline constexpr std::uint8_t tag = 20;
inline constexpr std::uint8_t details = 8;
inline constexpr std::uint8_t pick = 8;
} // namespace term_points

// The byte pairs of a search term, as bits of a `PairSignature`.
class TermPairs {
public:
    explicit TermPairs(std::string_view term);

private:
    friend class PairSignature;
    // Word index and the bits wanted in that word.
    std::vector<std::pair<std::uint16_t, std::uint64_t>> m_words;
};

// Which byte pairs occur in an item's texts, hashed into 2,048 bits. A term
// with a pair whose bit is not set cannot occur in those texts, which spares
// most searches through the long descriptions; it never rules out a real
// match.
class PairSignature {
public:
    void add(std::string_view text);

    [[nodiscard]] bool may_contain(const TermPairs& term) const;

private:
    std::array<std::uint64_t, 32> m_bits {};
};

// An item's searchable texts, lower-cased and folded once.
struct FoldedItem {
    std::string name;
    // "repo", a space, "author".
    std::string repo_author;
    std::vector<std::string> tags;
    // "description", a space, the editorial summary (or nothing).
    std::string details;
    // The staff pick's summaries, pitch and "what", for picks only.
    std::optional<std::string> pick;
    // Of all the texts above.
    PairSignature pairs;
};

// A search term with its byte-pair signature.
struct SearchTerm {
    std::string text;
    TermPairs pairs;
};

[[nodiscard]] FoldedItem fold_item(const Item& item);
[[nodiscard]] std::vector<SearchTerm> prepare_terms(std::span<const std::string> terms);

// Scores item after item without folding them whole: an ASCII text is
// compared as if lower-cased where it lies, and a text with other characters
// is folded only when a term that may occur in it gets to it. The scores are
// those of the folded item. Keeps its room from one item to the next.
class ItemScanner {
public:
    [[nodiscard]] std::uint32_t relevance(const Item& item, std::span<const SearchTerm> terms);

    // One of the item's texts, folded on first need unless it is ASCII.
    class ScannedText {
    public:
        void reset(std::string_view raw);
        [[nodiscard]] bool equals(std::string_view term);
        [[nodiscard]] bool starts_with(std::string_view term);
        [[nodiscard]] bool word_start_match(std::string_view term);

    private:
        void classify();
        void fold();

        // A text with other characters than ASCII is `unfolded` until a term
        // that may occur in it gets to it.
        enum class State : std::uint8_t { unread, ascii, unfolded, folded };
        std::string_view m_raw;
        State m_state { State::unread };
        std::string m_folded;
    };

private:
    friend class ScannedItem;
    const Item* m_item { nullptr };
    ScannedText m_name;
    ScannedText m_repo;
    ScannedText m_author;
    std::vector<ScannedText> m_tags;
    ScannedText m_description;
    // The editorial summary, looked up when a term first gets to it.
    ScannedText m_summary;
    bool m_summary_read { false };
    std::array<ScannedText, 4> m_pick;
};

// The terms must come from `search_terms`; no terms give 0.
[[nodiscard]] std::uint32_t relevance(const Item& item, std::span<const std::string> terms);
[[nodiscard]] std::uint32_t relevance(const FoldedItem& item, std::span<const SearchTerm> terms);

} // namespace quv::core
