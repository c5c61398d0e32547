/*
 * Checks how one element of the site's update list becomes the post that the window receives, and
 * checks the helpers that validate skill ids, read members as strings and map status words. Most
 * cases are tables that pair raw JSON with the expected result. For whole posts, read_post gives
 * the serialised text and written builds the expected text from a bare post plus the members that
 * differ. The two strings are compared in full, so member order and number format count too.
 */
#include <gtest/gtest.h>

#include "site/updates/posts.h"

#include <fmt/format.h>

namespace quv::site::updates {
namespace {

using json = nlohmann::ordered_json;

// A post as the window gets it from the members that differ from those of
// a bare post of k:a, version 1.
std::string written(std::string_view rest = "")
{
    // The members stand in the order in which a post is serialised; ordered_json keeps that order,
    // and the comparison is on text. Unset members are written as null, not left out.
    json out = json::parse(R"({"skill":"k:a","title":"","version":"1","at":null,"note":null,"auto":false,)"
                           R"("measure":null,"measuredAt":null,"before":null,"after":null,"post":null})");
    // update replaces a known member in its place and appends a new one, so a status passed here
    // lands after post, at the very end.
    if (!rest.empty())
        out.update(json::parse(rest));
    return out.dump();
}

// Gives nullopt when post_of refuses the element, which keeps a refused element apart from a post
// whose members are all at their defaults.
std::optional<std::string> read_post(std::string_view element, bool with_status = false)
{
    auto post = post_of(nlohmann::json::parse(element), with_status);
    if (!post)
        return std::nullopt;
    return util::json::to_json(*post).dump();
}

TEST(SkillId, takes_u_or_k_and_up_to_160_bytes)
{
    // The 160 bytes are counted after the two-byte prefix, so the longest id accepted here has 162
    // bytes. Capitals pass in the name, as in u:A1, though not in the prefix.
    for (const std::string& id : std::vector<std::string> { "k:a", "u:A1", "k:my-skill.v2_x", "k:" + std::string(160, 'a') })
        EXPECT_TRUE(valid_skill_id(id)) << id;
    for (const std::string& id : std::vector<std::string> { "", "k:", "x:abc", "kk:a", "k:-a", "k:.a", "K:abc", "k:a b", ":a", "k:a/b",
             "k:" + std::string(161, 'a'), "k:é" })
        EXPECT_FALSE(valid_skill_id(id)) << id;
}

TEST(MemberString, gives_strings_as_they_stand_and_numbers_as_json_text)
{
    // A number keeps its JSON spelling: 2.0 gives "2.0" and not "2", while the integer 3 gives
    // "3". An empty string is still a value, distinct from an absent member.
    auto value = nlohmann::json::parse(R"({"s":" x ","e":"","i":3,"n":-4,"f":2.0,"g":2.5,"b":true,"z":null,"o":{}})");
    EXPECT_EQ(string(value, "s"), " x ");
    EXPECT_EQ(string(value, "e"), "");
    EXPECT_EQ(string(value, "i"), "3");
    EXPECT_EQ(string(value, "n"), "-4");
    EXPECT_EQ(string(value, "f"), "2.0");
    EXPECT_EQ(string(value, "g"), "2.5");
    for (auto member : { "b", "z", "o", "absent" })
        EXPECT_EQ(string(value, member), std::nullopt) << member;
    // A value that is not an object has no members, so "0" does not reach the first array element.
    EXPECT_EQ(string(nlohmann::json::parse(R"(["s"])"), "0"), std::nullopt);
}

TEST(StatusOf, maps_the_site_words)
{
    struct Row {
        const char* value;
        std::optional<std::string> status;
    };
    // No status member, or no object at all, gives no status. A member that is there but has an
    // unmapped word, a different case or another type gives "unknown".
    const Row rows[] = {
        { R"({})", std::nullopt },
        { R"(5)", std::nullopt },
        { R"({"status":"red"})", "rejected" },
        { R"({"status":"yayinda"})", "published" },
        { R"({"status":"inceleme"})", "review" },
        { R"({"status":"Yayinda"})", "unknown" },
        { R"({"status":7})", "unknown" },
        { R"({"status":null})", "unknown" },
    };
    for (const auto& row : rows)
        EXPECT_EQ(status_of(nlohmann::json::parse(row.value)), row.status) << row.value;
}

TEST(PostOf, leaves_out_elements_without_a_skill_or_version)
{
    // An empty v does not fall back to version, so the element with v "" and version "2.0" is
    // refused. Only blank text is refused as a version; the spaces in " k:a" make the skill id
    // itself invalid.
    for (const char* element : { R"({"v":"1"})", R"({"skill":"K:abc","v":"1"})", R"({"skill":" k:a","v":"1"})",
             R"({"skill":"k:a","v":"","version":"2.0"})", R"({"skill":"k:a","version":" \t"})",
             R"({"skill":"k:a"})", R"({"skill":"k:a","v":null})", R"({"skill":5,"v":"1"})", R"("k:a")", "null" })
        EXPECT_EQ(read_post(element), std::nullopt) << element;
}

TEST(PostOf, reads_each_member_by_its_rule)
{
    struct Row {
        const char* members;
        const char* expected;
    };
    // Small times are taken as seconds and multiplied by 1000 before the fraction is dropped:
    // 1700000000.5 gives 1700000000500. The value 1700000000000 is kept as milliseconds, and 1e300
    // is held at the largest 64-bit integer. For auto, the integer 1 counts as true but 1.0 does
    // not.
    const Row rows[] = {
        { R"("v":" 1 ","version":"2")", R"({"version":" 1 "})" },
        { R"("v":null,"version":"2")", R"({"version":"2"})" },
        { R"("v":3)", R"({"version":"3"})" },
        { R"("title":"T")", R"({"title":"T"})" },
        { R"("title":7)", R"({"title":"7"})" },
        { R"("at":1700000000)", R"({"at":1700000000000})" },
        { R"("at":1700000000000)", R"({"at":1700000000000})" },
        { R"("at":1700000000.5)", R"({"at":1700000000500})" },
        { R"("at":0)", "{}" },
        { R"("at":-5)", "{}" },
        { R"("at":"1700")", "{}" },
        { R"("at":null)", "{}" },
        { R"("at":1e300)", R"({"at":9223372036854775807})" },
        { R"("measuredAt":999999999999.5)", R"({"measuredAt":999999999999500})" },
        { R"("note":"  ")", "{}" },
        { R"("note":" hi ")", R"({"note":" hi "})" },
        { R"("auto":true)", R"({"auto":true})" },
        { R"("auto":1)", R"({"auto":true})" },
        { R"("auto":1.0)", "{}" },
        { R"("auto":"1")", "{}" },
        { R"("auto":2)", "{}" },
        { R"("state":"bekliyor","queued":true)", R"({"measure":"queued"})" },
        { R"("state":"bekliyor","queued":1)", R"({"measure":"measuring"})" },
        { R"("state":"bekliyor")", R"({"measure":"measuring"})" },
        { R"("state":"olcum")", R"({"measure":"measured"})" },
        { R"("state":"eski")", R"({"measure":"stale"})" },
        { R"("state":"Eski")", "{}" },
        { R"("state":1)", "{}" },
        { R"("before":80,"after":81.5)", R"({"before":80.0,"after":81.5})" },
        { R"("before":"80","after":null)", "{}" },
        { R"("post":{"body":"B"})", R"({"post":{"id":"","body":"B"}})" },
        { R"("post":{"id":4,"body":""})", R"({"post":{"id":"4","body":""}})" },
        { R"("post":{"id":"p"})", "{}" },
        { R"("post":"B")", "{}" },
        { R"("status":"yayinda")", "{}" },
    };
    for (const auto& row : rows) {
        std::string members = row.members;
        // A row that starts with "v" brings its own version, so the default "v":"1" is added only
        // to the others. This lets the null v row show the fallback to version.
        auto element = members.starts_with("\"v\"") ? fmt::format(R"({{"skill":"k:a",{}}})", members)
                                                    : fmt::format(R"({{"skill":"k:a","v":"1",{}}})", members);
        EXPECT_EQ(read_post(element), written(row.expected)) << element;
    }
    // This stands outside the table because a row starting with "version" would be given the
    // default v, which wins over version.
    EXPECT_EQ(read_post(R"({"skill":"k:a","version":3})"), written(R"({"version":"3"})"));
}

TEST(PostOf, adds_the_review_status_only_when_asked)
{
    // A missing status reads as "unknown" here, whereas status_of alone gives no value for it.
    EXPECT_EQ(read_post(R"({"skill":"k:a","v":"1"})", true), written(R"({"status":"unknown"})"));
    EXPECT_EQ(read_post(R"({"skill":"k:a","v":"1","status":"yayinda"})", true), written(R"({"status":"published"})"));
    EXPECT_EQ(read_post(R"({"skill":"k:a","v":"1","status":3})", true), written(R"({"status":"unknown"})"));
    EXPECT_EQ(read_post(R"({"skill":"k:a","v":"1","status":"red"})", false), written());
}

} // namespace
} // namespace quv::site::updates
