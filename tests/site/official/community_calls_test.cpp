#include "site/commands/commands_fixture.h"

#include "site/official/bind.h"

namespace quv::site::official {
namespace {

using json = nlohmann::ordered_json;

class CommunityChatDelete : public commands::CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        ASSERT_TRUE(bind_official_commands(dispatcher, state));
    }

    dispatch::Answer delete_message(const json& id, const json& message)
    {
        return call("site_community_chat_delete", { { "id", id }, { "message", message } });
    }
};

TEST_F(CommunityChatDelete, needs_a_session_before_anything_is_looked_at)
{
    // Both arguments are invalid here, yet the answer speaks only of the missing session.
    EXPECT_EQ(delete_message("", 0).value, json({ { "kind", "unauthenticated" } }));
    EXPECT_EQ(transport.sent(), 0u);
}

TEST_F(CommunityChatDelete, checks_the_community_then_the_message)
{
    sign_in();
    struct Row {
        std::string id;
        std::int64_t message;
        json error;
    };
    // The row with "bad key" and 0 breaks both rules and must name the community, which fixes the
    // order. 121 characters is one over the limit, as the next test accepts 120.
    const Row rows[] = {
        { "", 5, validation("gecersiz", "community") },
        { "my.community", 5, validation("gecersiz", "community") },
        { "topluluk-ü", 5, validation("gecersiz", "community") },
        { std::string(121, 'a'), 5, validation("gecersiz", "community") },
        { "bad key", 0, validation("gecersiz", "community") },
        { "club", 0, validation("gecersiz", "id") },
        { "club", -7, validation("gecersiz", "id") },
    };
    for (const auto& row : rows)
        EXPECT_EQ(delete_message(row.id, row.message).value, row.error) << row.id << " " << row.message;
    EXPECT_EQ(transport.sent(), 0u);
    // A fractional id does not fit the argument type, so it is answered with a plain string
    // instead of a validation object.
    EXPECT_TRUE(delete_message("club", 1.5).value.is_string());
}

TEST_F(CommunityChatDelete, posts_the_shared_deletion_and_takes_any_success_answer_of_the_site)
{
    sign_in();
    struct Row {
        std::string id;
        std::int64_t message;
        std::string path;
        std::string body;
    };
    // The community is trimmed and lowered before it enters the path. 9007199254740993 is 2^53 +
    // 1, which a double cannot hold, so the row fails if the id ever passes through floating
    // point. The reply bodies differ because success does not depend on them, even when empty.
    const Row rows[] = {
        { " Official-Hub ", 42, "official-hub", "" },
        { "a_b", 1, "a_b", "{}" },
        { std::string(120, 'A'), 9007199254740993, std::string(120, 'a'), "true" },
        { "club", 3, "club", "null" },
    };
    for (const auto& row : rows) {
        transport.reply(200, row.body);
        auto answer = delete_message(row.id, row.message);
        ASSERT_TRUE(answer.ok) << answer.value.dump();
        EXPECT_EQ(answer.value, nullptr);
        EXPECT_EQ(transport.last().method, transport::Method::Post);
        EXPECT_EQ(transport.last().url, "https://quvskills.example/api/communities/" + row.path + "/chat");
        EXPECT_EQ(transport.last().body, R"({"action":"sil","id":)" + std::to_string(row.message) + "}");
    }
    // Refusals by the site are told apart by status, and the answer carries no field because no
    // argument is to blame.
    for (auto [status, kind] : { std::pair { 403, "forbidden" }, std::pair { 404, "notFound" } }) {
        transport.reply(status, R"({"error":"yetki"})");
        auto answer = delete_message("club", 3);
        EXPECT_EQ(answer.value["kind"], kind);
        EXPECT_FALSE(answer.value.contains("field"));
    }
}

} // namespace
} // namespace quv::site::official
