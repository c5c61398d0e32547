/*
 * Writes word-start entries as one header followed by the raw entry array, and opens such bytes
 * again as a view without copying. Opening checks only the header, the sizes and the alignment, in
 * constant time; check_entries is the separate full pass over the contents. Writer and reader
 * share the Header struct, so a change to its layout affects both at once.
 */
#include "core/query/packed_word_starts.h"

#include "core/catalog/packed_bytes.h"
#include "core/query/relevance.h"

namespace quv::core {

namespace {

constexpr char index_magic[8] = { 'Q', 'U', 'V', 'W', 'O', 'R', 'D', 'S' };
// Raised whenever the layout below changes.
constexpr std::uint32_t index_version = 1;

struct Header {
    PackStamp stamp;
    std::uint32_t items = 0;
    std::uint64_t entries = 0;
    std::uint64_t catalog_pack_size = 0;
};

// The entries follow the header directly, so this keeps them aligned whenever the bytes themselves
// start on an entry boundary.
static_assert(sizeof(Header) % alignof(WordStartEntry) == 0);

// The points an entry can carry: a name's start earns more once the lookup
// sees that the whole name is the term.
bool known_points(std::uint8_t points)
{
    for (auto known : { term_points::name_prefix, term_points::name_word, term_points::repo_author,
             term_points::tag, term_points::details, term_points::pick })
        if (points == known)
            return true;
    return false;
}

} // namespace

// Stops at the first bad entry; an index with no entries passes.
Status PackedWordStarts::check_entries() const
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const auto& entry = m_entries[i];
        if (entry.item >= m_items)
            return fail("the word-start index is damaged: an entry names no item of the catalog");
        if (!known_points(entry.points) || entry.length == 0 || entry.reserved != 0)
            return fail("the word-start index is damaged: an entry holds what no build writes");
        // Equal keys may stand side by side, since several items can share a word start. With the
        // first byte highest in the key, number order is also the byte order of the texts.
        if (i > 0 && m_entries[i - 1].key > entry.key)
            return fail("the word-start index is damaged: its entries are out of order");
    }
    return {};
}

// The result borrows the bytes, so they must outlive it and stay unchanged.
Result<PackedWordStarts> PackedWordStarts::open(std::string_view bytes, std::uint64_t catalog_pack_size)
{
    if (bytes.size() < sizeof(Header))
        return fail("the word-start index is damaged: it is too short");
    auto header = read_packed<Header>(bytes.data());
    if (!header.stamp.is(index_magic, index_version))
        return fail("the word-start index was made by another build");
    // The division comes first because the product can wrap: 2^60 entries of 16 bytes multiply to
    // 0, and a lone header would then seem to have the right size. The second test also turns away
    // leftover bytes.
    if (header.entries > (bytes.size() - sizeof header) / sizeof(WordStartEntry)
        || sizeof header + header.entries * sizeof(WordStartEntry) != bytes.size())
        return fail("the word-start index is damaged: its entries do not add up to its size");
    if (header.catalog_pack_size != catalog_pack_size)
        return fail("the word-start index was made for another catalog");
    const char* first = bytes.data() + sizeof header;
    if (reinterpret_cast<std::uintptr_t>(first) % alignof(WordStartEntry) != 0)
        return fail("the word-start index does not lie on an entry boundary");
    // The bytes are entries as this build lays them out, so they are read in
    // place rather than copied.
    std::span entries(reinterpret_cast<const WordStartEntry*>(first), header.entries);
    return PackedWordStarts(entries, header.items);
}

// Writes the entries as they come, without sorting or checking them, so the caller must already
// have them in ascending key order for check_entries to accept the result.
std::string pack_word_starts(
    std::span<const WordStartEntry> entries, std::uint32_t items, std::uint64_t catalog_pack_size)
{
    Header header;
    header.stamp = PackStamp::of(index_magic, index_version);
    header.items = items;
    header.entries = entries.size();
    header.catalog_pack_size = catalog_pack_size;
    std::string bytes;
    bytes.reserve(sizeof header + entries.size_bytes());
    append_packed(bytes, &header);
    append_packed(bytes, entries.data(), entries.size());
    return bytes;
}

} // namespace quv::core
