/*
 * Checks an index of word starts that is packed into bytes for the later items of a catalog and
 * read where it lies. packed_bytes() indexes the four items behind the leading two;
 * PackedWordStarts::open judges the header and check_entries() the entries. The opened part then
 * goes into WordStartIndex to score terms and into SharedCatalog to answer queries, and both must
 * agree with the same work done without it. Item numbers inside the packed part begin at 0, so its
 * item 0 is the catalog's position 2.
 */
#include "core/query/packed_word_starts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "core/query/query.h"
#include "core/query/search_text.h"
#include "core/query/word_start_index.h"
#include "core/support/catalog_items.h"
#include "core/support/catalog_pages.h"
#include "support/result_assertions.h"

namespace quv::core {
namespace {

using quv::testing::catalog_of;
using quv::testing::page_ids;

// Ties a packed index to its catalog: the number given to open must be the one given to
// pack_word_starts. Any value will do here as long as both sides use it.
constexpr std::uint64_t catalog_pack_size = 4321;
// Where the entries begin, and the members of an entry.
constexpr std::size_t header_size = 32;
constexpr std::size_t entry_size = sizeof(WordStartEntry);
// These offsets are written out by hand, unlike entry_size, and must be changed together with the
// members of WordStartEntry; otherwise the damage below lands on the wrong member.
constexpr std::size_t item_offset = 8;
constexpr std::size_t points_offset = 12;
constexpr std::size_t length_offset = 13;

// Two items in front of four that the packed part covers; names, tags and
// descriptions that short terms find at word starts in both parts.
std::vector<Item> items()
{
    auto made = [](std::string id, std::string name, std::vector<std::string> tags, std::string description) {
        auto item = quv::testing::item(std::move(id), std::move(name));
        // Reads item.name because name itself has been moved from.
        item.repo = "acme/" + item.name;
        item.tags = std::move(tags);
        item.description = std::move(description);
        return item;
    };
    return {
        made("pick:pdf", "PDF Kit", { "kod" }, "Fills PDF forms"),
        made("pick:git", "git-flow", {}, "Güvenli branch rules"),
        made("skill:pdf", "pdf", { "docs" }, "Merges pdf files"),
        made("skill:tools", "Git Tools", { "Kod", "git" }, "Güvenli araçlar for PDF"),
        made("mcp:search", "Web Search", { "web" }, "Searches the web"),
        made("skill:other", "İstanbul Notes", {}, "ıstanbul travel notes"),
    };
}

// Keeps the order, so a position in the result is the item's position in the span.
std::vector<FoldedItem> folded(std::span<const Item> items)
{
    std::vector<FoldedItem> out;
    for (const auto& item : items)
        out.push_back(fold_item(item));
    return out;
}

// Must match the number of "pick:" items at the head of items(); the tests' positions and the
// packed part's beginning depend on it.
constexpr std::uint32_t leading = 2;

// The packed index of the items after the leading ones.
std::string packed_bytes()
{
    auto all = items();
    auto part = folded(std::span(all).subspan(leading));
    WordStartIndex index(part);
    return pack_word_starts(index.own_entries(), static_cast<std::uint32_t>(part.size()), catalog_pack_size);
}

TEST(PackedWordStarts, opens_the_entries_it_was_packed_with)
{
    auto all = items();
    WordStartIndex index(folded(std::span(all).subspan(leading)));
    auto bytes = packed_bytes();

    // packed looks into bytes, so bytes must outlive it and must not be resized meanwhile.
    QUV_ASSERT_OK_AND_ASSIGN(auto packed, PackedWordStarts::open(bytes, catalog_pack_size));

    EXPECT_EQ(packed.items(), all.size() - leading);
    ASSERT_FALSE(packed.entries().empty());
    EXPECT_TRUE(std::ranges::equal(packed.entries(), index.own_entries()));
    // Viewed where the bytes lie, not copied.
    EXPECT_EQ(static_cast<const void*>(packed.entries().data()), bytes.data() + header_size);
    QUV_ASSERT_OK(packed.check_entries());
}

// Opening reads the header only; damage to the entries is found by the
// whole check.
enum class FoundBy { opening, check };

struct DamageCase {
    std::string name;
    std::function<void(std::string&)> damage;
    FoundBy found_by;
    std::string error;
    // Used by each row that names no other size. The qualified name is needed, since the bare one
    // would mean this member itself.
    std::uint64_t catalog_pack_size { quv::core::catalog_pack_size };
};

// GoogleTest finds this by argument-dependent lookup and prints the name of a failing case;
// without it the struct would be printed as raw bytes.
void PrintTo(const DamageCase& entry, std::ostream* out)
{
    *out << entry.name;
}

class PackedWordStartsRefused : public ::testing::TestWithParam<DamageCase> { };

TEST_P(PackedWordStartsRefused, with_a_clear_error)
{
    const auto& given = GetParam();
    auto bytes = packed_bytes();
    given.damage(bytes);
    auto opened = PackedWordStarts::open(bytes, given.catalog_pack_size);
    if (given.found_by == FoundBy::opening) {
        QUV_ASSERT_ERROR(opened, given.error);
        return;
    }
    // Damage meant for the check must get past opening first, otherwise the row would not show
    // which of the two steps finds it.
    ASSERT_TRUE(opened) << opened.error();
    QUV_ASSERT_ERROR(opened->check_entries(), given.error);
}

// Both entries stay valid in themselves and the size stays the same, so nothing but the order is
// wrong. Needs at least two entries, as swapped ranges must not overlap.
void swap_first_and_last_entry(std::string& bytes)
{
    std::swap_ranges(
        bytes.begin() + header_size, bytes.begin() + header_size + entry_size, bytes.end() - entry_size);
}

// The rows damage one thing at a time so that the checks before it still pass. cut_in_the_header
// leaves 31 of 32 bytes. a_catalog_pack copies eight bytes, the seven letters and the closing
// null. another_catalog leaves the bytes whole and opens them with a size greater by one.
// item_past_the_count writes 4 into the second entry, the first number past the four items 0 to 3.
INSTANTIATE_TEST_SUITE_P(Damage, PackedWordStartsRefused,
    ::testing::Values(
        DamageCase { "empty", [](std::string& bytes) { bytes.clear(); }, FoundBy::opening,
            "the word-start index is damaged: it is too short" },
        DamageCase { "cut_in_the_header", [](std::string& bytes) { bytes.resize(header_size - 1); },
            FoundBy::opening, "the word-start index is damaged: it is too short" },
        DamageCase { "other_magic", [](std::string& bytes) { bytes[0] = 'X'; }, FoundBy::opening,
            "the word-start index was made by another build" },
        DamageCase { "other_version", [](std::string& bytes) { ++bytes[8]; }, FoundBy::opening,
            "the word-start index was made by another build" },
        DamageCase { "a_catalog_pack", [](std::string& bytes) { std::memcpy(bytes.data(), "QUVPACK", 8); },
            FoundBy::opening, "the word-start index was made by another build" },
        DamageCase { "cut_entry", [](std::string& bytes) { bytes.resize(bytes.size() - entry_size); },
            FoundBy::opening, "the word-start index is damaged: its entries do not add up to its size" },
        DamageCase { "byte_added", [](std::string& bytes) { bytes.push_back('\0'); }, FoundBy::opening,
            "the word-start index is damaged: its entries do not add up to its size" },
        DamageCase { "count_past_any_size",
            [](std::string& bytes) {
                // Times the entry size, it wraps around to a small number.
                std::uint64_t count = std::uint64_t(1) << 60;
                // The entry count is the eight bytes at offset 16 of the header. Comparing sizes
                // by a plain product could overflow and accept it, and the entries would then
                // reach far past the bytes.
                std::memcpy(bytes.data() + 16, &count, sizeof count);
            },
            FoundBy::opening, "the word-start index is damaged: its entries do not add up to its size" },
        DamageCase { "another_catalog", [](std::string&) {}, FoundBy::opening,
            "the word-start index was made for another catalog", catalog_pack_size + 1 },
        DamageCase { "item_past_the_count",
            [](std::string& bytes) { bytes[header_size + entry_size + item_offset] = 4; }, FoundBy::check,
            "the word-start index is damaged: an entry names no item of the catalog" },
        DamageCase { "unknown_points", [](std::string& bytes) { bytes[header_size + points_offset] = 100; },
            FoundBy::check, "the word-start index is damaged: an entry holds what no build writes" },
        DamageCase { "no_length_left", [](std::string& bytes) { bytes[header_size + length_offset] = 0; },
            FoundBy::check, "the word-start index is damaged: an entry holds what no build writes" },
        DamageCase { "out_of_order", swap_first_and_last_entry, FoundBy::check,
            "the word-start index is damaged: its entries are out of order" }),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

class PackedPartScores : public ::testing::TestWithParam<std::string> { };

// An index of the leading items with the packed part behind them scores as
// one built of all the items; the packed part alone scores the same for
// its items and nothing for those in front.
TEST_P(PackedPartScores, as_an_index_of_all_items)
{
    auto all = items();
    auto every = folded(all);
    auto bytes = packed_bytes();
    QUV_ASSERT_OK_AND_ASSIGN(auto packed, PackedWordStarts::open(bytes, catalog_pack_size));
    auto terms = prepare_terms(search_terms(GetParam()));
    // The index answers for some terms only, so a new search in the list below has to be one it
    // covers.
    ASSERT_TRUE(WordStartIndex::covers(terms));

    auto expected = WordStartIndex(every).scores(terms);
    // The leading items are indexed here and the packed entries are moved up by leading, so packed
    // item 1 scores at position 3.
    auto combined = WordStartIndex(std::span(every).first(leading), packed, leading).scores(terms);
    // An index with no items of its own still gives a score for all six positions: 0 for the first
    // two, then those of the packed part.
    auto packed_only = WordStartIndex({}, packed, leading).scores(terms);

    EXPECT_EQ(combined, expected);
    ASSERT_EQ(packed_only.size(), expected.size());
    for (std::size_t position = 0; position < all.size(); ++position)
        EXPECT_EQ(packed_only[position], position < leading ? 0 : expected[position]) << position;
    // Guards against a search that matches nothing, for which three lists of zeros would agree and
    // prove nothing.
    EXPECT_TRUE(std::ranges::any_of(expected, [](auto score) { return score != 0; })) << "nothing matches";
}

// "PDF kod" has both terms in an item in front and in a packed one, while "web" occurs in the
// packed part alone. "güvenli" and "istanbul" depend on folding letters outside ASCII.
INSTANTIATE_TEST_SUITE_P(Terms, PackedPartScores,
    ::testing::Values("pdf", "PDF kod", "git", "güvenli", "istanbul", "web", "tools git"));

// What a catalog answers with the packed part, before and after its index is
// built, and when the packed entries turn out damaged, is what it answers
// without.
TEST(SharedCatalogWithPackedPart, answers_as_without_it)
{
    auto plain = SharedCatalog::create(catalog_of(items()));
    auto bytes = packed_bytes();
    QUV_ASSERT_OK_AND_ASSIGN(auto packed, PackedWordStarts::open(bytes, catalog_pack_size));
    // No index is asked for here, so this catalog stays in the state before the build, with the
    // packed part at hand.
    auto early = SharedCatalog::create(catalog_of(items()), PackedPart { leading, packed });
    auto indexed = SharedCatalog::create(catalog_of(items()), PackedPart { leading, packed });
    static_cast<void>(indexed->index());
    // Out of order: the lookup could miss entries, so the build must not
    // take them.
    auto damaged_bytes = bytes;
    swap_first_and_last_entry(damaged_bytes);
    // Opening succeeds because the header is unharmed; the disorder has to be noticed while the
    // index is built.
    QUV_ASSERT_OK_AND_ASSIGN(auto damaged, PackedWordStarts::open(damaged_bytes, catalog_pack_size));
    auto rebuilt = SharedCatalog::create(catalog_of(items()), PackedPart { leading, damaged });
    static_cast<void>(rebuilt->index());
    // Makes sure the part was taken, as 2 + 4 reaches the six items; otherwise all the catalogs
    // would answer in the same way.
    ASSERT_NE(early->packed_word_starts(), nullptr);

    // The empty search keeps every item and "qqq" none. The others must each find something, which
    // the last check in the loop makes sure of.
    for (std::string search : { "pdf", "git", "güvenli kod", "istanbul", "searches", "web", "", "qqq" }) {
        SCOPED_TRACE(search);
        Query query { .search = search, .page_size = 10 };
        auto expected = page_ids(run_query(*plain, {}, query));
        EXPECT_EQ(page_ids(run_query(*early, {}, query)), expected);
        EXPECT_EQ(page_ids(run_query(*indexed, {}, query)), expected);
        EXPECT_EQ(page_ids(run_query(*rebuilt, {}, query)), expected);
        EXPECT_EQ(search == "qqq", expected.empty()) << "what the query finds";
    }
    // Running queries must not build the index, or the later searches would no longer have met the
    // state before the build.
    EXPECT_EQ(early->built_index(), nullptr);
}

// A packed part that does not reach the last item is not the catalog's end.
TEST(SharedCatalogWithPackedPart, leaves_a_part_that_does_not_end_with_the_items_unused)
{
    auto bytes = packed_bytes();
    QUV_ASSERT_OK_AND_ASSIGN(auto packed, PackedWordStarts::open(bytes, catalog_pack_size));
    // With four packed items a start at 0 or 1 ends at 4 or 5, short of the six, and a start at 3
    // ends at 7, past them. The catalog is created all the same, without the part.
    for (std::size_t first : { std::size_t(0), std::size_t(1), std::size_t(3) }) {
        auto shared = SharedCatalog::create(catalog_of(items()), PackedPart { first, packed });
        EXPECT_EQ(shared->packed_word_starts(), nullptr) << first;
    }
}

} // namespace
} // namespace quv::core
