/*
 * Exercises a compact list of texts in its two forms: one that owns its block and one that views
 * lasting bytes laid out by someone else. A helper builds such bytes, so the tests can compare
 * both forms on copying, moving, appending and equality. The helper's buffer must outlive the
 * lists taken from it, as they read straight from it. JSON reading is expected to give an owning
 * list, and wrong input an error with its exact position.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <ranges>
#include <string>
#include <vector>

#include "core/catalog/text_list.h"
#include "support/result_assertions.h"
#include "util/json/read.h"
#include "util/json/write.h"

namespace quv::core {
namespace {

// An ordinary 8-byte pointer member would raise the alignment to 8 and the size to 16 on a 64-bit
// platform, so this guards the packed layout.
static_assert(sizeof(TextList) == 12 && alignof(TextList) == 4);
static_assert(std::ranges::random_access_range<TextList>);

// Lasting bytes laid out as the compiled-in catalog lays out its tags: the
// entries, then the texts they count to from themselves.
class LastingTags {
public:
    // Each offset counts from its own entry, not from the start of the bytes. For "ab" and "c"
    // with 8-byte entries the texts begin at 16: entry 0 stores 16, and entry 1, itself at 8,
    // stores 16 + 2 - 8 = 10, which leads to 18.
    explicit LastingTags(const std::vector<std::string>& texts)
    {
        std::size_t text_at = texts.size() * sizeof(TextList::Entry);
        std::string texts_part;
        for (std::size_t index = 0; index < texts.size(); ++index) {
            TextList::Entry entry { std::uint32_t(text_at + texts_part.size() - index * sizeof(TextList::Entry)),
                std::uint32_t(texts[index].size()) };
            m_bytes.append(reinterpret_cast<const char*>(&entry), sizeof entry);
            texts_part += texts[index];
        }
        m_bytes += texts_part;
        m_count = texts.size();
    }

    // The list refers to m_bytes without copying, so this object must neither go away nor be
    // changed while the list or its copies are in use.
    [[nodiscard]] TextList list() const { return TextList::lasting(m_bytes.data(), m_count); }
    // An empty text located exactly at the end still counts as held, which the empty tags need.
    [[nodiscard]] bool holds(std::string_view text) const
    {
        return text.data() >= m_bytes.data() && text.data() + text.size() <= m_bytes.data() + m_bytes.size();
    }

private:
    std::string m_bytes;
    std::size_t m_count = 0;
};

TEST(TextList, ReadsAsARangeOfViews)
{
    TextList list { "pdf", "", "çeviri" };
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], "pdf");
    EXPECT_EQ(list[1], "");
    EXPECT_EQ(list[2], "çeviri");
    EXPECT_EQ(std::ranges::find(list, "çeviri") - list.begin(), 2);
    EXPECT_EQ(std::vector<std::string_view>(std::make_reverse_iterator(list.end()), std::make_reverse_iterator(list.begin())),
        (std::vector<std::string_view> { "çeviri", "", "pdf" }));
    EXPECT_TRUE(TextList().empty());
    // The two iterators come from different temporaries, so default-made lists must all give the
    // same position and not one tied to the object.
    EXPECT_EQ(TextList().begin(), TextList().end());
}

// A copy of an owning list copies its block: it reads the same after the
// original and the strings it was made from are gone.
TEST(TextList, CopiesOfAnOwningListAreDeep)
{
    auto source = std::make_unique<std::vector<std::string>>(
        std::vector<std::string> { "a rather long tag past the small-string size", "b" });
    auto original = std::make_unique<TextList>(*source);
    source.reset();
    TextList copy = *original;
    TextList assigned;
    assigned = *original;
    EXPECT_TRUE(copy.owns());
    EXPECT_NE(copy[0].data(), (*original)[0].data());
    // Destroying the original before reading the copies makes a shared block show up as a use of
    // freed memory.
    original.reset();
    EXPECT_EQ(copy, (std::vector<std::string> { "a rather long tag past the small-string size", "b" }));
    EXPECT_EQ(assigned, copy);
}

// A lasting list and its copies view the lasting bytes; none costs heap.
TEST(TextList, CopiesOfALastingListViewTheSameBytes)
{
    LastingTags bytes({ "skill", "", "çeviri" });
    TextList list = bytes.list();
    TextList copy = list;
    EXPECT_FALSE(copy.owns());
    EXPECT_EQ(copy, (std::vector<std::string> { "skill", "", "çeviri" }));
    for (std::size_t index = 0; index < copy.size(); ++index) {
        EXPECT_EQ(copy[index].data(), list[index].data());
        EXPECT_TRUE(bytes.holds(copy[index]));
    }
    TextList moved = std::move(copy);
    EXPECT_TRUE(copy.empty()); // NOLINT(bugprone-use-after-move): moved-from lists are empty
    EXPECT_EQ(moved, list);
}

TEST(TextList, AddingATextKeepsTheOnesBefore)
{
    LastingTags bytes({ "one" });
    TextList list = bytes.list();
    // Lasting bytes cannot grow, so the first addition has to bring "one" into a block of the
    // list's own.
    list.push_back("two");
    list.push_back("");
    EXPECT_TRUE(list.owns());
    EXPECT_EQ(list, (std::vector<std::string> { "one", "two", "" }));
}

struct TextListEqualityCase {
    const char* label;
    std::vector<std::string> a;
    std::vector<std::string> b;
    bool equal;
};

void PrintTo(const TextListEqualityCase& c, std::ostream* out)
{
    *out << c.label;
}

class TextListEquality : public ::testing::TestWithParam<TextListEqualityCase> { };

// Lists are equal by their texts, whichever kind of storage each has.
TEST_P(TextListEquality, ComparesTheTexts)
{
    const auto& c = GetParam();
    LastingTags lasting_a(c.a);
    TextList owned_a(c.a);
    TextList owned_b(c.b);
    EXPECT_EQ(owned_a == owned_b, c.equal);
    EXPECT_EQ(lasting_a.list() == owned_b, c.equal);
    EXPECT_EQ(owned_a == c.b, c.equal);
}

// "ab", "c" and "a", "bc" join to the same three letters, and "a" with an empty text joins to the
// same bytes as "a" alone. Comparing joined bytes would call both pairs equal; the counts and
// lengths must take part.
INSTANTIATE_TEST_SUITE_P(Cases, TextListEquality,
    ::testing::Values(TextListEqualityCase { "both_empty", {}, {}, true },
        TextListEqualityCase { "same", { "a", "bc" }, { "a", "bc" }, true },
        TextListEqualityCase { "empty_text_counts", { "a", "" }, { "a" }, false },
        TextListEqualityCase { "other_order", { "a", "b" }, { "b", "a" }, false },
        TextListEqualityCase { "texts_split_otherwise", { "ab", "c" }, { "a", "bc" }, false }),
    [](const auto& info) { return std::string(info.param.label); });

TEST(TextList, ReadsAndWritesAJsonArrayOfStrings)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto list, util::json::read_text<TextList>(R"(["pdf", "\u00e7 \"q\"", ""])"));
    EXPECT_TRUE(list.owns());
    EXPECT_EQ(list, (std::vector<std::string> { "pdf", "ç \"q\"", "" }));
    EXPECT_EQ(util::json::write_text(list), R"(["pdf","ç \"q\"",""])");
    QUV_ASSERT_OK_AND_ASSIGN(auto empty, util::json::read_text<TextList>("[]"));
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(util::json::write_text(empty), "[]");
}

TEST(TextList, RefusesWhatIsNotAnArrayOfStrings)
{
    // The positions are where the offending value ends: the string "pdf" with its quotes fills
    // columns 1 to 5, and in the second input the 7 stands in column 9.
    QUV_ASSERT_ERROR(util::json::read_text<TextList>(R"("pdf")"),
        R"(invalid type: string "pdf", expected a sequence at line 1 column 5)");
    QUV_ASSERT_ERROR(util::json::read_text<TextList>(R"(["pdf", 7])"),
        "invalid type: integer `7`, expected a string at line 1 column 9");
}

} // namespace
} // namespace quv::core
