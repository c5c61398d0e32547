#include "fakes/site/fake_site_people.h"
#include "site/over_https_fixture.h"
#include "site/people/bind.h"

namespace quv::site::people {
namespace {

using json = nlohmann::ordered_json;

const std::string png_base64 = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";

class PeopleOverHttps : public testing::SiteOverHttps {
protected:
    void SetUp() override
    {
        people.add_person({ { "id", "grace-hopper" }, { "name", "Grace" }, { "handle", "Grace_H" } });
        connect(bind_people_commands, SignedIn::yes);
    }

    fakes::FakeSitePeople people { site };
};

TEST_F(PeopleOverHttps, edit_the_profile_pin_and_upload_a_picture)
{
    auto edited = call("site_people_profile_update",
        { { "edit", { { "motto", " Hello " }, { "links", { "HTTPS://Example.COM" } }, { "agents", { "codex" } } } } });
    ASSERT_TRUE(edited.ok) << edited.value.dump();
    EXPECT_EQ(edited.value["links"], json::array({ "https://example.com/" }));
    EXPECT_EQ(edited.value["motto"], "Hello");
    EXPECT_EQ(edited.value["me"], true);
    EXPECT_EQ(people.person("u1")["links"], nlohmann::json::array({ "https://example.com/" }));

    auto handle = call("site_people_handle", { { "handle", "@grace_h" } });
    EXPECT_EQ(handle.value, json({ { "code", "alinmis" }, { "field", "handle" }, { "kind", "conflict" } }));
    ASSERT_TRUE(call("site_people_handle", { { "handle", "@Ada_L" } }).ok);

    auto other = call("site_people_profile", { { "key", "@GRACE_H" } });
    ASSERT_TRUE(other.ok) << other.value.dump();
    EXPECT_EQ(other.value["id"], "grace-hopper");
    EXPECT_EQ(other.value["me"], false);

    EXPECT_EQ(call("site_people_pin", { { "skill", "quv-live:tool" }, { "on", true } }).value, json(nullptr));
    auto own = call("site_people_profile");
    ASSERT_TRUE(own.ok) << own.value.dump();
    EXPECT_EQ(own.value["handle"], "ada_l");
    ASSERT_EQ(own.value["picks"].size(), 1u);
    EXPECT_EQ(own.value["picks"][0]["localId"], "quv-live:tool");

    auto uploaded = call(
        "site_people_picture_upload", { { "kind", "avatar" }, { "data", "data:image/png;base64," + png_base64 } });
    ASSERT_TRUE(uploaded.ok) << uploaded.value.dump();
    EXPECT_EQ(uploaded.value, json("/m/u/u1/avatar.png"));
    auto requests = site.server().requests();
    auto upload = std::find_if(
        requests.begin(), requests.end(), [](const auto& request) { return request.target == "/m/avatar"; });
    ASSERT_NE(upload, requests.end());
    EXPECT_EQ(upload->header("Content-Type"), "image/png");
    EXPECT_EQ(upload->header("Content-Length"), "70");

    EXPECT_EQ(call("site_people_picture_remove", { { "kind", "avatar" } }).value, json(nullptr));
    EXPECT_FALSE(people.person("u1").contains("avatar"));
}

TEST_F(PeopleOverHttps, a_refused_stored_session_signs_out_before_the_answer)
{
    site.end_session(token);
    auto answer = call("site_people_profile");
    EXPECT_EQ(answer.value, json({ { "kind", "unauthenticated" } }));
    auto sessions = events_named("site-session");
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0]["signedIn"], false);
    ASSERT_EQ(outbox.log().size(), 2u);
    EXPECT_TRUE(std::holds_alternative<testing::RecordedEvent>(outbox.log().front()));
    EXPECT_FALSE(state->client->token().has_value());
}

} // namespace
} // namespace quv::site::people
