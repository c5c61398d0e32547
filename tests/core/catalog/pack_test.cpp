/*
 * Packs a small catalog into one block of bytes, unpacks it, and expects equal items whose texts
 * and tags refer to the block instead of owning copies. Most tests start from the parsed JSON
 * document; the null-recipe test builds its item by hand. The damage cases alter a valid pack and
 * expect an exact error with the target catalog left as it was. Because unpacked items view the
 * pack, the pack has to stay alive and unmodified while they are read.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/catalog/item.h"
#include "core/catalog/pack.h"
#include "support/result_assertions.h"

namespace quv::core {
namespace {

// Items that between them use every member and the texts a reader finds
// hard: escapes, characters beyond ASCII, empty texts, the same text in
// several places.
constexpr const char* document = R"({"generatedAt":"2026-12-01T10:00:00.000000Z","source":"kaynak \u00e7",
"items":[
 {"id":"skill:a","name":"N\u00e9 \"quoted\" \\ back\nline","description":"","type":"skill","author":"skill",
  "repo":"o/r","source":"https://github.com/o/r","tags":["skill","çeviri","skill"],
  "install":{"kind":"skill","repo":"o/r","revision":"0123456789012345678901234567890123456789",
    "directory":"skills/a","extra":[1,2.5,null,true,{"deep":"é"}]},
  "featured":true,"license":"MIT","category":"kod","stars":0},
 {"id":"mcp:b","name":"B","description":"Tab\there 😀","type":"mcp","author":"b","repo":"","source":"s",
  "license":"","stars":18446744073709551615,"stats":{"downloads":12,"liked":0}},
 {"id":"skill:c","name":"C","description":"d","type":"skill","author":"c","repo":"","source":"s",
  "pick":{"id":"p1","label":{"en":"Pick","tr":"Seçim"},"skills":3,"agents":["claude","codex"],
   "summary":{"en":"s","tr":"ö"},"pitch":{"en":"p","tr":"p"},
   "about":{"en":{"what":"w","use":"u","does":["one","two"],"ask":"a"},
            "tr":{"what":"w","use":"u","does":[],"ask":"a"}},
   "setup":[{"agent":"claude","name":"n","command":"cmd --x","note":{"en":"e","tr":"t"}}]}}
]})";

// A failed read is reported here but does not stop the caller, which then gets an empty catalog; a
// test that indexes items should first assert their count.
Catalog sample()
{
    auto catalog = Catalog::read(document);
    EXPECT_TRUE(catalog) << catalog.error();
    return catalog ? std::move(*catalog) : Catalog {};
}

TEST(CatalogPack, HoldsExactlyWhatTheDocumentReadsAs)
{
    auto catalog = sample();
    ASSERT_EQ(catalog.items.size(), 3u);
    QUV_ASSERT_OK_AND_ASSIGN(auto pack, pack_catalog(catalog));
    Catalog unpacked;
    QUV_ASSERT_OK(unpack_catalog_into(pack, unpacked));
    EXPECT_EQ(unpacked, catalog);
    // Members the comparison could hide behind a default.
    EXPECT_EQ(unpacked.items[0].stars, 0u);
    // The first item spells out zero stars and the third has no such member, so a pack that stored
    // absence as 0 would fail one of these two checks.
    EXPECT_FALSE(unpacked.items[2].stars);
    EXPECT_EQ(unpacked.items[1].license, "");
    EXPECT_FALSE(unpacked.items[2].license);
    EXPECT_FALSE(unpacked.items[1].install);
    EXPECT_EQ((*unpacked.items[0].install)["extra"][4]["deep"], "é");
    EXPECT_EQ(unpacked.items[0].tags, (std::vector<std::string> { "skill", "çeviri", "skill" }));
    // Both ends are checked, so a text that starts inside the pack but runs past its end does not
    // count.
    auto in_pack = [&](std::string_view text) {
        return text.data() >= pack.data() && text.data() + text.size() <= pack.data() + pack.size();
    };
    for (const auto& item : unpacked.items) {
        for (const Text* text : { &item.id, &item.name, &item.description, &item.author, &item.source })
            EXPECT_FALSE(text->owns()) << item.id;
        EXPECT_FALSE(item.tags.owns()) << item.id;
        for (auto tag : item.tags)
            EXPECT_TRUE(in_pack(tag)) << item.id;
    }
}

TEST(CatalogPack, KeepsARecipeThatIsNull)
{
    Catalog catalog;
    Item item;
    item.id = "x";
    // This is a recipe whose value is JSON null, not a missing recipe. The pack has to record the
    // two differently, or the item would come back without any.
    item.install = InstallRecipe(nullptr);
    catalog.items.push_back(std::move(item));
    QUV_ASSERT_OK_AND_ASSIGN(auto pack, pack_catalog(catalog));
    Catalog unpacked;
    QUV_ASSERT_OK(unpack_catalog_into(pack, unpacked));
    ASSERT_TRUE(unpacked.items[0].install);
    EXPECT_TRUE(unpacked.items[0].install.is_null());
}

TEST(CatalogPack, PutsItsItemsBehindTheOnesAlreadyThere)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto pack, pack_catalog(sample()));
    Catalog catalog;
    // Two items are there beforehand and the sample brings three, so the total is 5 and the
    // unpacked ones take indexes 2 to 4.
    catalog.items.resize(2);
    catalog.items[0].id = "leading-1";
    catalog.items[1].id = "leading-2";
    QUV_ASSERT_OK(unpack_catalog_into(pack, catalog));
    ASSERT_EQ(catalog.items.size(), 5u);
    EXPECT_EQ(catalog.items[0].id, "leading-1");
    EXPECT_EQ(catalog.items[1].id, "leading-2");
    EXPECT_EQ(catalog.items[2].id, "skill:a");
    EXPECT_EQ(catalog.items[4].id, "skill:c");
    EXPECT_EQ(catalog.source, "kaynak ç");
}

// One way to spoil a valid pack: apply changes the bytes in place, and error is the message that
// unpacking must then give.
struct Damage {
    const char* label;
    void (*apply)(std::string& pack);
    const char* error;
};

void PrintTo(const Damage& damage, std::ostream* out)
{
    *out << damage.label;
}

// The header is 40 bytes; the first item's row follows it, starting with
// twelve text references (offset, then length) and then its first tag. The
// tags' entries (offset from the entry, then length) follow the three rows
// of 120 bytes.
constexpr std::size_t first_row = 40;
// With the sample's three items this is 40 + 3 * 120 = 400. Adding an item to the document or
// changing the row size moves it, and the tag cases would then hit other bytes.
constexpr std::size_t first_tag_entry = first_row + 3 * 120;

// Overwrites four bytes in the machine's own byte order. There is no bounds check, so the position
// plus 4 must not exceed the pack's size.
void put(std::string& pack, std::size_t at, std::uint32_t value)
{
    std::memcpy(pack.data() + at, &value, sizeof value);
}

class DamagedPack : public ::testing::TestWithParam<Damage> { };

TEST_P(DamagedPack, IsRefusedAndLeavesTheCatalogAsItWas)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto pack, pack_catalog(sample()));
    GetParam().apply(pack);
    Catalog catalog;
    // The target already holds an item and a source, so items appended or a source replaced before
    // the damage is noticed would show up below.
    catalog.items.resize(1);
    catalog.items[0].id = "leading";
    catalog.source = "before";
    QUV_ASSERT_ERROR(unpack_catalog_into(pack, catalog), GetParam().error);
    ASSERT_EQ(catalog.items.size(), 1u);
    EXPECT_EQ(catalog.items[0].id, "leading");
    EXPECT_EQ(catalog.source, "before");
}

// Offsets used by the rows: twelve references of 8 bytes put the first tag reference at first_row
// + 96. The first item has three tags, with entries at 400, 408 and 416. Writing 8 at
// first_tag_entry + 8 makes the second entry point to 408 + 8 = 416, which is inside the pack but
// still among the entries, so a check against the pack's end alone would miss it.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedPack,
    ::testing::Values(Damage { "empty", [](std::string& pack) { pack.clear(); },
                          "the catalog pack is damaged: it is too short" },
        Damage { "another format", [](std::string& pack) { pack[0] = '{'; },
            "the catalog pack was made by another build" },
        Damage { "another version", [](std::string& pack) { put(pack, 8, 999); },
            "the catalog pack was made by another build" },
        Damage { "cut short", [](std::string& pack) { pack.pop_back(); },
            "the catalog pack is damaged: its parts do not add up to its size" },
        Damage { "a byte too many", [](std::string& pack) { pack.push_back(' '); },
            "the catalog pack is damaged: its parts do not add up to its size" },
        Damage { "a text past the end", [](std::string& pack) { put(pack, first_row, 0xFFFFFFF0u); },
            "the catalog pack is damaged: a text lies outside it" },
        Damage { "a text too long", [](std::string& pack) { put(pack, first_row + 4, 0xFFFFFFFFu); },
            "the catalog pack is damaged: a text lies outside it" },
        Damage { "a tag past the end", [](std::string& pack) { put(pack, first_row + 96, 0xFFFFFF00u); },
            "the catalog pack is damaged: a tag lies outside it" },
        Damage { "a tag text past the end", [](std::string& pack) { put(pack, first_tag_entry, 0xFFFFFF00u); },
            "the catalog pack is damaged: a tag lies outside it" },
        Damage { "a tag text too long", [](std::string& pack) { put(pack, first_tag_entry + 4, 0xFFFFFFFFu); },
            "the catalog pack is damaged: a tag lies outside it" },
        Damage { "a tag text before the texts", [](std::string& pack) { put(pack, first_tag_entry + 8, 8); },
            "the catalog pack is damaged: a tag lies outside it" }),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in parameter names, so "cut
        // short" becomes "cut_short". Labels must remain distinct after that change.
        std::string name = info.param.label;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

} // namespace
} // namespace quv::core
