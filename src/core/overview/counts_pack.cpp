/*
 * Writes catalog counts to one block of bytes and reads them back. Texts are gathered in a shared
 * block at the end and entries refer to them by offset and size. Reading checks the stamp, then
 * that the parts add up to the pack's size, and only then walks them in the order they were
 * written. The counts read back hold views into the pack, so its bytes must outlive them.
 */
#include "core/overview/counts_pack.h"

#include <cstdint>
#include <limits>
#include <type_traits>

#include "core/catalog/packed_bytes.h"

namespace quv::core {

namespace {

constexpr char counts_magic[8] = { 'Q', 'U', 'V', 'C', 'O', 'U', 'N', 'T' };
// Raised whenever the layout below changes.
constexpr std::uint32_t counts_version = 1;

// The pack is: the header, the featured positions, the entries of the three
// lists one after another, the texts.
struct Header {
    // Compared first when reading, before the other fields are used.
    PackStamp stamp;
    std::uint32_t featured = 0;
    std::uint64_t items = 0;
    std::uint64_t skills = 0;
    std::uint64_t mcp = 0;
    std::uint64_t installable = 0;
    // Per list, in the order authors, tags, categories.
    std::uint32_t entries[3] {};
    // The length in bytes of the text block, which has no separators.
    std::uint32_t text_size = 0;
    std::uint64_t unlisted_at_most[3] {};
};

struct Entry {
    PackedText text;
    std::uint64_t count = 0;
};

// Both structs are stored as their raw bytes, which needs trivially copyable types.
static_assert(std::is_trivially_copyable_v<Header> && std::is_trivially_copyable_v<Entry>);

// Packing and unpacking both walk this table, and its positions are the indexes into the header's
// arrays. Changing the order changes the layout.
constexpr CountList CatalogCounts::*lists[3]
    = { &CatalogCounts::authors, &CatalogCounts::tags, &CatalogCounts::categories };

} // namespace

Result<std::string> pack_counts(const CatalogCounts& counts)
{
    constexpr auto most = std::numeric_limits<std::uint32_t>::max();
    Header header;
    header.stamp = PackStamp::of(counts_magic, counts_version);
    header.featured = std::uint32_t(counts.featured.size());
    header.items = counts.items;
    header.skills = counts.skills;
    header.mcp = counts.mcp;
    header.installable = counts.installable;
    std::string entries;
    std::string texts;
    for (std::size_t list = 0; list < 3; ++list) {
        const auto& counted = counts.*lists[list];
        header.entries[list] = std::uint32_t(counted.most.size());
        header.unlisted_at_most[list] = counted.unlisted_at_most;
        for (const auto& [text, count] : counted.most) {
            // The first test keeps the subtraction from wrapping, and the second keeps the offset
            // and the total text size within 32 bits.
            if (text.size() > most || texts.size() > most - text.size())
                return fail("the catalog's counts do not fit in a pack");
            // The offset is the size before the text is appended: "ab" then "cde" give offsets 0
            // and 2 with sizes 2 and 3.
            Entry entry { { std::uint32_t(texts.size()), std::uint32_t(text.size()) }, count };
            texts.append(text);
            append_packed(entries, &entry);
        }
    }
    header.text_size = std::uint32_t(texts.size());
    std::string pack;
    append_packed(pack, &header);
    append_packed(pack, counts.featured.data(), counts.featured.size());
    pack.append(entries);
    pack.append(texts);
    return pack;
}

Result<CatalogCounts> unpack_counts(std::string_view pack)
{
    // The header cannot be read from fewer bytes than it has.
    if (pack.size() < sizeof(Header))
        return fail("the counts pack is damaged: it is too short");
    auto header = read_packed<Header>(pack.data());
    if (!header.stamp.is(counts_magic, counts_version))
        return fail("the counts pack was made by another build");
    // Widening the first term makes the whole sum 64-bit, so three large 32-bit counts cannot
    // wrap.
    std::uint64_t entry_count = std::uint64_t(header.entries[0]) + header.entries[1] + header.entries[2];
    std::uint64_t texts_at = sizeof(Header) + std::uint64_t(header.featured) * sizeof(std::uint32_t)
        + entry_count * sizeof(Entry);
    // Once this holds, the featured and entry loops below stay inside the pack.
    if (texts_at + header.text_size != pack.size())
        return fail("the counts pack is damaged: its parts do not add up to its size");
    auto texts = pack.substr(texts_at);

    CatalogCounts counts;
    counts.items = header.items;
    counts.skills = header.skills;
    counts.mcp = header.mcp;
    counts.installable = header.installable;
    // One offset runs on through the featured positions and all three lists, so the reading order
    // must match pack_counts.
    std::size_t at = sizeof(Header);
    for (std::uint32_t i = 0; i < header.featured; ++i, at += sizeof(std::uint32_t))
        counts.featured.push_back(read_packed<std::uint32_t>(pack.data() + at));
    for (std::size_t list = 0; list < 3; ++list) {
        auto& counted = counts.*lists[list];
        counted.unlisted_at_most = header.unlisted_at_most[list];
        counted.most.reserve(header.entries[list]);
        for (std::uint32_t i = 0; i < header.entries[list]; ++i, at += sizeof(Entry)) {
            auto entry = read_packed<Entry>(pack.data() + at);
            auto text = entry.text.in(texts);
            // The size check says nothing of where a single entry points, so each text's range is
            // checked by itself.
            if (!text)
                return fail("the counts pack is damaged: a text lies outside it");
            counted.most.emplace_back(*text, entry.count);
        }
    }
    return counts;
}

} // namespace quv::core
