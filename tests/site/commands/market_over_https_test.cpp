/*
 * Walks through longer user journeys over HTTPS against a loopback site: unlocking and paying,
 * keeping a shelf, and submitting skills. Market and publishing fakes hold the site's side, so
 * later steps in a test depend on what earlier ones changed there. Checks look at the commands'
 * answers and also at the fakes' own records. Checkout goes to a fake shell, which records the
 * window that would have opened.
 */
#include "fakes/site/fake_site_market.h"
#include "fakes/site/fake_site_publishing.h"
#include "site/commands/bind.h"
#include "site/commands/flow_commands.h"
#include "site/flow/fake_shell.h"
#include "site/over_https_fixture.h"

namespace quv::site::commands {
namespace {

using json = nlohmann::ordered_json;

// The marketplace, the shelf and the notifications over the real transport
// against the loopback site; the checkout opens on a window shell without a
// display.
class MarketOverHttps : public testing::SiteOverHttps {
protected:
    // The flow commands also need the executor, the shell and the hosts they work with. The site's
    // host comes from the client's base URL, so the loopback address takes the place of the real
    // site.
    void SetUp() override
    {
        connect(
            [this](dispatch::Dispatcher& dispatcher, const std::shared_ptr<SiteState>& state) -> Status {
                QUV_TRY(bind_site_commands(dispatcher, state));
                return bind_flow_commands(dispatcher, executor, state, shell,
                    flow::FlowHosts::from_urls(state->client->base_url(), "https://github.com"));
            },
            SignedIn::yes);
    }

    fakes::FakeSiteMarket market { site };
    fakes::FakeSitePublishing publishing { site };
    std::shared_ptr<flow::FakeShell> shell = std::make_shared<flow::FakeShell>();
};

TEST_F(MarketOverHttps, browse_unlock_and_check_out)
{
    auto listed = call("site_bundles", { { "q", "review pack" }, { "agent", "codex" } });
    ASSERT_TRUE(listed.ok) << listed.value.dump();
    ASSERT_EQ(listed.value.size(), 1u);
    EXPECT_EQ(listed.value[0]["id"], "review-pack");

    // In the list "items" is a number; on the bundle page below it is again the count, and the
    // skills themselves are under "skills".
    EXPECT_EQ(listed.value[0]["items"], 2);

    // Page 0 is raised to 1, and the answer reports the page that was really read.
    auto page = call("site_bundle", { { "id", "docs-kit" }, { "page", 0 } });
    ASSERT_TRUE(page.ok) << page.value.dump();
    EXPECT_EQ(page.value["page"], 1);
    EXPECT_EQ(page.value["items"], page.value["skills"].size());
    EXPECT_EQ(page.value["cost"], 40);
    EXPECT_EQ(page.value["skills"][0]["title"], "PDF kit");

    // Unlocking reports the price paid, 40. Reading the bundle again then shows it as owned at
    // cost 0, with the skill inside it owned as well, and a second unlock is a conflict.
    EXPECT_EQ(call("site_bundle_unlock", { { "id", "docs-kit" } }).value,
        json({ { "status", "acildi" }, { "cost", 40 }, { "free", false } }));
    auto unlocked = call("site_bundle", { { "id", "docs-kit" }, { "page", 1 } });
    EXPECT_EQ(unlocked.value["owned"], true);
    EXPECT_EQ(unlocked.value["cost"], 0);
    EXPECT_EQ(unlocked.value["skills"][1]["owned"], true);
    EXPECT_EQ(call("site_bundle_unlock", { { "id", "docs-kit" } }).value["kind"], "conflict");
    EXPECT_TRUE(call("site_product_unlock", { { "id", "pdf-kit" } }).ok);
    // The fake's own record shows that the refused second unlock added nothing.
    EXPECT_EQ(market.unlocked(), (std::set<std::string> { "bundle:docs-kit", "product:pdf-kit" }));

    auto checkout = call("site_checkout_start", { { "item", { { "pack", "small" } } } });
    ASSERT_TRUE(checkout.ok) << checkout.value.dump();
    ASSERT_EQ(shell->windows.size(), 1u);
    // The window carries no session: the page names the account it pays for.
    EXPECT_EQ(shell->windows[0]->spec.start_url, "https://sandbox.whop.com/checkout/small?hesap=u1");
}

TEST_F(MarketOverHttps, keep_a_shelf_and_read_notifications)
{
    // The site answers shelf changes with an empty body: still applied.
    for (const char* skill : { "quv-live:pdf-kit", " md-lint ", "a", "b" }) {
        auto added = call("site_shelf_add", { { "skill", skill } });
        // The fake shelf holds three entries: pdf-kit, md-lint and "a" fill it, so "b" is refused
        // as full. Ids are trimmed, and a bare one gets the "quv-live:" prefix, which is why "
        // md-lint " is listed below as "quv-live:md-lint".
        if (std::string_view(skill) == "b")
            EXPECT_EQ(added.value, json({ { "code", "raf-dolu" }, { "field", "skill" }, { "kind", "conflict" } }));
        else
            EXPECT_EQ(added.value, json(nullptr)) << skill << added.value.dump();
    }
    // "a" was added bare and is removed by its full id, so both forms must lead to the same entry.
    // Two of the three remain.
    EXPECT_EQ(call("site_shelf_remove", { { "skill", "quv-live:a" } }).value, json(nullptr));
    auto shelf = call("site_shelf");
    ASSERT_TRUE(shelf.ok) << shelf.value.dump();
    ASSERT_EQ(shelf.value.size(), 2u);
    EXPECT_EQ(shelf.value[0]["localId"], "quv-live:pdf-kit");
    EXPECT_EQ(shelf.value[1]["localId"], "quv-live:md-lint");
    EXPECT_EQ(shelf.value[1]["stats"], json({ { "installs", 2 } }));

    auto unread = call("site_notifications");
    ASSERT_TRUE(unread.ok) << unread.value.dump();
    EXPECT_EQ(unread.value["unread"], 2);
    // No conversations on this site: nothing unread in them.
    EXPECT_EQ(unread.value["dm"], 0);
    EXPECT_EQ(unread.value["items"][0]["route"]["kind"], "skill");
    EXPECT_EQ(unread.value["items"][0]["route"]["id"], "pdf-kit");
    // A notification that leads nowhere the app can open has a null route, and is still listed.
    EXPECT_EQ(unread.value["items"][1]["route"], json(nullptr));
    EXPECT_EQ(call("site_notifications_read").value, json(nullptr));
    auto read = call("site_notifications");
    EXPECT_EQ(read.value["unread"], 0);
    EXPECT_EQ(read.value["items"][0]["read"], true);
}

TEST_F(MarketOverHttps, submit_free_and_paid_skills_and_list_them)
{
    // The address is reduced to a lower-case "owner/name", so the short form sent next is the same
    // repository and is refused as already there.
    auto free = call("site_submit_free", { { "repo", "https://github.com/Ada/PDF" }, { "note", " first " } });
    EXPECT_EQ(free.value, json({ { "repo", "ada/pdf" } }));
    EXPECT_EQ(call("site_submit_free", { { "repo", "ada/pdf" } }).value,
        json({ { "code", "var" }, { "field", "repo" }, { "kind", "conflict" } }));

    const std::string png = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGP4//8/AwAI/AL+hc2rNAAAAABJRU5ErkJggg==";
    auto paid = call("site_submit_paid",
        { { "submission",
            { { "title", "PDF kit" }, { "summary", "Reads PDF files well" }, { "price", 40 },
                { "agents", { "claude" } }, { "files", { { { "path", "SKILL.md" }, { "content", "# PDF" } } } },
                { "images", { { { "dataUrl", "data:image/png;base64," + png } } } } } } });
    ASSERT_TRUE(paid.ok) << paid.value.dump();
    EXPECT_EQ(paid.value, json({ { "id", "urun 1" } }));
    ASSERT_EQ(publishing.products().size(), 1u);
    // The submission named no category, and the product was stored under "diger".
    EXPECT_EQ(publishing.products()[0]["category"], "diger");

    // Until the address is verified, only the submissions are listed.
    auto unverified = call("site_my_products");
    ASSERT_TRUE(unverified.ok) << unverified.value.dump();
    EXPECT_EQ(unverified.value["submissions"][0]["status"], "review");
    EXPECT_EQ(unverified.value["submissions"][0]["note"], "first");
    EXPECT_EQ(unverified.value["productsNeedVerification"], true);

    // Registers the same token again with a verified address. The client keeps its session, so the
    // next call sees the change without a new sign-in.
    site.add_session(token, { { "id", "u1" }, { "name", "Ada" }, { "emailVerified", true } });
    auto verified = call("site_my_products");
    ASSERT_TRUE(verified.ok) << verified.value.dump();
    EXPECT_EQ(verified.value["productsNeedVerification"], false);
    // The product id is "urun 1", and its space has to be escaped as %20 for the cover address to
    // work.
    EXPECT_EQ(verified.value["products"][0]["coverUrl"], site.base_url() + "/api/products/urun%201/media/0");
    EXPECT_EQ(verified.value["products"][0]["note"], nullptr);
}

} // namespace
} // namespace quv::site::commands
