/*
 * Holds the account data in two shapes, the site's and the front end's, with the parts they share.
 * A snapshot is read into the raw shape through its JSON table and converted once by
 * `Me::from_raw`, which has the credit summary built on the way. The shared parts pass through
 * unchanged, so their fields serve both sides. Equality is defined on the shared parts because
 * comparing two `Me` values compares them member by member.
 */
#pragma once

// The account snapshot: the site's api/me answer as it comes (`RawMe`, read
// strictly but for "official"), and what the application answers to the
// front end (`Me`), with the credit summary (`Credits`).

#include "site/models/official_community.h"
#include "site/models/site_user.h"
#include "util/json/read.h"
#include "util/json/record.h"
#include "util/json/write.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quv::site::models {

// A plan as the configuration lists it.
struct Plan {
    std::string name;
    // None when the site gives no number, which is kept apart from 0.
    std::optional<std::int64_t> credits;
    std::string price;
    std::int64_t rank = 0;
    std::int64_t free_unlocks = 0;

    bool operator==(const Plan&) const = default;

    static const util::json::Table<Plan> json_table;
};

struct CreditPack {
    std::int64_t credits = 0;
    std::string price;

    bool operator==(const CreditPack&) const = default;

    static const util::json::Table<CreditPack> json_table;
};

struct SiteConfig {
    // Keyed by the site's own names. The map iterates in key order, so the order in which the site
    // listed the plans is lost.
    std::map<std::string, Plan> plans;
    std::map<std::string, CreditPack> packs;
    double payout_per_credit = 0;
    double commission_rate = 0;
    std::int64_t min_payout_credits = 0;
    std::int64_t free_views = 0;

    bool operator==(const SiteConfig&) const = default;

    static const util::json::Table<SiteConfig> json_table;
};

// A provider the site does not mention reads as false.
struct OAuthProviders {
    bool google = false;
    bool github = false;
    bool whop = false;

    bool operator==(const OAuthProviders&) const = default;

    static const util::json::Table<OAuthProviders> json_table;
};

struct Subscription {
    std::string provider;
    std::optional<std::string> manage_url;

    bool operator==(const Subscription&) const = default;

    static const util::json::Table<Subscription> json_table;
};

// The default value stands for an account without a link, and `Me::from_raw` relies on that when
// the site sends none.
struct WhopLink {
    bool connected = false;
    std::optional<std::string> username;
    std::optional<std::string> name;

    bool operator==(const WhopLink&) const = default;

    static const util::json::Table<WhopLink> json_table;
};

// Optional members keep "not sent" apart from an empty or zero value; the others fall back to the
// defaults given here.
struct RawMe {
    SiteConfig config;
    OAuthProviders oauth;
    std::optional<std::string> country;
    // Any value is accepted here; one that is not a card gives none.
    std::optional<OfficialCommunity> official;
    std::optional<SiteUser> user;
    // Reduced to a flag in `Me`: any text that is present counts, and the text itself goes no
    // further.
    std::optional<std::string> admin;
    std::optional<std::string> plan;
    std::optional<Subscription> subscription;
    std::optional<WhopLink> whop;
    // The monthly credits, which become `Credits::monthly`.
    std::optional<std::int64_t> credits;
    std::int64_t wallet = 0;
    std::int64_t free_left = 0;
    std::vector<std::string> shelf;
    std::vector<std::string> owned;
    std::vector<std::string> bundles;

    static const util::json::Table<RawMe> json_table;
};

// The credit members of the raw snapshot in one object, with their sum.
struct Credits {
    std::optional<std::string> plan;
    std::optional<std::int64_t> monthly;
    std::int64_t wallet = 0;
    // Not part of the total.
    std::int64_t free_left = 0;
    // wallet plus monthly (none counts as 0).
    std::int64_t total = 0;
    std::optional<Subscription> subscription;

    // Only reads `raw`, so it can run before the snapshot is taken apart.
    static Credits from_raw(const RawMe& raw);
    util::json::Ordered to_value() const;

    bool operator==(const Credits&) const = default;

    static const util::json::Table<Credits> json_table;
};

// What the front end gets. Unlike the raw shape it has a plain admin flag and a whop link that is
// present in every answer.
struct Me {
    std::optional<SiteUser> user;
    SiteConfig config;
    OAuthProviders oauth;
    std::optional<std::string> country;
    std::optional<OfficialCommunity> official;
    bool admin = false;
    Credits credits;
    WhopLink whop;
    std::vector<std::string> shelf;
    std::vector<std::string> owned;
    std::vector<std::string> bundles;

    // Consumes its argument; a caller that no longer needs the snapshot should move it in to avoid
    // copying the lists.
    static Me from_raw(RawMe raw);
    util::json::Ordered to_value() const;

    bool operator==(const Me&) const = default;

    static const util::json::Table<Me> json_table;
};

} // namespace quv::site::models
