/*
 * Checks how the account answer is read into a snapshot and written back as JSON. Text goes
 * through two stages: a strict read into RawMe, which can refuse the answer, and Me::from_raw,
 * which turns the raw record into the snapshot. Several expectations compare dumped text, so key
 * order matters there as well as the values.
 */
#include "site/models/me.h"
#include "support/result_assertions.h"

#include <gtest/gtest.h>

namespace quv::site::models {
namespace {

Result<Me> snapshot(std::string_view text)
{
    auto raw = QUV_TRY(util::json::read_text<RawMe>(text));
    return Me::from_raw(std::move(raw));
}

TEST(Me, empty_answer_gives_the_default_snapshot)
{
    // An empty object is a valid answer. Lists and maps come out empty and counts as 0, while
    // user, country and official are written as null.
    QUV_ASSERT_OK_AND_ASSIGN(auto me, snapshot("{}"));
    EXPECT_EQ(me.to_value().dump(),
        R"({"user":null,"config":{"plans":{},"packs":{},"payoutPerCredit":0.0,"commissionRate":0.0,"minPayoutCredits":0,"freeViews":0},)"
        R"("oauth":{"google":false,"github":false,"whop":false},"country":null,"official":null,"admin":false,)"
        R"("credits":{"plan":null,"monthly":null,"wallet":0,"freeLeft":0,"total":0,"subscription":null},)"
        R"("whop":{"connected":false,"username":null,"name":null},"shelf":[],"owned":[],"bundles":[]})");
}

TEST(Me, credits_total_adds_monthly_to_the_wallet)
{
    // 100 monthly credits and 25 in the wallet give a total of 125.
    QUV_ASSERT_OK_AND_ASSIGN(auto both, snapshot(R"({"credits":100,"wallet":25,"plan":"pro"})"));
    EXPECT_EQ(both.credits.total, 125);
    EXPECT_EQ(both.credits.plan, "pro");
    // Without monthly credits the total is the wallet alone, and monthly stays null in the output
    // instead of turning into 0.
    QUV_ASSERT_OK_AND_ASSIGN(auto wallet_only, snapshot(R"({"wallet":25})"));
    EXPECT_EQ(wallet_only.credits.monthly, std::nullopt);
    EXPECT_EQ(wallet_only.credits.total, 25);
    EXPECT_EQ(wallet_only.credits.to_value().dump(),
        R"({"plan":null,"monthly":null,"wallet":25,"freeLeft":0,"total":25,"subscription":null})");
}

TEST(Me, admin_is_presence_of_a_non_null_value)
{
    // Nothing but null is told apart here, so even an empty string marks the account as admin.
    QUV_ASSERT_OK_AND_ASSIGN(auto empty_text, snapshot(R"({"admin":""})"));
    EXPECT_TRUE(empty_text.admin);
    QUV_ASSERT_OK_AND_ASSIGN(auto null_admin, snapshot(R"({"admin":null})"));
    EXPECT_FALSE(null_admin.admin);
}

TEST(Me, a_malformed_official_card_is_no_card)
{
    // A card that is a string, or whose id is a number, is dropped without failing the rest of the
    // answer.
    for (const char* text : { R"({"official":"quv"})", R"({"official":{"id":5}})", R"({"official":null})" }) {
        QUV_ASSERT_OK_AND_ASSIGN(auto me, snapshot(text));
        EXPECT_EQ(me.official, std::nullopt) << text;
    }
    // Inside the card the member count may be a numeric string, although the wallet of the same
    // answer may not.
    QUV_ASSERT_OK_AND_ASSIGN(auto me, snapshot(R"({"official":{"id":"c1","slug":"quv","members":"12"}})"));
    ASSERT_TRUE(me.official.has_value());
    EXPECT_EQ(me.official->members, 12);
}

TEST(Me, strict_members_fail_the_answer)
{
    // These fail in the strict stage, before a snapshot exists. Besides wrong types they cover a
    // fractional wallet, a repeated key and an explicit null for config, which is not treated like
    // a missing one.
    for (const char* text :
        { R"({"wallet":"5"})", R"({"shelf":"a"})", R"({"shelf":[1]})", R"({"wallet":1.5})",
            R"({"wallet":1,"wallet":2})", R"({"config":null})", R"({"oauth":{"google":"yes"}})" }) {
        EXPECT_FALSE(util::json::read_text<RawMe>(text).has_value()) << text;
    }
}

TEST(Me, reads_the_whole_account)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto me,
        snapshot(
            R"({"user":{"id":"u1","name":"Ada"},"config":{"plans":{"pro":{"name":"Pro","credits":50,"price":"9",)"
            R"("rank":2,"freeUnlocks":1}},"packs":{"p1":{"credits":10,"price":"1"}},"payoutPerCredit":1,)"
            R"("commissionRate":0.25},"oauth":{"github":true},"whop":{"connected":true,"username":"ada"},)"
            R"("subscription":{"provider":"whop","manageUrl":null},"shelf":["s1"],"owned":["o1"],"bundles":["b1"]})"));
    ASSERT_TRUE(me.user.has_value());
    EXPECT_EQ(me.user->name, "Ada");
    // The integer 1 sent for payoutPerCredit is accepted as the floating value 1.0, and the
    // top-level subscription of the answer ends up inside credits.
    EXPECT_EQ(me.config.plans.at("pro").credits, 50);
    EXPECT_EQ(me.config.payout_per_credit, 1.0);
    EXPECT_TRUE(me.oauth.github);
    EXPECT_EQ(me.whop.username, "ada");
    EXPECT_EQ(me.credits.subscription->provider, "whop");
    auto text = me.to_value().dump();
    EXPECT_TRUE(text.starts_with(R"({"user":{"id":"u1")")) << text;
    EXPECT_TRUE(text.ends_with(R"("shelf":["s1"],"owned":["o1"],"bundles":["b1"]})")) << text;
}

} // namespace
} // namespace quv::site::models
