/*
 * Checks how people cards and the cursor of the next page are read from directory HTML. Whole
 * pages go through parse_directory and are compared as JSON text, then the helpers for text,
 * attributes, elements, digits, links and cursors are tried on small inputs. Markup that does not
 * match gives an empty list, an empty optional or false, not an error.
 */
#include "site/people/directory_page.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace quv::site::people {
namespace {

constexpr std::string_view site = "https://quvskills.example";

// Reads the page as raw bytes. A file that cannot be opened gives an empty string and no failure,
// so the caller has to check for that.
std::string fixture(std::string_view name)
{
    std::ifstream file(quv::testing::source_path("tests/fixtures/people") / name, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

struct PageCase {
    const char* file;
    const char* expected;
};

TEST(DirectoryPage, reads_the_cards_a_page_holds)
{
    // The later cards show the fallbacks: missing texts become null, tier and followers become 0,
    // and a card keeps its key even where id is null. A bad cursor costs only next, not the cards
    // on the page.
    const PageCase cases[] = {
        { "cards.html",
            R"({"items":[)"
            R"({"id":"ada-lovelace","key":"ada-lovelace","name":"Ada & Bob","mate":"codex","motto":"Writes tidy code",)"
            R"("tier":2,"followers":1204,"staff":true,"common":3,"skill":"tidy-commits"},)"
            R"({"id":null,"key":"ada_x","name":"AB&#X43;<b> &foo; &amp","mate":null,"motto":null,)"
            R"("tier":7,"followers":123,"staff":false,"common":null,"skill":null},)"
            R"({"id":null,"key":"Grace_H","name":"Grace","mate":null,"motto":null,)"
            R"("tier":0,"followers":0,"staff":false,"common":null,"skill":null}],)"
            R"("next":"3.1714557600000.abcdef"})" },
        { "not_a_cursor.html",
            R"({"items":[{"id":"lone-person","key":"lone-person","name":"Lone","mate":null,"motto":null,)"
            R"("tier":0,"followers":0,"staff":false,"common":null,"skill":null}],"next":null})" },
        { "empty.html", R"({"items":[],"next":null})" },
    };
    for (const auto& row : cases) {
        auto page = fixture(row.file);
        // An empty text from the other pages would mean that the fixture was not read.
        ASSERT_TRUE(row.file == std::string_view("empty.html") || !page.empty()) << row.file;
        EXPECT_EQ(util::json::write_text(parse_directory(page, site)), row.expected) << row.file;
    }
}

TEST(DirectoryPage, cards_cut_at_the_end_of_the_page_and_foreign_pages_give_nothing)
{
    // The page ends inside the card, with neither the heading nor the article closed, and the name
    // is still read.
    auto open = parse_directory(R"(<article class="xcard" data-follow="abcdef-1"><h3 class="xcard__name"><a>Open</a>)", site);
    ASSERT_EQ(open.items.size(), 1u);
    EXPECT_EQ(open.items[0].name, "Open");
    // Matching is case-sensitive, so ARTICLE in capitals is not a card.
    for (const char* page : { "<html>nothing</html>", "{\"people\":[]}", "\xFF\xFE<article", "<ARTICLE class=\"xcard\">" })
        EXPECT_TRUE(parse_directory(page, site).items.empty()) << page;
}

TEST(DirectoryPage, clean_text_decodes_references_after_dropping_tags)
{
    // Decimal references and those with a small x are decoded, while a capital X leaves the
    // reference as written.
    EXPECT_EQ(clean_text("&#65;&#x42;&#X43;&lt;"), "AB&#X43;<");
    // Because tags go first, an escaped tag survives as visible text. Decoding first would turn it
    // into a real tag and lose it.
    EXPECT_EQ(clean_text("&lt;b&gt;bold&lt;/b&gt;"), "<b>bold</b>");
    EXPECT_EQ(clean_text("a <b>b</b>\n\t c > d"), "a b c > d");
    // A tag that never closes is dropped up to the end of the text.
    EXPECT_EQ(clean_text("cut <b"), "cut");
    // D800 is a surrogate and 110000 lies just past the last code point, so both stay as written.
    // Decimal 1114111 is 10FFFF in hexadecimal, the last valid code point, and becomes four UTF-8
    // bytes.
    EXPECT_EQ(clean_text("&#xD800; &#x110000; &#1114111; &#x1F600;"), "&#xD800; &#x110000; \xF4\x8F\xBF\xBF \xF0\x9F\x98\x80");
    // The name of a reference ends within ten bytes of its ampersand.
    EXPECT_EQ(clean_text("&#00000065;"), "A");
    // One more zero moves the semicolon from ten to eleven bytes after the ampersand, so the
    // reference stays as written.
    EXPECT_EQ(clean_text("&#000000065;"), "&#000000065;");
    EXPECT_EQ(clean_text("&AMP; &unknown; & alone"), "&AMP; &unknown; & alone");
    EXPECT_EQ(clean_text("a&nbsp;&nbsp;b"), "a b");
}

TEST(DirectoryPage, attributes_elements_and_digits)
{
    EXPECT_EQ(attribute_value(R"(<a data-href="x" href="/u/a&amp;b">)", "href"), "x");
    EXPECT_EQ(attribute_value(R"(<a href="/u/a&amp;b">)", "href"), "/u/a&b");
    EXPECT_EQ(attribute_value(R"(<a href="open)", "href"), std::nullopt);
    // The opening marker is only the start of a tag. The content begins after the bracket that
    // closes the tag, so x=1 is not part of it, and without that bracket there is no content.
    EXPECT_EQ(element_content("<b data-followers x=1>12</b>", "<b data-followers", "</b>"), "12");
    EXPECT_EQ(element_content("<b data-followers", "<b data-followers", "</b>"), std::nullopt);
    // Digits are gathered from the whole text: 1.204 gives 1204, and the 9 after the letter is
    // appended.
    EXPECT_EQ(digits_of("1.204 a-9"), "12049");
}

TEST(DirectoryCards, link_keys_and_cursors)
{
    struct KeyCase {
        const char* link;
        std::optional<std::string> key;
    };
    // A link counts when its path starts with /u/ or /dev/ and it is relative or on the site
    // itself. The query and later path segments are cut off and percent escapes are decoded.
    // Another host, a two-letter key, a leading underscore or a broken escape gives no key.
    const KeyCase keys[] = {
        { "/u/Ada", "Ada" },
        { " /dev/abcdef?tab=x ", "abcdef" },
        { "/u/ada%5Fx", "ada_x" },
        { "https://quvskills.example/u/grace_h/posts", "grace_h" },
        { "https://other.example/u/grace_h", std::nullopt },
        { "/profile/ada", std::nullopt },
        { "/u/", std::nullopt },
        { "/u/ab", std::nullopt },
        { "/u/_ada", std::nullopt },
        { "/u/ada%zz", std::nullopt },
    };
    for (const auto& row : keys)
        EXPECT_EQ(link_key(row.link, site), row.key) << row.link;

    EXPECT_TRUE(directory_cursor("3.1714557600000.abcdef"));
    EXPECT_TRUE(directory_cursor("12.1.abc-_F"));
    // These break the cursor's limits: three digits in the first part, a letter or sixteen digits
    // in the second, a last part of three letters, a fourth part, and an empty first part or text.
    for (const char* bad : { "123.1.abcdef", "3.x.abcdef", "3.1.abc", "3.1.abcdef.g", ".1.abcdef", "3.1234567890123456.abcdef", "" })
        EXPECT_FALSE(directory_cursor(bad)) << bad;
}

} // namespace
} // namespace quv::site::people
