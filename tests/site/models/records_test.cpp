/*
 * Checks the small records of the site: user, created id, official community card and session
 * status. Reading is tested from JSON text and, for the card, also from an already parsed value;
 * writing is compared as exact text, so key order is part of what is fixed. Unknown keys are
 * ignored, while repeated keys and most wrong types refuse the record. The card's member count is
 * the lenient exception.
 */
#include "site/models/created.h"
#include "site/models/official_community.h"
#include "site/models/session_status.h"
#include "site/models/site_user.h"
#include "support/result_assertions.h"

#include <gtest/gtest.h>

namespace quv::site::models {
namespace {

using util::json::read_text;

TEST(SiteUser, reads_and_writes_all_six_members)
{
    // The input carries a seventh key, "extra", which must neither fail the read nor show up in
    // the written text.
    QUV_ASSERT_OK_AND_ASSIGN(auto user,
        read_text<SiteUser>(
            R"({"id":"u1","name":"Ada","email":"ada@example.com","joined":1700000000000,"emailVerified":true,"locale":"tr","extra":1})"));
    EXPECT_EQ(user.id, "u1");
    EXPECT_EQ(user.joined, 1700000000000);
    EXPECT_TRUE(user.email_verified);
    EXPECT_EQ(util::json::write_text(user),
        R"({"id":"u1","name":"Ada","email":"ada@example.com","joined":1700000000000,"emailVerified":true,"locale":"tr"})");
}

TEST(SiteUser, missing_members_take_defaults_and_are_written_as_null)
{
    // Absent text members fall back in two ways: name and email become empty strings, while id and
    // locale stay unset and are written as null.
    QUV_ASSERT_OK_AND_ASSIGN(auto user, read_text<SiteUser>("{}"));
    EXPECT_EQ(util::json::write_text(user),
        R"({"id":null,"name":"","email":"","joined":null,"emailVerified":false,"locale":null})");
}

TEST(SiteUser, refuses_members_of_another_type)
{
    // Nothing is converted here: "1" is no number and "true" is no flag. 9223372036854775808 is
    // one more than the largest signed 64-bit integer, so it is refused rather than wrapped or
    // clamped.
    for (const char* text :
        { R"({"id":5})", R"({"joined":"1"})", R"({"joined":1.5})", R"({"emailVerified":"true"})",
            R"({"joined":9223372036854775808})", R"({"name":"a","name":"b"})" }) {
        EXPECT_FALSE(read_text<SiteUser>(text).has_value()) << text;
    }
}

TEST(Created, reads_a_string_id)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto created, read_text<Created>(R"({"id":"t-1","other":2})"));
    EXPECT_EQ(created.id, "t-1");
    EXPECT_EQ(created.to_value().dump(), R"({"id":"t-1"})");
    QUV_ASSERT_OK_AND_ASSIGN(auto empty, read_text<Created>("{}"));
    EXPECT_EQ(empty.id, "");
    // A record may also come as an array whose elements fill the fields by position, so "x"
    // becomes the id.
    QUV_ASSERT_OK_AND_ASSIGN(auto from_array, read_text<Created>(R"(["x"])"));
    EXPECT_EQ(from_array.id, "x");
}

TEST(Created, names_the_record_in_its_errors)
{
    QUV_ASSERT_ERROR(
        read_text<Created>("5"), "invalid type: integer `5`, expected struct Created at line 1 column 1");
    // Column 14 is the closing quote of the second "id" key, so the repeat is reported as soon as
    // the key is read, before its value.
    QUV_ASSERT_ERROR(
        read_text<Created>(R"({"id":"a","id":"b"})"), "duplicate field `id` at line 1 column 14");
}

TEST(Created, refuses_wrong_shapes)
{
    // An array with more elements than the record has fields is refused, just like a bare number
    // or null.
    for (const char* text : { R"({"id":5})", R"({"id":"a","id":"b"})", R"(["a","b"])", "5", "null" })
        EXPECT_FALSE(read_text<Created>(text).has_value()) << text;
}

TEST(OfficialCommunity, reads_members_leniently)
{
    QUV_ASSERT_OK_AND_ASSIGN(
        auto card, read_text<OfficialCommunity>(R"({"id":"c1","slug":"quv","name":"QUV","members":"120"})"));
    EXPECT_EQ(card.members, 120);
    EXPECT_EQ(card.about, std::nullopt);
    // A count that cannot be read becomes 0 instead of failing the card.
    QUV_ASSERT_OK_AND_ASSIGN(auto letters, read_text<OfficialCommunity>(R"({"members":"many"})"));
    EXPECT_EQ(letters.members, 0);
    // An empty about text is kept as given and stays distinct from a missing one, which is unset.
    QUV_ASSERT_OK_AND_ASSIGN(auto empty_about, read_text<OfficialCommunity>(R"({"about":""})"));
    EXPECT_EQ(empty_about.about, "");
}

TEST(OfficialCommunity, reads_arrays_in_field_order)
{
    // A short array is fine: the three values fill id, slug and name, and the rest keep their
    // defaults.
    QUV_ASSERT_OK_AND_ASSIGN(auto card, read_text<OfficialCommunity>(R"(["c1","quv","QUV"])"));
    EXPECT_EQ(card.id, "c1");
    EXPECT_EQ(card.slug, "quv");
    EXPECT_EQ(card.name, "QUV");
    EXPECT_EQ(card.members, 0);
    // The card has seven fields, so the eighth element makes the read fail.
    EXPECT_FALSE(read_text<OfficialCommunity>(R"(["a","b","c",null,null,null,1,"extra"])").has_value());
}

TEST(OfficialCommunity, refuses_wrong_types)
{
    // Leniency covers the member count only; about and id must still be strings, and a repeated
    // slug is refused.
    for (const char* text :
        { R"({"about":5})", R"({"id":1})", "null", R"("card")", R"({"slug":"a","slug":"b"})" })
        EXPECT_FALSE(read_text<OfficialCommunity>(text).has_value()) << text;
    EXPECT_FALSE(OfficialCommunity::from_value(nullptr).has_value());
    EXPECT_FALSE(OfficialCommunity::from_value(nlohmann::json { { "about", 5 } }).has_value());
}

TEST(OfficialCommunity, from_value_errors_name_the_record)
{
    // A parsed value has no text position, so these messages end without the line and column that
    // the text reader adds.
    QUV_ASSERT_ERROR(
        OfficialCommunity::from_value(nullptr), "invalid type: null, expected struct OfficialCommunity");
    QUV_ASSERT_ERROR(
        OfficialCommunity::from_value(nlohmann::json::parse(R"(["a","b","c",null,null,null,1,"x"])")),
        "invalid length 8, expected fewer elements in array");
}

TEST(OfficialCommunity, from_value_reads_members_leniently)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto card, OfficialCommunity::from_value(nlohmann::json { { "members", "7" } }));
    EXPECT_EQ(card.members, 7);
}

TEST(OfficialCommunity, writes_all_seven_keys)
{
    OfficialCommunity card { .id = "c1", .slug = "quv", .name = "QUV", .members = 3 };
    EXPECT_EQ(util::json::write_text(card),
        R"({"id":"c1","slug":"quv","name":"QUV","about":null,"avatar":null,"cover":null,"members":3})");
}

TEST(SessionStatus, is_always_protected)
{
    // The protected flag is written as true even for a default status, with nobody signed in.
    EXPECT_EQ(SessionStatus {}.to_value().dump(), R"({"signedIn":false,"user":null,"protected":true})");
    SessionStatus signed_in { .signed_in = true, .user = SiteUser { .name = "Ada" } };
    EXPECT_EQ(signed_in.to_value().dump(),
        R"({"signedIn":true,"user":{"id":null,"name":"Ada","email":"","joined":null,"emailVerified":false,"locale":null},"protected":true})");
}

TEST(SessionStatus, says_when_no_keyring_keeps_it)
{
    // The keyring key is written only when the flag is false. The two dumps in the test above
    // leave it at its default and show no such key.
    SessionStatus run_only { .signed_in = true, .keyring = false };
    EXPECT_EQ(run_only.to_value().dump(), R"({"signedIn":true,"user":null,"protected":true,"keyring":false})");
}

} // namespace
} // namespace quv::site::models
