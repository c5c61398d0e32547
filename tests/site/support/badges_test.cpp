/*
 * Calls the site_badges command against a scripted transport, with and without a user argument. A
 * given user leads to one request and no session, while the caller's own badges need a session and
 * an id, taken from the stored user or else from a profile request made first. Replies are
 * consumed in the order they were queued, so each test queues them to match that path.
 */
#include "site/commands/commands_fixture.h"

#include "site/support/bind.h"

namespace quv::site::support {
namespace {

using json = nlohmann::ordered_json;

constexpr std::string_view badges_url = "https://quvskills.example/api/rozetler?user=";

class Badges : public commands::CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        // A failed ASSERT in SetUp keeps the test body from running with no command bound.
        ASSERT_TRUE(bind_support_commands(dispatcher, state));
    }
};

TEST_F(Badges, a_given_user_needs_no_session)
{
    struct Row {
        std::string user;
        std::string key;
    };
    // An empty key marks a row that must be refused. Lengths from 3 to 64 pass, and case is kept
    // because the key goes into the url as typed, apart from the trimmed spaces.
    const Row rows[] = {
        { " Ab_cd-9 ", "Ab_cd-9" },
        { "abc", "abc" },
        { std::string(64, 'z'), std::string(64, 'z') },
        { "ab", "" },
        { std::string(65, 'z'), "" },
        { "a.bc", "" },
        { "   ", "" },
        { "", "" },
    };
    for (const auto& row : rows) {
        auto before = transport.sent();
        // Queued only when a request will follow; a leftover reply would be handed to a later row.
        if (!row.key.empty())
            transport.reply(200, "{}");
        auto answer = call("site_badges", { { "user", row.user } });
        if (row.key.empty()) {
            EXPECT_EQ(answer.value, validation("gecersiz", "user")) << row.user;
            EXPECT_EQ(transport.sent(), before);
            continue;
        }
        ASSERT_TRUE(answer.ok) << answer.value.dump();
        EXPECT_EQ(transport.last().url, std::string(badges_url) + row.key);
        EXPECT_EQ(cookie_header(), "");
        // An answer with no items at all is an empty list, not an error.
        EXPECT_EQ(answer.value, json::array());
    }
}

TEST_F(Badges, own_badges_take_at_most_two_requests)
{
    EXPECT_EQ(call("site_badges").value, json({ { "kind", "unauthenticated" } }));
    // A null user means the same as none given.
    EXPECT_EQ(call("site_badges", { { "user", nullptr } }).value, json({ { "kind", "unauthenticated" } }));
    EXPECT_EQ(transport.sent(), 0u);

    // No stored user: the profile names the id.
    sign_in();
    transport.reply(200, R"({"id":"user42","name":"Ada"})");
    // The badge with an empty key is skipped, and the other gets null and empty text for its
    // absent fields.
    transport.reply(200, R"({"items":[{"key":""},{"key":"kurucu"}]})");
    auto answer = call("site_badges");
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    ASSERT_EQ(transport.sent(), 2u);
    EXPECT_EQ(transport.requests()[0].url, "https://quvskills.example/api/profil");
    EXPECT_EQ(transport.last().url, std::string(badges_url) + "user42");
    EXPECT_EQ(answer.value.dump(), R"([{"key":"kurucu","at":null,"community":{"slug":"","name":""}}])");

    // Without a usable id the command stops after the profile. That it asks again also shows that
    // user42 from above was not remembered.
    for (const char* profile : { R"({"id":5})", R"({"name":"Ada"})", R"({"id":"a b"})", "[]" }) {
        auto before = transport.sent();
        transport.reply(200, profile);
        EXPECT_EQ(call("site_badges").value, bad_response(200)) << profile;
        EXPECT_EQ(transport.sent(), before + 1);
    }

    // A stored user with a usable id: the badges only.
    transport.reply(200, R"({"user":{"id":"ada01","name":"Ada","email":"ada@example.com"}})");
    // This call uses up the reply queued above and stores the user, so the count is taken after
    // it.
    ASSERT_TRUE(state->client->me());
    auto before = transport.sent();
    // The positional form: the outer array holds the list, and each badge is key, time, then the
    // community's slug and name.
    transport.reply(200, R"([[["rozet",1700000000000,["team","Team"]]]])");
    auto own = call("site_badges");
    ASSERT_TRUE(own.ok) << own.value.dump();
    EXPECT_EQ(transport.sent(), before + 1);
    EXPECT_EQ(transport.last().url, std::string(badges_url) + "ada01");
    EXPECT_EQ(own.value.dump(), R"([{"key":"rozet","at":1700000000000,"community":{"slug":"team","name":"Team"}}])");
}

TEST_F(Badges, badges_are_read_strictly)
{
    // Absent fields get defaults, but a present one of the wrong type, null included, refuses the
    // whole answer. Even "1700" fails as a time here, though people's times accept digits in a
    // string.
    for (const char* body : { R"({"items":[{"key":"a","at":"1700"}]})", R"({"items":null})",
             R"({"items":[{"key":null}]})", R"({"items":[{"community":null}]})", R"({"items":[{"at":1.5}]})",
             R"({"items":[],"items":[]})", "x" }) {
        transport.reply(200, body);
        EXPECT_EQ(call("site_badges", { { "user", "abc" } }).value, bad_response(200)) << body;
    }
}

} // namespace
} // namespace quv::site::support
