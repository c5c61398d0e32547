/*
 * Checks how lists of frequent texts are made, merged and stored. count_items cuts its lists at
 * given limits and notes beside them the highest count that a cut text reaches. most_frequent_of
 * adds the counts of a few front items to such a list, and uses that bound to tell whether a cut
 * text could change the answer. pack_counts and unpack_counts carry the counts through a string,
 * bound included.
 */
#include "core/overview/catalog_counts.h"

#include <gtest/gtest.h>

#include "core/overview/counts_pack.h"
#include "core/support/catalog_items.h"
#include "support/result_assertions.h"

namespace quv::core {
namespace {

// The number after the texts of a CountList is the highest count a text missing from the list may
// have; 0 means that nothing was cut. An expected nullopt means the two lists cannot settle the
// first limit places.
struct MergeCase {
    const char* name;
    CountList front;
    CountList back;
    std::size_t limit;
    std::optional<std::vector<TextCount>> expected;
};

class MostFrequentOf : public ::testing::TestWithParam<MergeCase> { };

TEST_P(MostFrequentOf, adds_the_front_to_the_back_or_says_it_cannot_tell)
{
    const auto& merge = GetParam();
    EXPECT_EQ(most_frequent_of(merge.front, merge.back, merge.limit), merge.expected);
}

using Texts = std::vector<TextCount>;

// With a back cut at 2, a front text the back does not list may have up to 2 more there. So "x"
// reaches at most 1 + 2 = 3, below the last place's 5, and is left out. "a" may reach 3 + 2 = 5
// and would sort before "b", so there is no answer; "z" may reach 5 too but sorts after "b". A
// text the back lists needs no bound: "b" is exactly 7 + 5 = 12.
INSTANTIATE_TEST_SUITE_P(Cases, MostFrequentOf,
    ::testing::Values(
        MergeCase { "complete_back_takes_every_front_text", { { { "b", 2 }, { "new", 1 } }, 0 },
            { { { "a", 3 }, { "b", 2 } }, 0 }, 10, Texts { { "b", 4 }, { "a", 3 }, { "new", 1 } } },
        MergeCase { "equal_counts_go_by_text", { { { "a", 1 } }, 0 }, { { { "c", 2 }, { "b", 1 } }, 0 }, 10,
            Texts { { "c", 2 }, { "a", 1 }, { "b", 1 } } },
        MergeCase { "the_limit_cuts_the_merged_list", { { { "b", 5 } }, 0 },
            { { { "a", 6 }, { "b", 2 }, { "c", 1 } }, 0 }, 2, Texts { { "b", 7 }, { "a", 6 } } },
        MergeCase { "a_front_text_far_below_the_cut_is_left_out", { { { "x", 1 } }, 0 },
            { { { "a", 9 }, { "b", 5 } }, 2 }, 2, Texts { { "a", 9 }, { "b", 5 } } },
        MergeCase { "a_front_text_that_could_tie_and_sort_first_cannot_be_told", { { { "a", 3 } }, 0 },
            { { { "c", 9 }, { "b", 5 } }, 2 }, 2, std::nullopt },
        MergeCase { "a_front_text_that_could_only_tie_and_sort_later_is_left_out", { { { "z", 3 } }, 0 },
            { { { "c", 9 }, { "b", 5 } }, 2 }, 2, Texts { { "c", 9 }, { "b", 5 } } },
        MergeCase { "a_front_text_the_back_lists_counts_exactly_though_the_back_is_cut",
            { { { "b", 7 } }, 0 }, { { { "a", 9 }, { "b", 5 } }, 2 }, 2, Texts { { "b", 12 }, { "a", 9 } } },
        MergeCase { "a_cut_back_shorter_than_the_limit_cannot_be_told", { {}, 0 }, { { { "a", 9 } }, 2 }, 2,
            std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CountItems, keeps_the_most_frequent_and_notes_what_the_rest_reach)
{
    std::vector<Item> items;
    for (std::string_view author : { "ann", "bob", "bob", "cy", "cy", "cy", "dee" }) {
        auto made = quv::testing::item("i" + std::to_string(items.size()), "n");
        made.author = author;
        made.featured = author == "cy";
        items.push_back(made);
    }
    // The limits are for authors, tags and featured items, in that order. "ann" and "dee" fall
    // behind the two kept authors with one item each, so the bound is 1. The featured items stand
    // at positions 3, 4 and 5, and the limit of 2 keeps the first two.
    auto counts = count_items(items, { 2, 0, 2 });
    EXPECT_EQ(counts.items, 7u);
    EXPECT_EQ(counts.authors, (CountList { { { "cy", 3 }, { "bob", 2 } }, 1 }));
    EXPECT_EQ(counts.tags, CountList {});
    EXPECT_EQ(counts.featured, (std::vector<std::uint32_t> { 3, 4 }));
    EXPECT_EQ(counts.skills, 7u);
}

TEST(CountsPack, reads_back_what_was_packed)
{
    CatalogCounts counts;
    counts.items = 11032;
    // An empty text and one with multi-byte letters have to survive too, so lengths must be
    // counted in bytes and a length of 0 must be accepted.
    counts.authors = { { { "anthropic", 40 }, { "", 3 }, { "çağrı", 2 } }, 1 };
    counts.tags = { { { "pdf", 7 } }, 0 };
    counts.categories = { { { "kod", 5 }, { "veri", 5 } }, 0 };
    counts.skills = 9000;
    counts.mcp = 2032;
    counts.installable = 7000;
    counts.featured = { 0, 17, 11031 };
    QUV_ASSERT_OK_AND_ASSIGN(auto pack, pack_counts(counts));
    // pack has to outlive read and stay unchanged while read is in use, because the texts are not
    // copied out.
    QUV_ASSERT_OK_AND_ASSIGN(auto read, unpack_counts(pack));
    EXPECT_EQ(read, counts);
    // The texts are views of the pack's own bytes.
    EXPECT_GE(read.authors.most[0].first.data(), pack.data());
    EXPECT_LT(read.authors.most[0].first.data(), pack.data() + pack.size());
}

TEST(CountsPack, refuses_a_damaged_or_foreign_pack)
{
    CatalogCounts counts;
    counts.authors = { { { "anthropic", 40 } }, 0 };
    QUV_ASSERT_OK_AND_ASSIGN(auto pack, pack_counts(counts));
    auto foreign = pack;
    foreign[0] = 'X';
    auto newer = pack;
    // A change at byte 8 is answered like a wrong first byte: the pack counts as another build's,
    // not as damaged.
    newer[8] = char(newer[8] + 1);
    // The text's offset, in the one entry behind the header.
    auto outside = pack;
    // Counts back from the end: the nine bytes of the only text come last, and the 16 bytes of its
    // entry stand before them. The size still adds up, so the bounds check on the text has to
    // catch this. Another text in counts would shift the place.
    outside[pack.size() - std::string_view("anthropic").size() - 16] = char(0x7f);
    struct Damage {
        std::string bytes;
        const char* error;
    };
    // The size has to match exactly, so one byte too few and one too many give the same error.
    for (const auto& damage : std::vector<Damage> {
             { "", "the counts pack is damaged: it is too short" },
             { foreign, "the counts pack was made by another build" },
             { newer, "the counts pack was made by another build" },
             { pack.substr(0, pack.size() - 1),
                 "the counts pack is damaged: its parts do not add up to its size" },
             { pack + "x", "the counts pack is damaged: its parts do not add up to its size" },
             { outside, "the counts pack is damaged: a text lies outside it" },
         }) {
        SCOPED_TRACE(damage.error);
        QUV_ASSERT_ERROR(unpack_counts(damage.bytes), damage.error);
    }
}

} // namespace
} // namespace quv::core
