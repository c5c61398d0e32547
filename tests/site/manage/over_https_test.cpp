/*
 * Runs whole sequences of community and management commands over the real transport against a fake
 * site that keeps state. The community and topic fakes share that site, and a callback copies
 * topic moderation into the community's audit log. Steps build on one another: ids, cursors and
 * links from one answer feed the next call, so their order matters. The checks look both at the
 * answers and at what the fakes recorded.
 */
#include "fakes/site/fake_site_clock.h"
#include "fakes/site/fake_site_communities.h"
#include "fakes/site/fake_site_topics.h"
#include "site/communities/bind.h"
#include "site/manage/bind.h"
#include "site/over_https_fixture.h"
#include "util/crypto/base64.h"

namespace quv::site::manage {
namespace {

using json = nlohmann::ordered_json;

// Puts both sets of commands on one dispatcher and state, as the tests mix them, for example
// creating a topic before moderating it.
Status bind_communities_and_management(
    dispatch::Dispatcher& dispatcher, std::shared_ptr<commands::SiteState> state)
{
    QUV_TRY(communities::bind_community_commands(dispatcher, state));
    return bind_manage_commands(dispatcher, state);
}

// One road over the real transport: the management page, two pages of
// members, then a role change whose body the site receives exactly.
class ManageOverHttps : public testing::SiteOverHttps {
protected:
    void SetUp() override
    {
        // Four of the five members below have the state "uye", so pages of two split that list
        // into exactly two full pages. "dan" has only asked to join and stays out of it.
        communities.set_member_page_size(2);
        communities.add(nlohmann::json::parse(R"({"id":"club1","slug":"ada-club","name":"Ada Club",
            "visibility":"acik","transfer":{"to":"cem","until":"1766000000000"},
            "chat":[{"id":42,"text":"spam"}],
            "members":{"u1":{"state":"uye","role":"sahip"},"ada":{"state":"uye","role":"uye","name":"Ada"},
                       "bo":{"state":"uye","role":"uye"},"cem":{"state":"uye","role":"yonetici","perms":"3"},
                       "dan":{"state":"istek","role":"uye"}}})"));
        // The site's word becomes the log's action: "sabitle" is logged as "konu-sabit", while
        // others are appended as they are, so "kilit" gives "konu-kilit".
        topics.on_moderation([this](const nlohmann::json& topic, const std::string& word) {
            communities.log_action(topic.value("community", ""), { { "id", "u1" }, { "name", "Ada" } },
                word == "sabitle" ? "konu-sabit" : "konu-" + word, topic["title"]);
        });
        connect(bind_communities_and_management, SignedIn::yes);
    }

    // Declared before the topics because their callback reaches it through this fixture; members
    // are destroyed in reverse order, so it outlives them.
    fakes::FakeSiteCommunities communities { site };
    fakes::FakeSiteTopics topics { site };
};

TEST_F(ManageOverHttps, pages_members_then_changes_a_role)
{
    // The mixed-case id still finds the community, and the transfer time, seeded as text, comes
    // back as a number.
    auto page = call("site_manage_page", { { "id", "Ada-Club" } });
    ASSERT_TRUE(page.ok) << page.value.dump();
    EXPECT_EQ(page.value.dump(), R"({"transfer":{"to":"cem","until":1766000000000}})");

    auto first = call("site_manage_members", { { "id", "ada-club" }, { "list", "uye" } });
    ASSERT_TRUE(first.ok) << first.value.dump();
    ASSERT_EQ(first.value["items"].size(), 2u);
    EXPECT_EQ(first.value["items"][0]["id"], "ada");
    EXPECT_EQ(first.value["items"][0]["name"], "Ada");
    EXPECT_EQ(first.value["items"][1]["id"], "bo");
    ASSERT_TRUE(first.value["next"].is_string());
    // The cursor is handed back untouched. This page is full as well, yet its "next" is null, so a
    // full page alone does not promise another.
    auto second = call("site_manage_members", { { "id", "ada-club" }, { "list", "uye" }, { "before", first.value["next"] } });
    ASSERT_TRUE(second.ok) << second.value.dump();
    ASSERT_EQ(second.value["items"].size(), 2u);
    EXPECT_EQ(second.value["items"][0]["id"], "cem");
    EXPECT_EQ(second.value["items"][0]["perms"], 3);
    EXPECT_EQ(second.value["items"][1]["id"], "u1");
    EXPECT_EQ(second.value["next"], nullptr);

    auto team = call("site_manage_members", { { "id", "ada-club" }, { "list", "uye" }, { "team", true } });
    ASSERT_TRUE(team.ok) << team.value.dump();
    EXPECT_EQ(team.value["items"].size(), 2u);

    // The words are translated on the way out: "@ada" loses its sign, "moderator" becomes
    // "yonetici" and "role" becomes "rol".
    auto changed = call("site_manage_member",
        { { "id", "ada-club" }, { "action", { { "user", "@ada" }, { "perms", 15 }, { "role", "moderator" }, { "action", "role" } } } });
    ASSERT_TRUE(changed.ok) << changed.value.dump();
    EXPECT_EQ(changed.value.dump(),
        R"({"state":"uye","role":"yonetici","perms":15,"transfer":{"to":"cem","until":1766000000000}})");
    // Compared as exact text, so a stray field or a second request would show up here.
    EXPECT_EQ(communities.member_actions(),
        std::vector<std::string> { R"({"action":"rol","perms":15,"role":"yonetici","user":"ada"})" });
}

// One road of moderation: pin and lock a topic, delete a chat message, find
// the three entries in the audit log, read the insights and report a visit
// whose unknown words never reach the site.
TEST_F(ManageOverHttps, moderates_then_reads_the_log_and_reports_a_visit)
{
    // Smaller than the three entries made below, so reading the whole log takes the cursor.
    communities.set_audit_page_size(2);
    communities.set_insights(nlohmann::json::parse(R"({"members":5,"tabs":{"sohbet":"2"}})"));
    auto created = call("site_community_topic_create",
        { { "id", "ada-club" }, { "title", "Pinned and locked" }, { "body", "Read the rules first." } });
    ASSERT_TRUE(created.ok) << created.value.dump();
    std::string topic = created.value["id"];
    auto pinned = call("site_manage_topic", { { "topic", topic }, { "action", "pin" } });
    ASSERT_TRUE(pinned.ok) << pinned.value.dump();
    EXPECT_EQ(pinned.value, nullptr);
    // Fatal on failure, because the log checks further down count on this entry.
    ASSERT_EQ(call("site_manage_topic", { { "topic", topic }, { "action", "lock" } }).value, nullptr);
    ASSERT_EQ(call("site_manage_chat_delete", { { "id", "Ada-Club" }, { "message", 42 } }).value, nullptr);
    // Deleting the same message again finds nothing and must leave no fourth entry: the log holds
    // two on the first page and one on the second.
    auto gone = call("site_manage_chat_delete", { { "id", "Ada-Club" }, { "message", 42 } });
    EXPECT_EQ(gone.value["kind"], "notFound");

    auto newest = call("site_manage_audit", { { "id", "ada-club" } });
    ASSERT_TRUE(newest.ok) << newest.value.dump();
    ASSERT_EQ(newest.value["items"].size(), 2u);
    // Newest first, so the chat deletion leads, then the lock, and the pin is left for the older
    // page.
    EXPECT_EQ(newest.value["items"][0]["action"], "mesaj-sil");
    EXPECT_EQ(newest.value["items"][1]["action"], "konu-kilit");
    EXPECT_EQ(newest.value["items"][1]["target"], "Pinned and locked");
    // The callback logs only an id and a name; the missing handle and staff flag are filled in
    // when the entry is read.
    EXPECT_EQ(newest.value["items"][1]["actor"].dump(), R"({"id":"u1","name":"Ada","handle":null,"staff":false})");
    auto older = call("site_manage_audit", { { "id", "ada-club" }, { "before", newest.value["next"] } });
    ASSERT_TRUE(older.ok) << older.value.dump();
    ASSERT_EQ(older.value["items"].size(), 1u);
    EXPECT_EQ(older.value["items"][0]["action"], "konu-sabit");
    EXPECT_EQ(older.value["next"], nullptr);

    auto insights = call("site_manage_insights", { { "id", "ada-club" }, { "days", 7 } });
    ASSERT_TRUE(insights.ok) << insights.value.dump();
    EXPECT_EQ(insights.value["members"], 5);
    EXPECT_EQ(insights.value["tabs"].dump(), R"({"sohbet":2})");
    // The period reaches the site as text although the command takes a number.
    EXPECT_EQ(communities.insight_periods(), std::vector<std::string> { "7" });

    auto visit = call("site_community_visit",
        { { "id", "ada-club" },
            { "visit", { { "source", "reklam" }, { "tabs", { "sohbet", "ayarlar" } }, { "clicks", { { "uye", 1 }, { "x", 2 } } } } } });
    EXPECT_EQ(visit.value, nullptr);
    EXPECT_EQ(communities.visits(), std::vector<std::string> { R"({"clicks":{"uye":1},"s":"dogrudan","tabs":["sohbet"]})" });
}

// One road of the owner's changes: edit the details (a name another
// community holds is refused on "name"), upload a cover and read the same
// bytes back through the picture link, remove it, then delete the community.
TEST_F(ManageOverHttps, edits_then_replaces_and_removes_the_cover_then_deletes)
{
    // Exists to hold the name that the second edit tries to take.
    communities.add(nlohmann::json::parse(R"({"id":"club2","slug":"bo-club","name":"Bo Club","visibility":"acik"})"));
    auto edited = call("site_manage_edit",
        { { "id", "Ada-Club" },
            { "edit", { { "name", " Ada  Club Two" }, { "slow", 30 }, { "category", nullptr }, { "agents", { "claude" } } } } });
    ASSERT_TRUE(edited.ok) << edited.value.dump();
    EXPECT_EQ(edited.value, nullptr);
    // The name is trimmed and its double blank reduced to one. The null category is sent as null,
    // while fields that were not given do not appear at all.
    EXPECT_EQ(communities.edits(),
        std::vector<std::string> { R"({"agents":["claude"],"category":null,"name":"Ada Club Two","slow":30})" });
    // Renaming leaves the slug alone, so the old id still finds the community.
    auto renamed = call("site_community", { { "id", "ada-club" } });
    ASSERT_TRUE(renamed.ok) << renamed.value.dump();
    EXPECT_EQ(renamed.value["name"], "Ada Club Two");
    EXPECT_EQ(call("site_manage_edit", { { "id", "ada-club" }, { "edit", { { "name", "Bo Club" } } } }).value,
        json({ { "code", "ayrilmis" }, { "field", "name" }, { "kind", "validation" } }));

    // The eight bytes that open a PNG, then filler. As 7 and 256 share no factor, the filler runs
    // through all byte values, zero included, so text handling anywhere on the way would damage
    // it. The 300,000 bytes make 400,000 base64 characters.
    std::string png = "\x89PNG\r\n\x1A\n";
    for (int i = 0; png.size() < 300'000; ++i)
        png.push_back(static_cast<char>(i * 7));
    std::string data_url = "data:image/png;base64," + util::crypto::base64_encode(png);
    auto uploaded = call("site_manage_media_upload", { { "id", "ada-club" }, { "kind", "cover" }, { "dataUrl", data_url } });
    ASSERT_TRUE(uploaded.ok) << uploaded.value.dump();
    ASSERT_TRUE(uploaded.value.is_string());
    std::string link = uploaded.value;
    // The path is built on the community's id, not on the slug used in the call.
    EXPECT_TRUE(link.starts_with("/m/c/club1/cover-")) << link;
    auto fetched = call("site_community_media", { { "path", link } });
    ASSERT_TRUE(fetched.ok) << fetched.value.dump();
    // Compared inside EXPECT_TRUE and cut to 80 characters, so that a mismatch does not print the
    // whole picture.
    EXPECT_TRUE(fetched.value == data_url) << fetched.value.dump().substr(0, 80);

    EXPECT_EQ(call("site_manage_media_remove", { { "id", "ada-club" }, { "kind", "cover" } }).value, nullptr);
    // The link worked a moment ago, so an answer kept from that fetch would fail here.
    EXPECT_EQ(call("site_community_media", { { "path", link } }).value["kind"], "notFound");
    EXPECT_EQ(communities.community("club1")["cover"], nullptr);

    EXPECT_EQ(call("site_manage_delete", { { "id", "ada-club" } }).value, nullptr);
    EXPECT_EQ(communities.community("club1"), nullptr);
    EXPECT_EQ(call("site_community", { { "id", "ada-club" } }).value["kind"], "notFound");
}

// Every membership the site keeps is dated when it took its state, as the
// member lists answer it: a request to join, an invitation, an acceptance
// and a ban alike.
TEST_F(ManageOverHttps, member_lists_date_each_membership_when_it_took_its_state)
{
    constexpr std::int64_t now = 1'765'000'000'000;
    // Each list on one page.
    communities.set_member_page_size(20);
    // A held clock gives every change below the same known time, so the dates can be compared
    // exactly.
    fakes::site_clock::hold_at(now);
    communities.add(nlohmann::json::parse(R"({"id":"club3","slug":"asking-club","name":"Asking Club",
        "visibility":"onayli","members":{"eve":{"state":"uye","role":"sahip"}}})"));
    auto asked = call("site_community_membership", { { "id", "asking-club" }, { "action", { { "action", "request" } } } });
    struct Row {
        const char* action;
        const char* user;
        const char* list;
    };
    // Each row starts from a different place: "fay" is unknown to the community, "dan" has asked
    // to join and "bo" is a member. The last column is the list each should end up in.
    const Row rows[] = {
        { "invite", "fay", "davet" },
        { "accept", "dan", "uye" },
        { "ban", "bo", "yasakli" },
    };
    // Answers are kept and checked later, because a fatal assertion at this point would return
    // with the clock still held.
    std::vector<dispatch::Answer> changed;
    for (const auto& row : rows)
        changed.push_back(call("site_manage_member",
            { { "id", "ada-club" }, { "action", { { "action", row.action }, { "user", row.user } } } }));
    // Comes after the last change and before the first fatal assertion, which could otherwise skip
    // it. The lists are read after this, so they must answer the stored time and not the current
    // one.
    fakes::site_clock::hold_at(0);
    ASSERT_TRUE(asked.ok) << asked.value.dump();

    // Returns a copy, as the answer it reads from ends with the call. A missing member yields a
    // text that cannot equal a time, so the comparison fails with a readable reason.
    auto joined_at = [this](const char* community, const char* list, const std::string& user) {
        auto members = call("site_manage_members", { { "id", community }, { "list", list } });
        EXPECT_TRUE(members.ok) << members.value.dump();
        for (const auto& member : members.value["items"])
            if (member["id"] == user)
                return member["joinedAt"];
        return json("not in the list");
    };
    EXPECT_EQ(joined_at("asking-club", "istek", "u1"), now);
    // Answers were added in row order, so one index serves both.
    for (std::size_t at = 0; at < std::size(rows); ++at) {
        SCOPED_TRACE(rows[at].action);
        ASSERT_TRUE(changed[at].ok) << changed[at].value.dump();
        EXPECT_EQ(joined_at("ada-club", rows[at].list, rows[at].user), now);
    }
}

} // namespace
} // namespace quv::site::manage
