#include <gtest/gtest.h>

#include <string>

#include "core/builtin_catalog/builtin_catalog.h"
#include "core/catalog/item.h"
#include "support/result_assertions.h"
#include "support/test_paths.h"

namespace quv::core {
namespace {

// Items hold eight texts and more; a text packs beside the others.
static_assert(sizeof(Text) == 12 && alignof(Text) == 4);

// Every text member, to check them alike.
std::vector<const Text*> texts_of(const Item& item)
{
    std::vector<const Text*> texts { &item.id, &item.name, &item.description, &item.type, &item.author,
        &item.repo, &item.source, &item.category };
    if (item.license)
        texts.push_back(&*item.license);
    return texts;
}

// The compiled-in catalog holds exactly what reading the catalog document
// and adding the registry recipes gives, and every text of it views the
// program's own bytes: none is a copy.
TEST(BuiltinCatalogTexts, ReadAsTheDocumentReadsAndViewTheProgramsBytes)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto builtin, read_builtin_catalog());
    QUV_ASSERT_OK_AND_ASSIGN(
        auto document, Catalog::read(quv::testing::read_source_file("data/catalog.json")));
    document.add_install_recipes();
    EXPECT_EQ(builtin.source, document.source);
    EXPECT_EQ(builtin.generated_at, document.generated_at);
    ASSERT_EQ(builtin.items.size(), document.items.size());
    auto pack = builtin_catalog_pack();
    auto in_pack = [&](const Text& text) {
        return text.data() >= pack.data() && text.data() + text.size() <= pack.data() + pack.size();
    };
    for (std::size_t i = 0; i < builtin.items.size(); ++i) {
        ASSERT_EQ(builtin.items[i], document.items[i]) << document.items[i].id;
        for (const Text* text : texts_of(builtin.items[i]))
            ASSERT_TRUE(!text->owns() && in_pack(*text)) << document.items[i].id;
        ASSERT_FALSE(builtin.items[i].tags.owns()) << document.items[i].id;
        for (auto tag : builtin.items[i].tags)
            ASSERT_TRUE(in_pack(Text::lasting(tag))) << document.items[i].id;
    }
}

// An item read from text that goes away keeps its own copies.
TEST(ItemTexts, OutliveTheTextTheyWereReadFrom)
{
    auto text = std::make_unique<std::string>(
        R"({"id":"a","name":"N\u00e9","description":"d","type":"skill","author":"x","repo":"","source":"s","install":{"kind":"skill","repo":"x/y"},"license":"MIT"})");
    QUV_ASSERT_OK_AND_ASSIGN(auto item, read_item(*text));
    std::fill(text->begin(), text->end(), '#');
    text.reset();
    EXPECT_EQ(item.name, "Né");
    EXPECT_EQ(item.license, "MIT");
    EXPECT_EQ(write_item(item),
        R"({"id":"a","name":"Né","description":"d","type":"skill","author":"x","repo":"","source":"s","tags":[],"install":{"kind":"skill","repo":"x/y"},"featured":false,"license":"MIT","category":""})");
}

struct CopyCase {
    const char* label;
    bool owning;
};

void PrintTo(const CopyCase& c, std::ostream* out)
{
    *out << c.label;
}

class TextCopies : public ::testing::TestWithParam<CopyCase> { };

// A copy of an owning text is a copy of its bytes; a copy of a view is the
// same view. Either way the value is the same and a moved-from text is empty.
TEST_P(TextCopies, KeepTheValueAndTheKindOfStorage)
{
    static const std::string lasting = "a text that lasts";
    Text original = GetParam().owning ? Text(lasting) : Text::lasting(lasting);
    Text copy = original;
    EXPECT_EQ(copy, lasting);
    EXPECT_EQ(copy.owns(), GetParam().owning);
    EXPECT_EQ(copy.data() == original.data(), !GetParam().owning);
    Text assigned;
    assigned = copy;
    EXPECT_EQ(assigned, original);
    Text moved = std::move(copy);
    EXPECT_EQ(moved, lasting);
    EXPECT_TRUE(copy.empty()); // NOLINT(bugprone-use-after-move): moved-from texts are empty
    assigned = std::move(moved);
    EXPECT_EQ(assigned, lasting);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextCopies,
    ::testing::Values(CopyCase { "owning", true }, CopyCase { "view", false }),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace quv::core
