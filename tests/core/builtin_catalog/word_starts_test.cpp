// The word-start index the build embeds must be the one the program would
// build of the compiled-in items, or the first searches would answer
// otherwise than the later ones.

#include <gtest/gtest.h>

#include "core/builtin_catalog/builtin_catalog.h"
#include "core/query/word_start_index.h"
#include "core/support/catalog_items.h"
#include "support/result_assertions.h"

namespace quv::core {
namespace {

TEST(BuiltinWordStarts, are_the_index_built_of_the_compiled_in_items)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto catalog, read_builtin_catalog());
    QUV_ASSERT_OK_AND_ASSIGN(
        auto packed, PackedWordStarts::open(builtin_word_starts_bytes(), builtin_catalog_pack().size()));
    std::vector<FoldedItem> folded;
    for (const auto& item : catalog.items)
        folded.push_back(fold_item(item));
    WordStartIndex built(folded);

    ASSERT_EQ(packed.items(), catalog.items.size());
    ASSERT_EQ(packed.entries().size(), built.own_entries().size());
    // Entry by entry, so that a difference names its place.
    for (std::size_t i = 0; i < packed.entries().size(); ++i)
        ASSERT_EQ(packed.entries()[i], built.own_entries()[i]) << "entry " << i;
    QUV_ASSERT_OK(packed.check_entries());
}

// The compiled-in items are the catalog's last, whatever leads them.
TEST(BuiltinPackedPart, begins_after_the_leading_items)
{
    std::vector<Item> leading = { testing::item("quv-pick:a", "A"), testing::item("quv-pick:b", "B") };
    QUV_ASSERT_OK_AND_ASSIGN(auto catalog, read_builtin_catalog(leading));

    QUV_ASSERT_OK_AND_ASSIGN(auto part, builtin_packed_part(catalog));

    EXPECT_EQ(part.first, leading.size());
    EXPECT_EQ(part.first + part.word_starts.items(), catalog.items.size());
}

TEST(BuiltinPackedPart, is_refused_for_a_catalog_shorter_than_the_compiled_in_one)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto catalog, read_builtin_catalog());
    catalog.items.pop_back();
    QUV_ASSERT_ERROR(builtin_packed_part(catalog), "the catalog is shorter than the compiled-in one");
}

} // namespace
} // namespace quv::core
