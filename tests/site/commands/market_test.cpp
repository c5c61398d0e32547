/*
 * Pins down the bundle and unlock commands over a scripted transport: the address each one
 * requests, how it reads the reply, and which input it stops before sending. Most tests are tables
 * of input and expected result, with one queued reply for each call that should reach the site.
 * Bundle lists and pages pass the site's JSON through loosely, while unlock answers are read field
 * by field and refused on a wrong type.
 */
#include "commands_fixture.h"

#include <fmt/format.h>

namespace quv::site::commands {
namespace {

class Market : public CommandsTest { };

TEST_F(Market, bundles_send_their_query_pairs_in_order)
{
    struct Row {
        json arguments;
        const char* url;
    };
    // "q" comes before "agent", which the site knows as "ajan". A null or empty value drops its
    // pair, and with no pairs left there is no question mark either. Reserved characters are
    // escaped, so the "&" in "a&b=c" cannot start a second pair.
    const Row rows[] = {
        { json::object(), "https://quvskills.example/api/bundles" },
        { { { "q", nullptr }, { "agent", nullptr } }, "https://quvskills.example/api/bundles" },
        { { { "q", "code review" }, { "agent", "claude" } },
            "https://quvskills.example/api/bundles?q=code%20review&ajan=claude" },
        { { { "q", "" }, { "agent", "claude" } }, "https://quvskills.example/api/bundles?ajan=claude" },
        { { { "q", "a&b=c" } }, "https://quvskills.example/api/bundles?q=a%26b%3Dc" },
    };
    for (const auto& row : rows) {
        transport.reply(200, R"({"items":[]})");
        ASSERT_TRUE(call("site_bundles", row.arguments).ok) << row.arguments.dump();
        EXPECT_EQ(transport.last().url, row.url);
        EXPECT_EQ(transport.last().method, transport::Method::Get);
    }
}

TEST_F(Market, bundles_answer_the_sites_list_or_an_empty_one)
{
    struct Row {
        const char* body;
        json answer;
    };
    // Entries pass through with fields the command does not know, such as "x". JSON without a
    // usable "items" list gives an empty list, while a body that is not JSON at all is an error.
    const Row rows[] = {
        { R"({"items":[{"id":"b1","price":1.50,"x":{"y":null}}],"total":1})",
            json::parse(R"([{"id":"b1","price":1.50,"x":{"y":null}}])") },
        { R"({"total":0})", json::array() },
        { "[1,2]", json::array() },
        // The window reads a list: whatever else "items" holds answers none.
        { R"({"items":null})", json::array() },
        { R"({"items":{"b1":1}})", json::array() },
        { R"({"items":"b1"})", json::array() },
        { "not json", bad_response(200) },
        { "", bad_response(200) },
    };
    for (const auto& row : rows) {
        transport.reply(200, row.body);
        EXPECT_EQ(call("site_bundles").value, row.answer) << row.body;
    }
}

TEST_F(Market, a_bundle_is_asked_for_one_page_at_least)
{
    struct Row {
        json page;
        const char* query;
    };
    // Null and 0 both become page 1, and larger numbers are sent as given, up to 4294967295, the
    // largest unsigned 32-bit value.
    const Row rows[] = {
        { nullptr, "sayfa=1" },
        { 0, "sayfa=1" },
        { 1, "sayfa=1" },
        { 3, "sayfa=3" },
        { 4294967295u, "sayfa=4294967295" },
    };
    for (const auto& row : rows) {
        transport.reply(200, R"({"id":"b1","items":[1]})");
        // This command trims the id, so " b-1 " is requested as b-1. The unlock commands refuse
        // the same kind of input.
        auto answer = call("site_bundle", { { "id", " b-1 " }, { "page", row.page } });
        ASSERT_TRUE(answer.ok) << answer.value.dump();
        EXPECT_EQ(answer.value, json::parse(R"({"id":"b1","items":[1]})"));
        EXPECT_EQ(transport.last().url, fmt::format("https://quvskills.example/api/bundles/b-1?{}", row.query));
    }
    // Leaving the page out altogether has the same effect as null.
    transport.reply(200, "{}");
    ASSERT_TRUE(call("site_bundle", { { "id", "b1" } }).ok);
    EXPECT_EQ(transport.last().url, "https://quvskills.example/api/bundles/b1?sayfa=1");

    // The count is taken before the refused ids and must not move: a path such as "../b1" never
    // becomes part of an address.
    auto sent = transport.sent();
    EXPECT_EQ(call("site_bundle", { { "id", "../b1" } }).value, validation("gecersiz", "id"));
    EXPECT_EQ(call("site_bundle", { { "id", "  " } }).value, validation("gecersiz", "id"));
    EXPECT_EQ(transport.sent(), sent);
    // A page given as text is an argument of the wrong type, so the answer is not one of the error
    // objects that validation gives.
    EXPECT_FALSE(call("site_bundle", { { "id", "b1" }, { "page", "2" } }).value.is_object());
}

TEST_F(Market, unlock_ids_are_checked_as_sent_before_anything_happens)
{
    // The longest id allowed: 1 + 31 + 32 = 64 characters. The row with "a" and 64 more letters
    // has 65 and is refused. The first character must be a letter or digit; hyphens and
    // underscores may follow, but no spaces, dots or letters outside ASCII.
    const std::string longest = "a" + std::string(31, '-') + std::string(32, '_');
    struct Row {
        std::string id;
        bool sent;
    };
    const Row rows[] = {
        { longest, true },
        { "7up_pack-2", true },
        { "B", true },
        { "-pack", false },
        { "_pack", false },
        { "pa ck", false },
        { " pack", false },
        { "pack ", false },
        { "", false },
        { "a" + std::string(64, 'b'), false },
        { "pack.1", false },
        { "paket-ç", false },
    };
    sign_in();
    for (const char* command : { "site_bundle_unlock", "site_product_unlock" }) {
        for (const auto& row : rows) {
            // Outbox and transport are shared by all rows of both commands, so the counts are
            // taken again for each call. Exactly one new outbox entry means that the answer came
            // with no event.
            auto logged = outbox.log().size();
            auto sent = transport.sent();
            // A reply is queued only for a row that will use it; one left over would answer a
            // later call.
            if (row.sent)
                transport.reply(200, R"({"status":"acildi"})");
            auto answer = call(command, { { "id", row.id } });
            EXPECT_EQ(transport.sent(), sent + (row.sent ? 1 : 0)) << row.id;
            EXPECT_EQ(outbox.log().size(), logged + 1) << row.id;
            if (row.sent)
                EXPECT_TRUE(answer.ok) << row.id << answer.value.dump();
            else
                EXPECT_EQ(answer.value, validation("gecersiz", "id")) << row.id;
        }
    }
}

TEST_F(Market, unlocks_post_without_a_body_and_read_the_answer_strictly)
{
    struct Row {
        const char* body;
        json answer;
    };
    // An absent status reads as "", and an absent cost or free as null. Null is accepted for cost
    // and free but not for status. Arrays are read by position as status, cost, free, so a fourth
    // value is an error. Cost must be a whole number, though it may be negative: -5 passes, 1.5
    // and "40" do not. Repeated keys are refused.
    const Row rows[] = {
        { R"({"status":"acildi","cost":40,"free":false})",
            json::parse(R"({"status":"acildi","cost":40,"free":false})") },
        { R"({"status":"sahip"})", json::parse(R"({"status":"sahip","cost":null,"free":null})") },
        { "{}", json::parse(R"({"status":"","cost":null,"free":null})") },
        { R"(["acildi",0,true])", json::parse(R"({"status":"acildi","cost":0,"free":true})") },
        { R"({"status":"acildi","cost":null,"free":null,"extra":[1]})",
            json::parse(R"({"status":"acildi","cost":null,"free":null})") },
        { R"({"cost":-5})", json::parse(R"({"status":"","cost":-5,"free":null})") },
        { R"({"cost":"40"})", bad_response(200) },
        { R"({"cost":1.5})", bad_response(200) },
        { R"({"cost":1,"cost":2})", bad_response(200) },
        { R"({"status":null})", bad_response(200) },
        { R"({"free":1})", bad_response(200) },
        { R"(["a",1,true,4])", bad_response(200) },
        { "", bad_response(200) },
        { "null", bad_response(200) },
    };
    for (const auto& row : rows) {
        transport.reply(200, row.body);
        EXPECT_EQ(call("site_product_unlock", { { "id", "p1" } }).value, row.answer) << row.body;
        auto sent = transport.last();
        EXPECT_EQ(sent.url, "https://quvskills.example/api/products/p1/buy");
        EXPECT_EQ(sent.method, transport::Method::Post);
        // There must be no body at all, which is different from an empty one.
        EXPECT_FALSE(sent.body.has_value());
    }
    transport.reply(200, "{}");
    ASSERT_TRUE(call("site_bundle_unlock", { { "id", "b1" } }).ok);
    EXPECT_EQ(transport.last().url, "https://quvskills.example/api/bundles/b1/buy");
}

TEST_F(Market, unlock_refusals_are_the_sites)
{
    // The reply names no error, so the code "kredi" comes from the 402 status itself.
    transport.reply(402, "{}");
    EXPECT_EQ(call("site_bundle_unlock", { { "id", "b1" } }).value,
        json({ { "code", "kredi" }, { "kind", "paymentRequired" } }));
    transport.reply(409, R"({"error":"zaten"})");
    EXPECT_EQ(call("site_bundle_unlock", { { "id", "b1" } }).value["kind"], "conflict");
    // No local session check: the request goes out without a cookie.
    transport.reply(401, "{}");
    EXPECT_EQ(call("site_product_unlock", { { "id", "p1" } }).value, json({ { "kind", "unauthenticated" } }));
    EXPECT_EQ(cookie_header(), "");
    // One request for each of the three calls: a refusal is not tried again.
    EXPECT_EQ(transport.sent(), 3u);
}

} // namespace
} // namespace quv::site::commands
