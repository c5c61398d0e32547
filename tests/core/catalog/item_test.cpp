/*
 * Checks the JSON form of a single catalog item and of the records inside it, its usage statistics
 * and its pick. Texts go through read_item or read_text and back through write_item or write_text,
 * and the results are compared as records and as exact text. The cases settle three things for the
 * members: what may be left out, what may be null, and what is still written when there is no
 * value. Records can also be read from arrays, with the members in order.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "core/catalog/item.h"
#include "support/result_assertions.h"
#include "util/json/read.h"

namespace quv::core {
namespace {

// Has seven members and leaves out those whose defaults the first test checks.
constexpr const char* minimal_item
    = R"({"id":"skill:acme/tools:pdf/SKILL.md","name":"pdf","description":"Reads PDFs.","type":"skill","author":"acme","repo":"Acme/Tools","source":"https://github.com/Acme/Tools"})";

TEST(ItemRecord, LeftOutMembersTakeTheirDefaults)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto item, read_item(minimal_item));
    EXPECT_EQ(item.id, "skill:acme/tools:pdf/SKILL.md");
    EXPECT_EQ(item.repo, "Acme/Tools");
    EXPECT_TRUE(item.tags.empty());
    EXPECT_FALSE(item.featured);
    // A missing category is an empty text, not an absent value, so it is written as "" further
    // down.
    EXPECT_EQ(item.category, "");
    EXPECT_FALSE(item.install);
    EXPECT_FALSE(item.license);
    EXPECT_FALSE(item.stars);
    EXPECT_FALSE(item.stats);
    EXPECT_FALSE(item.pick);
}

TEST(ItemRecord, WritesTwelveMembersAlwaysAndTheRestWhenPresent)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto item, read_item(minimal_item));
    // Without a value, install and license are still written as null, while stars, stats and pick
    // disappear from the text.
    EXPECT_EQ(write_item(item),
        R"({"id":"skill:acme/tools:pdf/SKILL.md","name":"pdf","description":"Reads PDFs.","type":"skill","author":"acme","repo":"Acme/Tools","source":"https://github.com/Acme/Tools","tags":[],"install":null,"featured":false,"license":null,"category":""})");
}

TEST(ItemRecord, ReadBackFromItsOwnWritingIsTheSameRecord)
{
    Item item;
    item.id = "quv-pick:starter";
    item.name = "Starter";
    // The newline, the quotes and the non-ASCII letter must survive being escaped and read back.
    item.description = "Line one\nline \"two\" ü";
    item.type = "skill";
    item.author = "quv";
    item.source = "https://quvskills.com/picks/starter";
    item.tags = { "a", "b" };
    item.install = InstallRecipe { { "kind", "mcp" },
        { "config", { { "url", "https://x.example/mcp" }, { "type", "http" } } } };
    item.featured = true;
    item.license = "MIT";
    item.category = "kod";
    // The largest 64-bit value, 2^64 - 1. Passing it through a double would round it to 2^64 and
    // break the comparison at the end.
    item.stars = 18446744073709551615ULL;
    item.stats = UsageStats { 1, std::nullopt, 3, 0, std::nullopt };
    // The braces follow the members: id, label, skills, agents, summary, pitch, about, setup.
    // Paired texts hold "en" first and "tr" second.
    item.pick = PickInfo { "starter", { "Starter", "Başlangıç" }, 2, { "claude", "codex" }, { "s", "ö" },
        { "p", "ş" }, { { "w", "u", { "d1", "d2" }, "a" }, { "ne", "kullan", { "yapar" }, "sor" } },
        { { "claude", "pdf", "quv install pdf", { "note", "not" } } } };
    std::string text = write_item(item);
    // The recipe comes out with its keys sorted at both levels, though it was given with "kind"
    // before "config" and "url" before "type".
    EXPECT_NE(text.find(R"("install":{"config":{"type":"http","url":"https://x.example/mcp"},"kind":"mcp"})"),
        std::string::npos);
    // The two absent counters leave no trace, but "liked" has the value 0 and is written.
    EXPECT_NE(text.find(R"("stats":{"downloads":1,"uninstalls":3,"liked":0},"pick":{"id":"starter","label")"),
        std::string::npos);
    QUV_ASSERT_OK_AND_ASSIGN(auto again, read_item(text));
    EXPECT_EQ(again, item);
}

TEST(ItemRecord, ReadsAnArrayOfItsMembersInOrder)
{
    // The thirteen values run from id to stars. stats and pick come after them and may be missing
    // from the end, unlike the counters of UsageStats, where an array of four is refused.
    QUV_ASSERT_OK_AND_ASSIGN(auto item,
        read_item(
            R"(["mcp:io.x/y","Y","d","mcp","x","","https://registry.example/y",["t"],null,true,"MIT","veri",5])"));
    EXPECT_EQ(item.tags, std::vector<std::string> { "t" });
    EXPECT_TRUE(item.featured);
    EXPECT_EQ(item.license, "MIT");
    EXPECT_EQ(item.stars, 5u);
}

struct ItemError {
    const char* label;
    const char* text;
    const char* error;
};

// Lets gtest name a failing case by its label; it must stay in the namespace of ItemError to be
// found.
void PrintTo(const ItemError& c, std::ostream* out)
{
    *out << c.label;
}

class ItemErrors : public testing::TestWithParam<ItemError> { };

TEST_P(ItemErrors, AreRefusedWithTheReaderText)
{
    QUV_ASSERT_ERROR(read_item(GetParam().text), GetParam().error);
}

// Leaving a member out is not the same as null: tags, featured and category have defaults but
// refuse null. A wrong value is reported as soon as it is read, so {"stats":"many"} fails on stats
// and not on the missing id. Too few counters are noticed at the closing bracket, column 107, and
// too many at the sixth value, column 110.
INSTANTIATE_TEST_SUITE_P(Cases, ItemErrors,
    testing::Values(ItemError { "no_description",
                        R"({"id":"a","name":"n","type":"skill","author":"x","repo":"","source":"s"})",
                        "missing field `description` at line 1 column 72" },
        ItemError { "negative_stars",
            R"({"id":"a","name":"n","description":"d","type":"skill","author":"x","repo":"","source":"s","stars":-1})",
            "invalid value: integer `-1`, expected u64 at line 1 column 100" },
        ItemError { "fraction_stars",
            R"({"id":"a","name":"n","description":"d","type":"skill","author":"x","repo":"","source":"s","stars":1.5})",
            "invalid type: floating point `1.5`, expected u64 at line 1 column 101" },
        ItemError { "null_tags",
            R"({"id":"a","name":"n","description":"d","type":"skill","author":"x","repo":"","source":"s","tags":null})",
            "invalid type: null, expected a sequence at line 1 column 101" },
        ItemError { "null_featured",
            R"({"id":"a","name":"n","description":"d","type":"skill","author":"x","repo":"","source":"s","featured":null})",
            "invalid type: null, expected a boolean at line 1 column 105" },
        ItemError { "null_category",
            R"({"id":"a","name":"n","description":"d","type":"skill","author":"x","repo":"","source":"s","category":null})",
            "invalid type: null, expected a string at line 1 column 105" },
        ItemError { "repeated_id", R"({"id":"a","id":"b"})", "duplicate field `id` at line 1 column 14" },
        ItemError { "not_a_record", R"(true)",
            "invalid type: boolean `true`, expected struct Item at line 1 column 4" },
        ItemError { "stats_of_four",
            R"({"id":"a","name":"n","description":"d","type":"skill","author":"x","repo":"","source":"s","stats":[1,2,3,4]})",
            "invalid length 4, expected struct UsageStats with 5 elements at line 1 column 107" },
        ItemError { "stats_of_six",
            R"({"id":"a","name":"n","description":"d","type":"skill","author":"x","repo":"","source":"s","stats":[1,2,3,4,5,6]})",
            "trailing characters at line 1 column 110" },
        ItemError { "stats_string", R"({"stats":"many"})",
            "invalid type: string \"many\", expected struct UsageStats at line 1 column 15" },
        ItemError {
            "pick_without_label", R"({"pick":{"id":"p"}})", "missing field `label` at line 1 column 18" }));

struct PickSkillsCase {
    // Pasted into the document as it stands, so it brings its own trailing comma, and an empty
    // text leaves the member out.
    const char* skills_member;
    std::optional<std::uint32_t> skills;
};

class PickSkills : public testing::TestWithParam<PickSkillsCase> { };

// "skills" may be left out or null; it is always written, as null when none.
TEST_P(PickSkills, ReadsAbsentAsNullAndAlwaysWritesIt)
{
    // "does" has one line under "en" and none under "tr", so mixing up the two languages would
    // fail the check below.
    std::string text = std::string(R"({"id":"p","label":{"en":"a","tr":"b"},)") + GetParam().skills_member
        + R"("agents":[],"summary":{"en":"","tr":""},"pitch":{"en":"","tr":""},)"
        + R"("about":{"en":{"what":"","use":"","does":["x"],"ask":""},"tr":{"what":"","use":"","does":[],"ask":""}},)"
        + R"("setup":[]})";
    QUV_ASSERT_OK_AND_ASSIGN(auto pick, util::json::read_text<PickInfo>(text));
    EXPECT_EQ(pick.skills, GetParam().skills);
    EXPECT_EQ(pick.about.en.does, std::vector<std::string> { "x" });
    std::string written = util::json::write_text(pick);
    std::string expected
        = GetParam().skills ? fmt::format(R"("skills":{},)", *GetParam().skills) : R"("skills":null,)";
    // Looking for the neighbours as well pins the place of "skills" between "label" and "agents",
    // not only its value.
    EXPECT_NE(written.find(R"("label":{"en":"a","tr":"b"},)" + expected + R"("agents")"), std::string::npos)
        << written;
}

INSTANTIATE_TEST_SUITE_P(Cases, PickSkills,
    testing::Values(PickSkillsCase { "", std::nullopt }, PickSkillsCase { R"("skills":null,)", std::nullopt },
        PickSkillsCase { R"("skills":3,)", 3u }));

TEST(PickSkills, RefusesATextForTheLinesOfWhatItDoes)
{
    // The other members are present and of the right type, so the refusal is due to "does": a
    // single text is not taken for a list of one line.
    EXPECT_FALSE(util::json::read_text<PickAbout>(R"({"what":"","use":"","does":"one line","ask":""})"));
}

struct StatsCase {
    const char* text;
    UsageStats stats;
    // Always the object form, whichever form was read.
    const char* written;
};

class UsageStatsRecord : public testing::TestWithParam<StatsCase> { };

TEST_P(UsageStatsRecord, ReadsAndWritesOnlyPresentCounters)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto stats, util::json::read_text<UsageStats>(GetParam().text));
    EXPECT_EQ(stats, GetParam().stats);
    EXPECT_EQ(util::json::write_text(stats), GetParam().written);
}

// An object may leave counters out, while an array holds all five with null for an absent one. A
// null in an object counts as absent, an unknown member is passed over, and 0 is a count that is
// written: [null,2,null,null,0] becomes {"installs":2,"disliked":0}.
INSTANTIATE_TEST_SUITE_P(Cases, UsageStatsRecord,
    testing::Values(StatsCase { R"({"downloads":3})", { 3 }, R"({"downloads":3})" },
        StatsCase { R"([1,2,3,4,5])", { 1, 2, 3, 4, 5 },
            R"({"downloads":1,"installs":2,"uninstalls":3,"liked":4,"disliked":5})" },
        StatsCase { R"([null,2,null,null,0])", { std::nullopt, 2, std::nullopt, std::nullopt, 0 },
            R"({"installs":2,"disliked":0})" },
        StatsCase { R"({"liked":null,"other":[1]})", {}, R"({})" }));

} // namespace
} // namespace quv::core
