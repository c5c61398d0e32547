/*
 * Runs tables of raw input through the small functions that turn site values and typed-in fields
 * into times, text, keys, handles, links and picture bytes. The readers signal unusable input with
 * an empty optional or empty text, while the checks return either a value or a SiteError, and the
 * refused rows compare that whole error. Table loops stream the row's input into the failure
 * message, since the line number alone would not show which row broke. The tests share no state
 * and can run in any order.
 */
#include "site/people/checks.h"
#include "site/people/readers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quv::site::people::readers_test {
namespace {

using nlohmann::json;

// A row whose ms is nullopt expects the text to be refused, which is distinct from 0, the valid
// result for the start of 1970.
struct IsoCase {
    const char* text;
    std::optional<std::int64_t> ms;
};

TEST(IsoMs, reads_times_with_their_offset_and_carries_over)
{
    // Text without a zone counts as UTC. A day or hour past its end rolls forward: 2023-02-30
    // gives 2 March 2023, and hour 25 on 2024-05-06 gives 01:00 on the 7th. The roll has limits,
    // since month 13, day 0 and day 32 are refused. An offset is subtracted, so 07:08:09+03:00 is
    // 10,800 seconds less than the same time with Z. A fraction is scaled to milliseconds, .5
    // being 500, and digits after the third are dropped. Year 32767 is accepted and 32768 is not.
    const IsoCase cases[] = {
        { "1970-01-01T00:00", 0 },
        { "2024-05-06T07:08:09.123Z", 1'714'979'289'123 },
        { "2024-05-06T07:08:09.5Z", 1'714'979'289'500 },
        { "2024-05-06T07:08Z", 1'714'979'280'000 },
        { " 2024-05-06T07:08:09.123456 ", 1'714'979'289'123 },
        // An offset is applied and the seconds before it are kept.
        { "2026-05-01T10:00:00+03:00", 1'777'618'800'000 },
        { "2026-05-01T10:00:00+00:00", 1'777'629'600'000 },
        { "2024-05-06T07:08:09+03:00", 1'714'968'489'000 },
        { "2024-05-06T07:08:09.000+03:00", 1'714'968'489'000 },
        { "2024-05-06T07:08:09.5+03:00", 1'714'968'489'500 },
        { "2024-05-06T07:08:09-05:30", 1'714'999'089'000 },
        { "2024-05-06T07:08+03:00", 1'714'968'480'000 },
        { "1970-01-01T00:00:00+01:00", -3'600'000 },
        // Any other zone is no time: it must not read as another one.
        { "2024-05-06T07:08:09+24:00", std::nullopt },
        { "2024-05-06T07:08:09+03:60", std::nullopt },
        { "2024-05-06T07:08:09+0300", std::nullopt },
        { "2024-05-06T07:08:09+03", std::nullopt },
        { "2024-05-06T07:08:09+03:00Z", std::nullopt },
        { "2024-05-06T07:08:xx", std::nullopt },
        { "2023-02-30T00:00", 1'677'715'200'000 },
        { "2024-05-06T25:00", 1'715'043'600'000 },
        { "+2024-05-06T07:08", 1'714'979'280'000 },
        { "1969-12-31T23:59:59.999", -1 },
        { "2024-05-06 07:08:09", std::nullopt },
        { "2024-13-06T07:08", std::nullopt },
        { "2024-05-32T07:08", std::nullopt },
        { "2024-05-00T07:08", std::nullopt },
        { "2024-05-06T07", std::nullopt },
        { "2024-05T07:08", std::nullopt },
        { "2024-05-06Tab:08", std::nullopt },
        { "", std::nullopt },
        { "32767-12-31T00:00", 971'890'876'800'000 },
        { "32768-01-01T00:00", std::nullopt },
        // Far beyond the signed 64-bit range of milliseconds: none, not a wrapped value.
        { "292278995-01-01T00:00", std::nullopt },
        { "99999999999999999-01-01T00:00", std::nullopt },
        { "2024-05-06T9223372036854775807:00", std::nullopt },
        { "1970-01-01T00:00:9223372036854775807", std::nullopt },
    };
    for (const auto& row : cases)
        EXPECT_EQ(iso_ms(row.text), row.ms) << row.text;
}

TEST(PeopleReaders, time_text_and_fallbacks)
{
    struct TimeCase {
        const char* json;
        std::optional<std::int64_t> ms;
    };
    // Numbers and digit strings are taken as milliseconds, and a fraction is cut toward zero, so
    // -1.9 gives -1 and not -2. The largest unsigned value does not fit a signed 64-bit integer
    // and is held at INT64_MAX instead of wrapping to -1.
    const TimeCase times[] = {
        { "1714979289123", 1'714'979'289'123 },
        { R"("1714979289123")", 1'714'979'289'123 },
        { R"("  1714979289123 ")", 1'714'979'289'123 },
        { "1.9", 1 },
        { "-1.9", -1 },
        { "18446744073709551615", INT64_MAX },
        { R"("2024-05-06T07:08:09.123Z")", 1'714'979'289'123 },
        { R"("yesterday")", std::nullopt },
        { "null", std::nullopt },
        { "true", std::nullopt },
        { "[]", std::nullopt },
        { "{}", std::nullopt },
    };
    for (const auto& row : times)
        EXPECT_EQ(lenient_time(json::parse(row.json)), row.ms) << row.json;

    // A string comes back with its outer spaces, so a caller that wants trimmed text must trim it
    // itself.
    EXPECT_EQ(lenient_text(json(12)), "12");
    EXPECT_EQ(lenient_text(json(1.5)), "1.5");
    EXPECT_EQ(lenient_text(json(nullptr)), "");
    EXPECT_EQ(lenient_text(json(false)), "");
    EXPECT_EQ(lenient_text(json(" a ")), " a ");
    EXPECT_EQ(lenient_text(json("")), "");
}

TEST(PeopleChecks, profile_key_takes_ids_as_they_are_and_handles_lower_cased)
{
    struct Case {
        // An owned string, because one row is built at run time from 65 letters and a bare pointer
        // to that temporary would dangle.
        std::string input;
        std::optional<std::string> key;
    };
    // Outer spaces and leading @ signs go first, then length matters: the seven letters of JohnDoe
    // keep their case as an id, while the five characters of Ab_12 are read as a handle and
    // lower-cased.
    const Case cases[] = {
        { "  @@Alice_01 ", "Alice_01" },
        { "@Some_User", "Some_User" },
        { "JohnDoe", "JohnDoe" },
        { "@Ab_12", "ab_12" },
        { "Bob", "bob" },
        { "ab-c", std::nullopt },
        { "_abc", std::nullopt },
        { "a.b", std::nullopt },
        { "a b", std::nullopt },
        { "ab", std::nullopt },
        { "a__b", std::nullopt },
        { "@@@", std::nullopt },
        { "", std::nullopt },
        { std::string(65, 'a'), std::nullopt },
    };
    for (const auto& row : cases) {
        auto key = profile_key(row.input);
        if (row.key) {
            // ASSERT ends the test here, so the next line cannot dereference a result that holds
            // no value.
            ASSERT_TRUE(key) << row.input;
            EXPECT_EQ(*key, *row.key);
        } else {
            ASSERT_FALSE(key) << row.input;
            // A malformed key is answered as not found, where handle reports the same kind of text
            // as invalid input.
            EXPECT_EQ(key.error(), SiteError::not_found("yok")) << row.input;
        }
    }
}

TEST(PeopleChecks, handles_follow_the_group_rule)
{
    EXPECT_EQ(handle(" @@Ab_12 ").value(), "ab_12");
    EXPECT_EQ(handle("@@New_Name").value(), "new_name");
    // Twenty characters is the upper limit; the refused list below holds 21.
    EXPECT_EQ(handle(std::string(20, 'a')).value(), std::string(20, 'a'));
    for (const std::string& bad : std::vector<std::string> { "ab", "a__b", "_ab", "ab_", std::string(21, 'a'), "a-bc", "" })
        EXPECT_EQ(handle(bad).error(), SiteError::invalid("gecersiz", "handle")) << bad;
}

TEST(PeopleChecks, profile_links_are_https_and_normalised)
{
    EXPECT_EQ(profile_link(" HTTPS://Example.COM ").value(), "https://example.com/");
    EXPECT_EQ(profile_link("https://example.com:443/a b").value(), "https://example.com/a%20b");
    // The fixed part is 20 characters, so 180 more make 200, the longest link accepted; the
    // refused list reaches 201.
    auto long_link = "https://example.com/" + std::string(180, 'a');
    EXPECT_EQ(profile_link(long_link).value(), long_link);
    for (const std::string& bad : std::vector<std::string> { "http://example.com", "https://user@example.com",
             "https://:pw@example.com", "example.com", "ftp://example.com", "https://example.com/" + std::string(181, 'a') })
        EXPECT_EQ(profile_link(bad).error(), SiteError::invalid("gecersiz", "links")) << bad;
}

TEST(PeopleChecks, pictures_decode_from_data_urls_and_bare_base64)
{
    // The media type is not compared with the content: a gif label over PNG bytes still decodes.
    EXPECT_EQ(decode_picture(" data:image/gif;base64, iVBORw== ").value(), "\x89PNG");
    EXPECT_EQ(decode_picture("iVBORw==").value(), "\x89PNG");
    // Padding must be complete, and a space is tolerated at the ends but not inside.
    for (const char* bad : { "data:image/png;base64,iVBORw=", "iVBO Rw==", "iVBORw", "%%%%" })
        EXPECT_EQ(decode_picture(bad).error(), SiteError::invalid("gorsel", "image")) << bad;
}

} // namespace
} // namespace quv::site::people::readers_test
