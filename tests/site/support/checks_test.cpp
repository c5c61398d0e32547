/*
 * Runs tables of texts through the checks that support tickets, replies and links pass: ids,
 * status words, cleaning and length, card numbers, transaction ids and community keys. The
 * functions are called directly, with no fixture or session, so a failing row points at one rule
 * and not at a command. Refusals carry an error that reads as JSON with a code and a field, while
 * an unknown status falls back to a default and a link without a key gives an empty optional. The
 * card tests take their rows from a JSON fixture, so that file has to stay readable from the
 * source tree.
 */
#include <gtest/gtest.h>

#include "site/support/records.h"
#include "site/support/text_checks.h"
#include "site/support/ticket_id.h"
#include "support/test_paths.h"
#include "util/text/utf8.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace quv::site::support {
namespace {

// An empty id means the input must be refused. Otherwise it holds the normalised form, which can
// differ from the input.
struct IdCase {
    std::string input;
    std::optional<std::string> id;
};

TEST(TicketId, accepts_only_the_five_hex_groups)
{
    // Blanks around the id are trimmed and hex letters lower-cased, as the first row shows. The
    // shape is then strict: missing dashes, braces, a first group of 7 or 9 digits, the letter g,
    // a trailing dash and a doubled dash are each refused, not repaired.
    const IdCase cases[] = {
        { " 3F2504E0-4F89-11D3-9A0C-0305E82C3301 ", "3f2504e0-4f89-11d3-9a0c-0305e82c3301" },
        { "3f2504e0-4f89-11d3-9a0c-0305e82c3301", "3f2504e0-4f89-11d3-9a0c-0305e82c3301" },
        { "3f2504e04f8911d39a0c0305e82c3301", std::nullopt },
        { "{3f2504e0-4f89-11d3-9a0c-0305e82c3301}", std::nullopt },
        { "3f2504e-4f89-11d3-9a0c-0305e82c3301", std::nullopt },
        { "3f2504e00-4f89-11d3-9a0c-0305e82c3301", std::nullopt },
        { "3f2504e0-4f89-11d3-9a0c-0305e82c330g", std::nullopt },
        { "3f2504e0-4f89-11d3-9a0c-0305e82c3301-", std::nullopt },
        { "3f2504e0-4f89-11d3-9a0c--0305e82c3301", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& row : cases) {
        auto id = ticket_id(row.input);
        if (row.id) {
            // The assertion has to come before the dereference: ASSERT leaves the test, where
            // EXPECT would go on to read an absent value.
            ASSERT_TRUE(id) << row.input;
            EXPECT_EQ(*id, *row.id);
        } else {
            ASSERT_FALSE(id) << row.input;
            EXPECT_EQ(id.error().to_json(),
                nlohmann::json({ { "code", "gecersiz" }, { "field", "id" }, { "kind", "validation" } }));
        }
    }
}

TEST(TicketStatus, keeps_the_three_words_exactly)
{
    EXPECT_EQ(ticket_status("acik"), "acik");
    EXPECT_EQ(ticket_status("inceleme"), "inceleme");
    EXPECT_EQ(ticket_status("cozuldu"), "cozuldu");
    // The match is exact, with no trimming or case folding: " cozuldu" and "Cozuldu" are as
    // unknown as "kapali", and unknown words read as "acik".
    for (auto other : { "", "Cozuldu", " cozuldu", "kapali" })
        EXPECT_EQ(ticket_status(other), "acik") << other;
}

TEST(Clean, removes_invisible_and_control_characters)
{
    // The values sit close to the kept ones below, so a range drawn too wide shows up in one of
    // the two loops. For example 0x200B and 0x200E go while the joiners 0x200C and 0x200D between
    // them stay, and 0x2060 and 0x2066 go while 0x2061 and 0x2065 stay.
    const char32_t removed[] = { 0x00, 0x08, 0x0B, 0x0C, 0x0E, 0x1F, 0x7F, 0x9F, 0xAD, 0x61C, 0x115F, 0x1160,
        0x180E, 0x200B, 0x200E, 0x200F, 0x2028, 0x2029, 0x202A, 0x202E, 0x2060, 0x2066, 0x2069, 0x3164,
        0xFEFF, 0xFFA0 };
    for (char32_t c : removed) {
        // The character is put inside the word, since at an end the trimming could take a blank
        // away and hide what the removal does.
        std::string text = "ab";
        util::text::append_utf8(text, c);
        text += "c";
        auto cleaned = clean(text, 1, 10, "body");
        ASSERT_TRUE(cleaned) << std::hex << unsigned(c);
        EXPECT_EQ(*cleaned, "abc") << std::hex << unsigned(c);
    }
    for (char32_t kept : { U'\t', U'\n', U'\r', char32_t(0x200C), char32_t(0x200D), char32_t(0x2061),
             char32_t(0x2065) }) {
        std::string text = "ab";
        util::text::append_utf8(text, kept);
        text += "c";
        auto cleaned = clean(text, 1, 10, "body");
        ASSERT_TRUE(cleaned);
        EXPECT_EQ(*cleaned, text) << std::hex << unsigned(kept);
    }
}

struct CleanCase {
    std::string text;
    // Both bounds are inclusive and apply to the text that is left after removal and trimming.
    std::size_t min, max;
    std::optional<std::string> code; // none: accepted
};

TEST(Clean, trims_after_removal_and_bounds_in_utf16_units)
{
    // Removal runs first: the first row becomes " ab ", then "ab", which is 2 units and under 3.
    // The soft hyphen leaves 9 of the 10 units needed. Text that ends up empty is "required", not
    // "too-short", even with a minimum of 1. The rows of 120 and 121 letters fix the upper bound
    // as inclusive.
    const CleanCase cases[] = {
        // A zero width space next to a blank does not protect the blank.
        { "\u200B ab \u200B", 3, 120, "too-short" },
        { "ab\xF0\x9F\x98\x80", 3, 120, std::nullopt }, // counts 4
        { std::string(121, 'a'), 3, 120, "too-long" },
        { std::string(120, 'a'), 3, 120, std::nullopt },
        { "abcdefghi\u00AD", 10, 4000, "too-short" },
        { " \u200B \u200B ", 1, 4000, "required" },
        { "x", 1, 4000, std::nullopt },
    };
    for (const auto& row : cases) {
        auto cleaned = clean(row.text, row.min, row.max, "subject");
        if (!row.code) {
            EXPECT_TRUE(cleaned) << row.text;
            continue;
        }
        ASSERT_FALSE(cleaned) << row.text;
        EXPECT_EQ(cleaned.error().to_json()["code"], *row.code) << row.text;
        EXPECT_EQ(cleaned.error().to_json()["field"], "subject");
    }
}

// The page checks the same table, so both refuse the same texts.
nlohmann::json card_table()
{
    return nlohmann::json::parse(quv::testing::read_source_file("tests/fixtures/support/card-numbers.json"));
}

TEST(CardLike, finds_card_numbers_however_they_are_written)
{
    auto cards = card_table()["cards"];
    // A missing key reads as null, which is empty too. Without this guard the loop would run zero
    // times and the test would pass having checked nothing.
    ASSERT_FALSE(cards.empty());
    for (const auto& text : cards)
        EXPECT_TRUE(card_like(text.get<std::string>())) << text;
}

TEST(CardLike, lets_other_numbers_through)
{
    auto others = card_table()["notCards"];
    ASSERT_FALSE(others.empty());
    for (const auto& text : others)
        EXPECT_FALSE(card_like(text.get<std::string>())) << text;
}

// Digits of scripts newer than the shared table's Unicode version are digits
// on neither side, so the page and the host let the same texts through.
TEST(CardLike, reads_no_digits_the_shared_table_does_not_know)
{
    auto unknown = card_table()["unknownDigits"];
    ASSERT_FALSE(unknown.empty());
    for (const auto& text : unknown)
        EXPECT_FALSE(card_like(text.get<std::string>())) << text;
}

// A link nested in links many times over carries its blanks as long chains
// of "%25": each is read as the blank it stands for.
TEST(CardLike, reads_blanks_encoded_many_times_over)
{
    // Two levels would give "%252520", which decodes to "%2520", then "%20", then a blank. With
    // 50,000 levels each blank is 100,003 characters long, so decoding one level per pass would
    // read the chain 50,000 times over.
    std::string blank = "%";
    for (int level = 0; level < 50'000; ++level)
        blank += "25";
    blank += "20";
    EXPECT_TRUE(card_like("4111" + blank + "1111" + blank + "1111" + blank + "1111"));
    // The last digit breaks the Luhn checksum, so the same blanks around a number that is no card
    // must not trigger a refusal.
    EXPECT_FALSE(card_like("4111" + blank + "1111" + blank + "1111" + blank + "1112"));
}

TEST(TransactionId, three_to_64_safe_bytes)
{
    // Letters, digits, underscore and dash pass, and the length may be 3 to 64. Nothing is trimmed
    // here: " ab_12" is refused, so a caller that accepts padded input has to trim it first.
    EXPECT_TRUE(transaction_id("ab_12-CD"));
    EXPECT_TRUE(transaction_id(std::string(64, 'x')));
    EXPECT_FALSE(transaction_id(std::string(65, 'x')));
    EXPECT_FALSE(transaction_id("ab"));
    EXPECT_FALSE(transaction_id(" ab_12"));
    EXPECT_FALSE(transaction_id("ab 12"));
    EXPECT_FALSE(transaction_id("ab.12"));
}

struct LinkCase {
    std::string link;
    std::optional<std::string> community;
};

TEST(CommunityOfLink, takes_the_key_after_c)
{
    // The key ends at a slash, question mark, hash or the end of the link, and comes back in lower
    // case. A percent sign or dot inside it refuses the link instead of cutting the key short. The
    // prefix "/c/" must match exactly at the start, so "/C/" and absolute addresses give no key.
    const LinkCase cases[] = {
        { "/c/agents/t/123", "agents" },
        { "/c/agents?tab=konular", "agents" },
        { "/c/agents#top", "agents" },
        { "/c/Agents", "agents" },
        { "/c/Ada-Club_2/t/9", "ada-club_2" },
        { "/c/ag%2Fents/t/1", std::nullopt },
        { "/c/ag.ents", std::nullopt },
        { "/c/" + std::string(121, 'a'), std::nullopt },
        { "/c/", std::nullopt },
        { "/c//t/1", std::nullopt },
        { "c/agents", std::nullopt },
        { "/C/agents", std::nullopt },
        { "https://quvskills.example/c/agents", std::nullopt },
    };
    for (const auto& row : cases)
        EXPECT_EQ(community_of_link(row.link), row.community) << row.link;
}

} // namespace
} // namespace quv::site::support
