#pragma once

// The word starts of a catalog's items as the build writes them, so that a
// program whose items are that catalog finds short terms without reading
// the items' texts. The program reads the entries where they lie; a build
// writes and reads its own layout, which carries a version but no promise
// to other builds.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "util/result/result.h"

namespace quv::core {

// One place in an item's folded texts where a word starts.
struct WordStartEntry {
    // The bytes from the word start on, the first in the highest byte, zero
    // past the end of the text.
    std::uint64_t key;
    // The item's position among the items the entries were made of.
    std::uint32_t item;
    std::uint8_t points;
    // What is left of the text from the word start, at most 255.
    std::uint8_t length;
    // Zero; spelled out so that the bytes written hold no padding.
    std::uint16_t reserved;

    friend bool operator==(const WordStartEntry&, const WordStartEntry&) = default;
};

static_assert(sizeof(WordStartEntry) == 16 && std::has_unique_object_representations_v<WordStartEntry>);
static_assert(std::is_trivially_copyable_v<WordStartEntry>);

// The entries of a packed index, viewed where the bytes lie.
class PackedWordStarts {
public:
    // Fails on bytes this build did not write, on a size that does not add
    // up, and on an index made for another catalog than one packed in
    // `catalog_pack_size` bytes. The entries are not read here, so that a
    // first search touches only the few it looks up.
    [[nodiscard]] static Result<PackedWordStarts> open(
        std::string_view bytes, std::uint64_t catalog_pack_size);

    // Fails on an entry out of order or naming no item; reads them all.
    [[nodiscard]] Status check_entries() const;

    [[nodiscard]] std::span<const WordStartEntry> entries() const { return m_entries; }
    [[nodiscard]] std::uint32_t items() const { return m_items; }

private:
    PackedWordStarts(std::span<const WordStartEntry> entries, std::uint32_t items)
        : m_entries(entries)
        , m_items(items)
    {
    }

    std::span<const WordStartEntry> m_entries;
    std::uint32_t m_items;
};

// The packed index of `entries`, made of the `items` items of a catalog
// packed in `catalog_pack_size` bytes.
[[nodiscard]] std::string pack_word_starts(
    std::span<const WordStartEntry> entries, std::uint32_t items, std::uint64_t catalog_pack_size);

} // namespace quv::core
