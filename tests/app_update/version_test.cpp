/*
 * Checks which version texts parse, the canonical text they give, and how parsed versions are
 * ordered. The rules are those of semantic versioning, with a leading "v" and outer white space
 * dropped and with build metadata taking part in the order.
 */
#include "app_update/version.h"

#include <gtest/gtest.h>

namespace quv::app_update {
namespace {

struct ParseCase {
    // Input as a user or a release tag might spell it; canonical is empty when the parse must
    // refuse it.
    std::string_view text;
    std::optional<std::string_view> canonical;
};

TEST(Version, parse)
{
    const ParseCase cases[] = {
        { "0.8.3", "0.8.3" },
        { "v0.8.2", "0.8.2" },
        { "vv1.2.0", "1.2.0" },
        { "V1.2.0", std::nullopt },
        { " \t1.0.0\n", "1.0.0" },
        { "\u00a01.0.0\u3000", "1.0.0" },
        { "1.0.0-beta.2", "1.0.0-beta.2" },
        { "1.0.0-alpha-1.x", "1.0.0-alpha-1.x" },
        { "1.0.0+build.007", "1.0.0+build.007" },
        { "1.0.0-rc.1+sha.5114f85", "1.0.0-rc.1+sha.5114f85" },
        { "1.0", std::nullopt },
        { "1.0.0.0", std::nullopt },
        { "01.0.0", std::nullopt },
        { "1.0.0-01", std::nullopt },
        { "1.0.0-", std::nullopt },
        { "1.0.0-a..b", std::nullopt },
        { "1.0.0+", std::nullopt },
        { "1.0.0-é", std::nullopt },
        { "18446744073709551616.0.0", std::nullopt },
        { "18446744073709551615.0.0", "18446744073709551615.0.0" },
        { "", std::nullopt },
        { "v", std::nullopt },
    };
    for (const auto& [text, canonical] : cases) {
        auto version = parse(text);
        // Stops at a mismatch, because the text comparison below dereferences both optionals.
        ASSERT_EQ(version.has_value(), canonical.has_value()) << text;
        if (version) {
            EXPECT_EQ(version->text(), *canonical) << text;
        }
    }
}

TEST(Version, precedence)
{
    // Each is older than the next.
    const std::string_view ordered[] = {
        "0.8.2",
        "0.8.3-alpha",
        "0.8.3-alpha.1",
        "0.8.3-alpha.2",
        "0.8.3-alpha.10",
        "0.8.3-alpha.beta",
        "0.8.3-beta",
        "0.8.3-rc.1",
        "0.8.3",
        "0.8.3+1",
        "0.8.3+2",
        "0.8.3+10",
        "0.8.3+a",
        "0.8.10",
        "0.9.0",
        "1.0.0",
    };
    // Compares neighbours in both directions, so two versions that count as equal fail as well.
    for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
        auto older = *parse(ordered[i]);
        auto newer = *parse(ordered[i + 1]);
        EXPECT_TRUE(older < newer) << ordered[i] << " < " << ordered[i + 1];
        EXPECT_FALSE(newer < older) << ordered[i];
        EXPECT_FALSE(older == newer) << ordered[i];
    }
    EXPECT_TRUE(*parse("v1.2.3+b") == *parse("1.2.3+b"));
    // Pins the version the build reports, so this text has to change together with it.
    EXPECT_EQ(running_version().text(), "0.8.3");
}

} // namespace
} // namespace quv::app_update
