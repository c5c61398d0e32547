/*
 * Runs the update commands end to end against a fake transport: listing one's own posts, those of
 * a skill or a community, and announcing a new one. Each test calls a command by name, then checks
 * both the request that went out and the answer that came back. Where arguments are refused, the
 * count of sent requests shows that nothing reached the transport. Tests that need a session call
 * sign_in first; the others run signed out.
 */
#include "site/commands/commands_fixture.h"

#include "site/updates/bind.h"

namespace quv::site::updates {
namespace {

using json = nlohmann::ordered_json;

constexpr std::string_view updates_url = "https://quvskills.example/api/guncellemeler";
// The whole error for a call without a session; it has no code or field.
const json unauthenticated = { { "kind", "unauthenticated" } };

class Updates : public commands::CommandsTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the binding uses the inherited dispatcher and
        // state.
        CommandsTest::SetUp();
        ASSERT_TRUE(bind_update_commands(dispatcher, state));
    }
};

TEST_F(Updates, own_updates_need_a_session_and_carry_their_status)
{
    // The session is checked before anything is sent, so no reply is queued for this call.
    EXPECT_EQ(call("site_my_updates").value, unauthenticated);
    EXPECT_EQ(transport.sent(), 0u);
    sign_in();
    // Three items go in and two come out: "x" is not a valid skill id and its item is dropped
    // without failing the list. The last item has no status and shows as "unknown".
    transport.reply(200, R"({"items":[{"skill":"k:a","v":"1","status":"inceleme"},{"skill":"x"},
        {"skill":"k:b","version":"2","before":80}]})");
    auto answer = call("site_my_updates");
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    EXPECT_EQ(transport.last().url, std::string(updates_url) + "?ben=1");
    ASSERT_EQ(answer.value.size(), 2u);
    EXPECT_EQ(answer.value[0]["status"], "review");
    EXPECT_EQ(answer.value[1]["status"], "unknown");
    EXPECT_EQ(answer.value[1]["before"].dump(), "80.0");
}

TEST_F(Updates, skill_ids_are_trimmed_lowered_and_encoded)
{
    struct Row {
        std::string skill;
        std::string query;
    };
    // The id is trimmed and lowered before it is checked, so a capital K prefix passes here
    // although valid_skill_id refuses it. The colon is percent-encoded as %3A. An empty query
    // marks a row that must be refused.
    const Row rows[] = {
        { "  K:My-Skill\t", "?skill=k%3Amy-skill" },
        { "u:Paid.v2", "?skill=u%3Apaid.v2" },
        { "k:" + std::string(160, 'a'), "?skill=k%3A" + std::string(160, 'a') },
        { "x:abc", "" },
        { "k:", "" },
        { "kk:a", "" },
        { "k:-a", "" },
        { "k:" + std::string(161, 'a'), "" },
    };
    for (const auto& row : rows) {
        // Earlier rows have already sent requests, so a refusal is judged by the count staying the
        // same, not by zero.
        auto before = transport.sent();
        // A reply is queued only for rows that should send, so that none is left over from a
        // refused row.
        if (!row.query.empty())
            transport.reply(200, R"({"items":[{"skill":"k:a","v":"1","status":"yayinda"}]})");
        auto answer = call("site_skill_updates", { { "skill", row.skill } });
        if (row.query.empty()) {
            EXPECT_EQ(answer.value, validation("gecersiz", "skill")) << row.skill;
            EXPECT_EQ(transport.sent(), before);
            continue;
        }
        ASSERT_TRUE(answer.ok) << answer.value.dump();
        EXPECT_EQ(transport.last().url, std::string(updates_url) + row.query);
        ASSERT_EQ(answer.value.size(), 1u);
        // The site's reply does carry a status here, yet the public list leaves it out; only one's
        // own updates show it.
        EXPECT_FALSE(answer.value[0].contains("status"));
    }
}

TEST_F(Updates, community_keys_allow_no_underscore_and_64_bytes)
{
    struct Row {
        std::string community;
        std::string query;
    };
    // Keys are trimmed and lowered like skill ids, but take neither a dot nor an underscore. The
    // limit is 64 bytes with no prefix to add, and an empty key is refused.
    const Row rows[] = {
        { " Team-A ", "?topluluk=team-a" },
        { std::string(64, 'a'), "?topluluk=" + std::string(64, 'a') },
        { "Team_A", "" },
        { std::string(65, 'a'), "" },
        { "my.team", "" },
        { "", "" },
    };
    for (const auto& row : rows) {
        auto before = transport.sent();
        if (!row.query.empty())
            transport.reply(200, R"({"items":[]})");
        auto answer = call("site_community_updates", { { "id", row.community } });
        if (row.query.empty()) {
            // The argument is called id, but the error names the field community.
            EXPECT_EQ(answer.value, validation("gecersiz", "community")) << row.community;
            EXPECT_EQ(transport.sent(), before);
            continue;
        }
        ASSERT_TRUE(answer.ok) << answer.value.dump();
        EXPECT_EQ(transport.last().url, std::string(updates_url) + row.query);
    }
}

TEST_F(Updates, lists_without_items_are_empty_and_bodies_not_json_fail)
{
    // Any body that parses as JSON but has no items array counts as an empty list, even null or a
    // bare string.
    for (const char* body : { "{}", R"({"items":3})", R"({"items":{"a":1}})", "[]", "null", R"("x")" }) {
        transport.reply(200, body);
        auto answer = call("site_skill_updates", { { "skill", "k:a" } });
        ASSERT_TRUE(answer.ok) << body << answer.value.dump();
        EXPECT_EQ(answer.value, json::array()) << body;
    }
    // An empty body and text after a complete value are both parse failures, so they give an error
    // and not an empty list.
    for (const char* body : { "", "not json", "{} x" }) {
        transport.reply(200, body);
        EXPECT_EQ(call("site_skill_updates", { { "skill", "k:a" } }).value,
            json({ { "code", "bad-response" }, { "kind", "server" }, { "status", 200 } }))
            << body;
    }
}

TEST_F(Updates, announcements_send_exact_bodies)
{
    sign_in();
    struct Row {
        json arguments;
        const char* answer;
        const char* body;
        const char* result;
    };
    // A blank, null or absent version is left out of the request body and shows as "" in the
    // answer. A version in the reply wins over the one sent, so sending "2" and receiving "2.0"
    // gives "2.0". Without a status in the reply the answer says "review". Only a JSON true sets
    // verified; the number 1 does not. A reply of [1] is treated as having no members.
    const Row rows[] = {
        { { { "skill", " K:Demo " }, { "version", "  " }, { "note", " Fixed the parser " } }, "{}",
            R"({"note":"Fixed the parser","skill":"k:demo"})", R"({"status":"review","version":"","verified":false})" },
        { { { "skill", "k:demo" }, { "version", nullptr }, { "note", "abc" } }, R"({"status":"yayinda","verified":true})",
            R"({"note":"abc","skill":"k:demo"})", R"({"status":"published","version":"","verified":true})" },
        { { { "skill", "k:demo" }, { "note", "abc" } }, R"({"version":4,"verified":1})",
            R"({"note":"abc","skill":"k:demo"})", R"({"status":"review","version":"4","verified":false})" },
        { { { "skill", "k:demo" }, { "version", " 1.2.0 " }, { "note", "abc" } }, R"({"status":"inceleme"})",
            R"({"note":"abc","skill":"k:demo","version":"1.2.0"})",
            R"({"status":"review","version":"1.2.0","verified":false})" },
        { { { "skill", "k:demo" }, { "version", "1.0.0+build_2-rc" }, { "note", "abc" } }, R"([1])",
            R"({"note":"abc","skill":"k:demo","version":"1.0.0+build_2-rc"})",
            R"({"status":"review","version":"1.0.0+build_2-rc","verified":false})" },
        { { { "skill", "k:demo" }, { "version", "2" }, { "note", "abc" } }, R"({"status":"red","version":"2.0"})",
            R"({"note":"abc","skill":"k:demo","version":"2"})", R"({"status":"rejected","version":"2.0","verified":false})" },
    };
    for (const auto& row : rows) {
        transport.reply(200, row.answer);
        auto answer = call("site_announce_update", row.arguments);
        ASSERT_TRUE(answer.ok) << row.arguments.dump() << answer.value.dump();
        EXPECT_EQ(transport.last().method, transport::Method::Post);
        EXPECT_EQ(transport.last().url, updates_url);
        // The body is compared as text, so its members must be in alphabetical order with no added
        // spaces.
        EXPECT_EQ(transport.last().body, row.body);
        EXPECT_EQ(answer.value.dump(), row.result);
    }
}

TEST_F(Updates, announcements_check_skill_version_note_then_session)
{
    struct Row {
        json arguments;
        json error;
    };
    // Rows with several bad arguments fix the order: u:paid with a bad version and an empty note
    // reports only the skill. Announcing takes k: ids, so a u: id that is fine for listing is
    // refused. The version may have 40 bytes and the note 3 to 500 after trimming, so " ab "
    // counts as 2. The last row sits on both upper limits and gets as far as the session check.
    const Row rows[] = {
        { { { "skill", "u:paid" }, { "version", "bad version" }, { "note", "" } }, validation("gecersiz", "skill") },
        { { { "skill", "k:-x" }, { "note", "abc" } }, validation("gecersiz", "skill") },
        { { { "skill", "k:a" }, { "version", "1.2 beta" }, { "note", "" } }, validation("gecersiz", "version") },
        { { { "skill", "k:a" }, { "version", std::string(41, '1') }, { "note", "abc" } },
            validation("gecersiz", "version") },
        { { { "skill", "k:a" }, { "version", "1/2" }, { "note", "abc" } }, validation("gecersiz", "version") },
        { { { "skill", "k:a" }, { "note", "   " } }, validation("required", "note") },
        { { { "skill", "k:a" }, { "note", " ab " } }, validation("too-short", "note") },
        { { { "skill", "k:a" }, { "note", std::string(501, 'n') } }, validation("too-long", "note") },
        { { { "skill", "k:a" }, { "version", std::string(40, '1') }, { "note", std::string(500, 'n') } },
            unauthenticated },
    };
    for (const auto& row : rows)
        EXPECT_EQ(call("site_announce_update", row.arguments).value, row.error) << row.arguments.dump();
    // No sign_in was made, so even the row with valid arguments sends nothing.
    EXPECT_EQ(transport.sent(), 0u);
}

TEST_F(Updates, site_codes_name_the_announcement_fields)
{
    sign_in();
    struct Row {
        std::uint16_t status;
        const char* code;
        json error;
    };
    // The field comes from the site's code and the kind matches the HTTP status in these rows. The
    // code yok concerns no single argument, so its field is null and not absent.
    const Row rows[] = {
        { 409, "var", { { "code", "var" }, { "field", "version" }, { "kind", "conflict" } } },
        { 404, "yok", { { "code", "yok" }, { "field", nullptr }, { "kind", "notFound" } } },
        { 400, "icerik", { { "code", "icerik" }, { "field", "note" }, { "kind", "validation" } } },
    };
    for (const auto& row : rows) {
        transport.reply(row.status, json({ { "error", row.code } }).dump());
        auto answer = call("site_announce_update", { { "skill", "k:a" }, { "version", "1" }, { "note", "abc" } });
        EXPECT_FALSE(answer.ok);
        // Only the listed members are compared; the answer may hold others.
        for (const auto& [key, value] : row.error.items())
            EXPECT_EQ(answer.value[key], value) << answer.value.dump();
    }
    // An empty body is an error even with status 200, unlike the [1] reply that an announcement
    // accepts.
    transport.reply(200, "");
    EXPECT_EQ(call("site_announce_update", { { "skill", "k:a" }, { "note", "abc" } }).value,
        json({ { "code", "bad-response" }, { "kind", "server" }, { "status", 200 } }));
}

} // namespace
} // namespace quv::site::updates
