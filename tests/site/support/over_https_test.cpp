/*
 * Takes one support ticket from creation to closing through the command layer, the HTTPS transport
 * and a fake desk. The id returned by the first call feeds the later ones, so the steps depend on
 * their order. The desk records the request bodies it receives, which is how the test proves that
 * a refused card number never left the client.
 */
#include "fakes/site/fake_site_support.h"
#include "site/over_https_fixture.h"
#include "site/support/bind.h"

namespace quv::site::support {
namespace {

using json = nlohmann::ordered_json;

// One road through the desk over the real transport: open an account
// ticket, find it on the desk, have a card number refused before it leaves,
// close the ticket.
class SupportOverHttps : public testing::SiteOverHttps {
protected:
    void SetUp() override { connect(bind_support_commands, SignedIn::yes); }

    // The desk is built on the base fixture's site, which exists by then because base classes are
    // constructed before derived members.
    fakes::FakeSiteSupport desk { site };
};

TEST_F(SupportOverHttps, open_reply_and_close_an_account_ticket)
{
    auto created = call("site_ticket_create",
        { { "ticket",
            { { "kind", "hesap" }, { "subject", "Double charge" }, { "body", "I was charged twice." },
                { "transactionId", "ord_123" } } } });
    ASSERT_TRUE(created.ok) << created.value.dump();
    std::string id = created.value["id"];

    auto listed = call("site_support_desk");
    ASSERT_TRUE(listed.ok) << listed.value.dump();
    ASSERT_EQ(listed.value["tickets"].size(), 1u);
    EXPECT_EQ(listed.value["tickets"][0]["id"], id);
    EXPECT_EQ(listed.value["tickets"][0]["kind"], "hesap");

    // The count is taken before the refused reply, so that an equal count afterwards shows that no
    // request reached the desk.
    auto sent_before = desk.bodies().size();
    auto refused = call("site_ticket_reply", { { "id", id }, { "body", "My card is 4111 1111 1111 1111" } });
    EXPECT_EQ(refused.value, json({ { "code", "kart" }, { "field", "body" }, { "kind", "validation" } }));
    EXPECT_EQ(desk.bodies().size(), sent_before);

    EXPECT_EQ(call("site_ticket_reply", { { "id", id }, { "body", "Any news?" } }).value, json(nullptr));
    EXPECT_EQ(call("site_ticket_close", { { "id", id } }).value, json(nullptr));

    auto thread = call("site_ticket", { { "id", id } });
    ASSERT_TRUE(thread.ok) << thread.value.dump();
    EXPECT_EQ(thread.value["ticket"]["status"], "cozuldu");
    auto messages = thread.value["messages"];
    // Three messages are the opening, the accepted reply and the closing event. The refused reply
    // must not have left a fourth.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1]["body"], "Any news?");
    EXPECT_EQ(messages[2]["event"], "cozuldu");
    EXPECT_EQ(messages[2]["staff"], true);
    for (const auto& body : desk.bodies())
        EXPECT_EQ(body.find("4111"), std::string::npos);
}

} // namespace
} // namespace quv::site::support
