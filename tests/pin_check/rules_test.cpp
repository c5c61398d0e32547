/*
 * Checks the pin_check rules that accept or refuse repository and ref names, parse text as a
 * single JSON value, and find the folder of a skill from a file path. The tests call each rule
 * directly on literal inputs and share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "pin_check/rules.h"

namespace quv::pin_check {
namespace {

TEST(PinCheckRules, Repositories)
{
    for (const char* good : { "acme/tools", "a.b_c-d/E.9", "x/..." })
        EXPECT_TRUE(valid_repo(good)) << good;
    // The text is 100 + 1 + 99 = 200 characters long and still passes; with the one letter added
    // in the list below, 201 characters, it is refused.
    std::string longest = std::string(100, 'a') + "/" + std::string(99, 'b');
    EXPECT_TRUE(valid_repo(longest));
    for (std::string bad : { std::string("acme"), std::string("acme/"), std::string("/tools"),
             std::string("a/b/c"), std::string("./x"), std::string("x/.."), std::string("a b/c"),
             std::string("a/b%2f"), longest + "b" })
        EXPECT_FALSE(valid_repo(bad)) << bad;
}

TEST(PinCheckRules, Refs)
{
    for (const char* good : { "main", "release/1.0", "-x", "v1.2.3", "a_b" })
        EXPECT_TRUE(valid_ref(good)) << good;
    EXPECT_TRUE(valid_ref(std::string(200, 'r')));
    for (std::string bad : { std::string(), std::string("a..b"), std::string("/main"), std::string("main/"),
             std::string("a b"), std::string("a~1"), std::string(201, 'r') })
        EXPECT_FALSE(valid_ref(bad)) << bad;
}

TEST(PinCheckRules, JsonValue)
{
    EXPECT_EQ(json_value(R"({"a":[1,2]})"), nlohmann::json::parse(R"({"a":[1,2]})"));
    EXPECT_EQ(json_value("  7 "), nlohmann::json(7));
    EXPECT_EQ(json_value("<html>"), std::nullopt);
    // Spaces around a value are accepted above, but a second value after the first makes the whole
    // text invalid.
    EXPECT_EQ(json_value("{} {}"), std::nullopt);
    EXPECT_EQ(json_value(""), std::nullopt);
}

TEST(PinCheckRules, SkillDirectory)
{
    // A skill file at the top has no parent folder to name, so the answer is "." rather than an
    // empty text.
    EXPECT_EQ(skill_directory("SKILL.md"), ".");
    EXPECT_EQ(skill_directory("skills/pdf/SKILL.md"), "skills/pdf");
    EXPECT_EQ(skill_directory("skill.md"), std::nullopt);
    EXPECT_EQ(skill_directory("docs/README.md"), std::nullopt);
    EXPECT_EQ(skill_directory("../x/SKILL.md"), std::nullopt);
    EXPECT_EQ(skill_directory("/abs/SKILL.md"), std::nullopt);
    EXPECT_EQ(skill_directory("/SKILL.md"), std::nullopt);
}

} // namespace
} // namespace quv::pin_check
