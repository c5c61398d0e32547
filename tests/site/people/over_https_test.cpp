/*
 * Runs the people and message commands from end to end against a fake site, then checks the
 * answers, the state the fake holds and the requests its server received. Tests start signed in as
 * u1, with three other people on the site. Steps inside a test build on one another: ids and
 * cursors from one answer go into later calls, so their order matters. Ending a session on the
 * site does not tell the client; the next call is refused there, and only then does the client
 * drop its token, emit site-session and answer.
 */
#include "fakes/site/fake_site_people.h"
#include "site/over_https_fixture.h"
#include "site/people/bind.h"

namespace quv::site::people::over_https_test {
namespace {

using json = nlohmann::ordered_json;

// Ninety-six base64 characters, two of them padding, make 96 / 4 * 3 - 2 = 70 bytes. The upload
// test expects that number as Content-Length, so another picture here changes it there.
const std::string png_base64 = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";

class PeopleOverHttps : public testing::SiteOverHttps {
protected:
    void SetUp() override
    {
        // The mixed-case handle is there to be matched in other spellings: "@grace_h" clashes with
        // it and "@GRACE_H" finds it.
        people.add_person({ { "id", "grace-hopper" }, { "name", "Grace" }, { "handle", "Grace_H" } });
        people.add_person({ { "id", "alan-turing" }, { "name", "Alan & co" }, { "mate", "codex" } });
        // Paging needs a third person: the directory answers two at a time, so this one lands on
        // the second page.
        people.add_person({ { "id", "katherine-j" }, { "name", "Katherine" }, { "followers", 1204 } });
        connect(bind_people_commands, SignedIn::yes);
    }

    // Built from the base fixture's site, which exists by then because base classes are
    // constructed before members; it is also destroyed before that site.
    fakes::FakeSitePeople people { site };
};

TEST_F(PeopleOverHttps, edit_the_profile_pin_and_upload_a_picture)
{
    // The motto comes back trimmed and the link normalised, with scheme and host in lower case and
    // a slash for the empty path. The last check of this step reads the fake's own record, so a
    // link tidied only in the answer would fail.
    auto edited = call("site_people_profile_update",
        { { "edit", { { "motto", " Hello " }, { "links", { "HTTPS://Example.COM" } }, { "agents", { "codex" } } } } });
    ASSERT_TRUE(edited.ok) << edited.value.dump();
    EXPECT_EQ(edited.value["links"], json::array({ "https://example.com/" }));
    EXPECT_EQ(edited.value["motto"], "Hello");
    EXPECT_EQ(edited.value["me"], true);
    EXPECT_EQ(people.person("u1")["links"], nlohmann::json::array({ "https://example.com/" }));

    // Grace holds this handle in another case, so taking it is a conflict. ordered_json compares
    // members in their order too, so the expected ones must stay listed as code, field, kind.
    auto handle = call("site_people_handle", { { "handle", "@grace_h" } });
    EXPECT_EQ(handle.value, json({ { "code", "alinmis" }, { "field", "handle" }, { "kind", "conflict" } }));
    ASSERT_TRUE(call("site_people_handle", { { "handle", "@Ada_L" } }).ok);

    auto other = call("site_people_profile", { { "key", "@GRACE_H" } });
    ASSERT_TRUE(other.ok) << other.value.dump();
    EXPECT_EQ(other.value["id"], "grace-hopper");
    EXPECT_EQ(other.value["me"], false);

    // An acknowledged change answers null, so the pin is proved by the profile read after it,
    // which also shows the new handle without its @ and in lower case.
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
    // Kept in a local so that both iterators come from one container and the found request stays
    // alive for the header checks.
    auto requests = site.server().requests();
    auto upload = std::find_if(
        requests.begin(), requests.end(), [](const auto& request) { return request.target == "/m/avatar"; });
    ASSERT_NE(upload, requests.end());
    EXPECT_EQ(upload->header("Content-Type"), "image/png");
    // Counts the decoded picture; the base64 text alone would be 96.
    EXPECT_EQ(upload->header("Content-Length"), "70");

    EXPECT_EQ(call("site_people_picture_remove", { { "kind", "avatar" } }).value, json(nullptr));
    EXPECT_FALSE(people.person("u1").contains("avatar"));
}

TEST_F(PeopleOverHttps, a_refused_stored_session_signs_out_before_the_answer)
{
    // The client still holds its token after this, so the next call goes out and learns of the
    // ended session from the refusal.
    site.end_session(token);
    auto answer = call("site_people_profile");
    EXPECT_EQ(answer.value, json({ { "kind", "unauthenticated" } }));
    auto sessions = events_named("site-session");
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0]["signedIn"], false);
    // Two entries, the event in front and the answer behind it: listeners hear of the sign-out
    // before the caller gets the error.
    ASSERT_EQ(outbox.log().size(), 2u);
    EXPECT_TRUE(std::holds_alternative<testing::RecordedEvent>(outbox.log().front()));
    EXPECT_FALSE(state->client->token().has_value());
}

TEST_F(PeopleOverHttps, find_connect_block_and_lose_the_session_on_the_people_page)
{
    // A null cursor asks for the first page; next is then handed back unchanged to get the rest,
    // and a null next ends the paging after 2 + 1 people.
    auto first = call("site_people_directory", { { "view", "all" }, { "after", nullptr } });
    ASSERT_TRUE(first.ok) << first.value.dump();
    ASSERT_EQ(first.value["items"].size(), 2u);
    EXPECT_EQ(first.value["items"][0]["key"], "grace-hopper");
    EXPECT_EQ(first.value["items"][1]["name"], "Alan & co");
    EXPECT_EQ(first.value["items"][1]["mate"], "codex");
    ASSERT_TRUE(first.value["next"].is_string()) << first.value.dump();

    auto second = call("site_people_directory", { { "view", "all" }, { "after", first.value["next"] } });
    ASSERT_TRUE(second.ok) << second.value.dump();
    ASSERT_EQ(second.value["items"].size(), 1u);
    EXPECT_EQ(second.value["items"][0]["followers"], 1204);
    EXPECT_EQ(second.value["next"], json(nullptr));
    auto key = second.value["items"][0]["key"].get<std::string>();

    auto profile = call("site_people_profile", { { "key", key } });
    ASSERT_TRUE(profile.ok) << profile.value.dump();
    EXPECT_EQ(profile.value["name"], "Katherine");

    auto found = call("site_people_search", { { "q", " ALAN " } });
    ASSERT_TRUE(found.ok) << found.value.dump();
    ASSERT_EQ(found.value["items"].size(), 1u);
    EXPECT_EQ(found.value["items"][0]["key"], "alan-turing");

    EXPECT_EQ(call("site_people_connect", { { "user", key }, { "action", "request" } }).value,
        json({ { "state", "out" } }));
    // The repeated user gives one entry, and the text comparison also fixes the order, with
    // alan-turing first although it was sent second.
    auto states = call("site_people_connection_states", { { "users", { key, "alan-turing", key } } });
    EXPECT_EQ(states.value.dump(), R"({"states":{"alan-turing":"none","katherine-j":"out"},"me":"u1"})");
    auto sent = call("site_people_connections", { { "list", "out" } });
    ASSERT_EQ(sent.value["items"].size(), 1u);
    EXPECT_EQ(sent.value["items"][0]["id"], key);

    EXPECT_EQ(call("site_people_block", { { "user", key }, { "kind", "engel" } }).value, json({ { "kind", "engel" } }));
    auto blocked = call("site_people_blocks", { { "before", nullptr } });
    ASSERT_EQ(blocked.value["items"].size(), 1u);
    // Milliseconds since 1970 for 2026-01-01T00:00:00Z, the instant that the messages test sees as
    // text.
    EXPECT_EQ(blocked.value["items"][0]["at"], 1767225600000);
    // Leaving out the kind lifts the block: the answer's kind is null and the list is empty again.
    EXPECT_EQ(call("site_people_block", { { "user", key } }).value, json({ { "kind", nullptr } }));
    EXPECT_TRUE(call("site_people_blocks").value["items"].empty());

    EXPECT_EQ(call("site_people_report", { { "user", key }, { "reason", "spam" }, { "note", " fake " } }).value,
        json(nullptr));
    ASSERT_EQ(site.reports().size(), 1u);
    // The stored report has the note trimmed from " fake " and a kind that the call did not pass.
    EXPECT_EQ(site.reports()[0].dump(), R"({"id":"katherine-j","kind":"kisi","note":"fake","reason":"spam"})");

    auto changed = call("site_people_settings_update", { { "patch", { { "notify_mail", 64 } } } });
    ASSERT_TRUE(changed.ok) << changed.value.dump();
    EXPECT_EQ(changed.value["notify_mail"], 64);
    EXPECT_EQ(call("site_people_settings").value["notify_mail"], 64);
    // No session event so far, which ties the single one counted below to the ended session.
    EXPECT_TRUE(events_named("site-session").empty());

    site.end_session(token);
    auto ended = call("site_people_directory", { { "view", "all" } });
    EXPECT_EQ(ended.value, json({ { "kind", "unauthenticated" } }));
    auto sessions = events_named("site-session");
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0]["signedIn"], false);
    // The answer is the last entry, so the event just before it is at size - 2.
    EXPECT_TRUE(std::holds_alternative<testing::RecordedEvent>(outbox.log()[outbox.log().size() - 2]));
    EXPECT_FALSE(state->client->token().has_value());
}

TEST_F(PeopleOverHttps, write_poll_answer_take_back_and_report_messages)
{
    // Not connected: a link in the first message is refused before it is posted.
    auto refused = call("site_messages_send", { { "to", "grace-hopper" }, { "text", "see evil[.]ai" } });
    EXPECT_EQ(refused.value, json({ { "code", "link" }, { "field", "text" }, { "kind", "validation" } }));
    // The empty inbox shows that the refused text did not open a conversation.
    EXPECT_TRUE(call("site_messages_inbox", { { "requests", false } }).value["items"].empty());

    auto sent = call("site_messages_send", { { "to", " grace-hopper " }, { "text", " hello " } });
    ASSERT_TRUE(sent.ok) << sent.value.dump();
    auto conversation = sent.value["conversation"].get<std::int64_t>();
    auto first = sent.value["message"]["id"].get<std::int64_t>();
    EXPECT_EQ(sent.value["message"]["mine"], true);
    EXPECT_EQ(sent.value["message"]["at"], "2026-01-01T00:00:00Z");

    auto inbox = call("site_messages_inbox", { { "requests", false }, { "before", nullptr } });
    ASSERT_TRUE(inbox.ok) << inbox.value.dump();
    ASSERT_EQ(inbox.value["items"].size(), 1u);
    EXPECT_EQ(inbox.value["items"][0]["with"]["name"], "Grace");
    EXPECT_EQ(inbox.value["items"][0]["last"]["text"], "hello");
    EXPECT_TRUE(call("site_messages_inbox", { { "requests", true } }).value["items"].empty());

    // A request is one for the one it was sent to; its sender sees the
    // conversation open, but what they write before it is accepted is
    // refused, in the conversation and as another first message alike.
    EXPECT_EQ(call("site_messages_thread", { { "id", conversation } }).value["state"], "acik");
    const json waiting = { { "code", "istek-bekliyor" }, { "kind", "forbidden" } };
    EXPECT_EQ(call("site_messages_reply", { { "id", conversation }, { "text", "second" } }).value, waiting);
    EXPECT_EQ(call("site_messages_send", { { "to", "grace-hopper" }, { "text", "hello?" } }).value, waiting);
    // Still one message: neither of the two refused texts was stored.
    ASSERT_EQ(call("site_messages_thread", { { "id", conversation } }).value["items"].size(), 1u);

    // Grace answers, which accepts the request; Ada writes on.
    ASSERT_TRUE(people.write("grace-hopper", "u1", "hi Ada"));
    auto reply = call("site_messages_reply", { { "id", conversation }, { "text", "second" } });
    ASSERT_TRUE(reply.ok) << reply.value.dump();
    auto second = reply.value["message"]["id"].get<std::int64_t>();
    // Polling after the first id leaves that message out, so of three only Grace's answer and
    // "second" return.
    auto polled = call("site_messages_thread", { { "id", conversation }, { "after", first } });
    ASSERT_TRUE(polled.ok) << polled.value.dump();
    ASSERT_EQ(polled.value["items"].size(), 2u);
    EXPECT_EQ(polled.value["items"][1]["text"], "second");
    EXPECT_EQ(polled.value["state"], "acik");

    EXPECT_EQ(call("site_messages_act", { { "id", conversation }, { "action", "okundu" } }).value, json(nullptr));
    EXPECT_EQ(call("site_messages_undo", { { "id", conversation }, { "message", second } }).value, json(nullptr));
    // Three messages less the one taken back.
    EXPECT_EQ(call("site_messages_thread", { { "id", conversation } }).value["items"].size(), 2u);
    // With no time left for undoing, the first message answers as not found, though it is still
    // there to be reported below.
    people.set_undo_window(std::chrono::milliseconds(0));
    auto late = call("site_messages_undo", { { "id", conversation }, { "message", first } });
    EXPECT_EQ(late.value, json({ { "code", "yok" }, { "kind", "notFound" } }));

    // Between connections the first message opens the conversation, so the
    // next one goes out too.
    people.connect("u1", "alan-turing");
    auto to_alan = call("site_messages_send", { { "to", "alan-turing" }, { "text", "hi Alan" } });
    ASSERT_TRUE(to_alan.ok) << to_alan.value.dump();
    EXPECT_TRUE(call("site_messages_reply", { { "id", to_alan.value["conversation"] }, { "text", "and again" } }).ok);

    EXPECT_EQ(call("site_messages_report", { { "id", conversation }, { "message", first }, { "reason", "spam" } }).value,
        json(nullptr));
    ASSERT_EQ(people.message_reports().size(), 1u);
    // The keys are sorted by nlohmann::json, so both texts have one order; the note left out of
    // the call is stored as an empty string.
    EXPECT_EQ(people.message_reports()[0].dump(),
        nlohmann::json({ { "action", "sikayet" }, { "message", first }, { "note", "" }, { "reason", "spam" } }).dump());
    EXPECT_TRUE(events_named("site-session").empty());

    site.end_session(token);
    EXPECT_EQ(call("site_messages_inbox", { { "requests", false } }).value, json({ { "kind", "unauthenticated" } }));
    ASSERT_EQ(events_named("site-session").size(), 1u);
    EXPECT_EQ(events_named("site-session")[0]["signedIn"], false);
    EXPECT_TRUE(std::holds_alternative<testing::RecordedEvent>(outbox.log()[outbox.log().size() - 2]));
    // From here the client has no token: the same call answers the same error by itself, with no
    // further request and no second event.
    auto requests = site.server().requests().size();
    EXPECT_EQ(call("site_messages_inbox", { { "requests", false } }).value, json({ { "kind", "unauthenticated" } }));
    EXPECT_EQ(site.server().requests().size(), requests);
    EXPECT_EQ(events_named("site-session").size(), 1u);
}

} // namespace
} // namespace quv::site::people::over_https_test
