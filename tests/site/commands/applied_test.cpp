/*
 * Checks how a successful status is told apart from a real success: an answer counts when its body
 * is empty, white space or one complete JSON value, and anything else becomes a bad-response
 * error. The table at the end feeds the same bodies to three callers: send_applied directly, the
 * logout command and a community visit. A new row therefore has to hold for all three.
 */
#include "commands_fixture.h"

#include "site/commands/applied.h"
#include "site/manage/visit.h"

namespace quv::site::commands {
namespace {

// One answer to replay and the verdict expected for it. The name also becomes part of the test's
// name, so it may hold only letters, digits and underscores and must be unique.
struct AppliedCase {
    const char* name;
    std::uint16_t status;
    const char* body;
    // The status of the "bad-response" answered; none when the change counts
    // as applied.
    std::optional<std::uint16_t> bad_response;
};

// GoogleTest finds this through the argument's type, so it has to stay in the same namespace as
// AppliedCase. Without it, a failure would print the row as raw bytes.
void PrintTo(const AppliedCase& row, std::ostream* out)
{
    *out << row.name;
}

// Adds only the parameter interface, because CommandsTest already derives from ::testing::Test and
// TestWithParam would bring in a second copy of that base.
class Applied : public CommandsTest, public ::testing::WithParamInterface<AppliedCase> { };

TEST_P(Applied, a_2xx_is_applied_only_when_the_site_can_have_written_it)
{
    const auto& row = GetParam();
    transport.reply(row.status, row.body);
    auto result = send_applied(*state->client, transport::Method::Post, "api/shelf", json { { "skill", "s" } });
    if (!row.bad_response) {
        EXPECT_TRUE(result) << result.error().to_json().dump();
        return;
    }
    ASSERT_FALSE(result);
    // The error carries the status of the answer itself, so a page sent with 203 is reported as
    // 203 and not as 200.
    EXPECT_EQ(result.error(), error::SiteError::bad_response(*row.bad_response));
}

// The sign-out is the site's word only when the site can have written the
// answer; the local session goes either way.
TEST_P(Applied, logout_is_confirmed_only_by_an_answer_the_site_can_have_written)
{
    const auto& row = GetParam();
    sign_in();
    transport.reply(row.status, row.body);
    // The command succeeds in either case; a body the site cannot have written only turns
    // serverConfirmed to false. For "plain_text" the answer is {"serverConfirmed":false}.
    EXPECT_EQ(call("site_logout").value, json({ { "serverConfirmed", !row.bad_response } }));
    EXPECT_FALSE(state->client->status().signed_in);
}

TEST_P(Applied, a_community_visit_is_recorded_only_by_an_answer_the_site_can_have_written)
{
    const auto& row = GetParam();
    transport.reply(row.status, row.body);
    auto result = manage::community_visit(*state->client, "club", manage::Visit {});
    // Checked before the verdict, since the request goes out whether or not its answer is
    // accepted.
    EXPECT_EQ(transport.last().url, "https://quvskills.example/api/communities/club/iz");
    if (!row.bad_response) {
        EXPECT_TRUE(result) << result.error().to_json().dump();
        return;
    }
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), error::SiteError::bad_response(*row.bad_response));
}

// Captive portals and proxies answer with their own page and status 200 or
// another 2xx; the status goes along unchanged.
INSTANTIATE_TEST_SUITE_P(Bodies, Applied,
    ::testing::Values(AppliedCase { "empty", 200, "", std::nullopt },
        AppliedCase { "no_content", 204, "", std::nullopt },
        AppliedCase { "white_space_only", 200, " \r\n\t", std::nullopt },
        AppliedCase { "object", 200, R"({"ok":true})", std::nullopt },
        AppliedCase { "null", 200, "null", std::nullopt },
        AppliedCase { "array_created", 201, "[1,2]", std::nullopt },
        AppliedCase { "string_accepted", 202, R"("queued")", std::nullopt },
        AppliedCase { "number_with_white_space", 200, " 12\n", std::nullopt },
        AppliedCase { "portal_page", 200, "<!DOCTYPE html><html><body>Sign in to the hotel Wi-Fi</body></html>",
            std::uint16_t(200) },
        AppliedCase { "proxy_page_other_2xx", 203, "<html>blocked</html>", std::uint16_t(203) },
        AppliedCase { "plain_text", 200, "ok", std::uint16_t(200) },
        AppliedCase { "truncated_json", 200, R"({"ok":)", std::uint16_t(200) },
        AppliedCase { "json_then_html", 200, "{}<html>", std::uint16_t(200) }),
    [](const ::testing::TestParamInfo<AppliedCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace quv::site::commands
