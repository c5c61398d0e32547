#pragma once

// The stand-in site on a quiet day: every fake of tests/fakes/site on one
// server, with one verified account and what such a site holds around it
// (people, a conversation, communities with topics, replies and a chat,
// notifications, a support ticket, news, publishers, picks, a benchmark,
// bundles, plans and credit packs from one configuration).

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "fakes/site/fake_site.h"
#include "fakes/site/fake_site_auth.h"
#include "fakes/site/fake_site_clock.h"
#include "fakes/site/fake_site_communities.h"
#include "fakes/site/fake_site_find.h"
#include "fakes/site/fake_site_market.h"
#include "fakes/site/fake_site_measurement.h"
#include "fakes/site/fake_site_official.h"
#include "fakes/site/fake_site_people.h"
#include "fakes/site/fake_site_publishing.h"
#include "fakes/site/fake_site_support.h"
#include "fakes/site/fake_site_topics.h"
#include "served_catalog.h"

namespace quv::fake_site {

// The signed-in account: its id follows the site's rules for user ids.
inline constexpr const char* account_id = "u-ada-lovelace";
inline constexpr const char* account_email = "ada@example.com";

class SeededSite {
public:
    // The people and their messages, for tests that have someone else write.
    fakes::FakeSitePeople& site_people() { return m_people; }

    // Installs every route on `site` and seeds them; `provider_url` is where
    // the GitHub sign-in page is served, `catalog` the live catalog's items.
    // The account signs in with `password`, and through the web sign-in
    // with the session `web_token`.
    SeededSite(fakes::FakeSite& site, const std::string& provider_url, const ServedCatalog& catalog,
        const std::string& password, const std::string& web_token);

    // The user record api/me answers for the account.
    nlohmann::json account_user() const;

    // The desk, for tests that have the team act on it.
    fakes::FakeSiteSupport& support() { return m_support; }

private:
    // The day `days` before the site was seeded, as the site dates topics
    // and comments.
    std::string day_before(int days) const;
    // An account's plan and credits: this month's plan credits and the
    // bought ones, which unlocks spend and checkouts add to. A new account
    // has no plan and no credits.
    struct Balance {
        std::optional<std::string> plan;
        std::optional<int> monthly;
        int wallet = 0;
    };
    // What api/me tells an account besides its user: its plan and credits,
    // and the plans and credit packs of the market's configuration.
    static nlohmann::json account_snapshot(const Balance& balance);
    nlohmann::json account_members(const nlohmann::json& user);
    bool spend(const std::string& user, int cost);
    void pay(const std::string& user, const std::string& item);

    void seed_people();
    void seed_communities();
    void seed_discussions(const ServedCatalog& catalog);
    void seed_official(const ServedCatalog& catalog);
    void seed_desk();
    void seed_finder(const ServedCatalog& catalog);

    // When the site was seeded: what it holds from before is dated back
    // from here, as what is made on it later is dated by the site's clock.
    const std::int64_t m_made = fakes::site_clock::milliseconds();
    fakes::FakeSite& m_site;
    fakes::FakeSiteAuth m_auth;
    fakes::FakeSitePeople m_people;
    fakes::FakeSiteMarket m_market;
    fakes::FakeSitePublishing m_publishing;
    fakes::FakeSiteCommunities m_communities;
    fakes::FakeSiteTopics m_topics;
    fakes::FakeSiteOfficial m_official;
    fakes::FakeSiteSupport m_support;
    fakes::FakeSiteFind m_finder;
    fakes::FakeSiteMeasurement m_measurement;
    std::mutex m_balance_lock;
    // By user id; an account not yet here has a new account's balance.
    std::map<std::string, Balance> m_balances;
};

} // namespace quv::fake_site
