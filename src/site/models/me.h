#pragma once

// The account snapshot: the site's api/me answer as it comes (`RawMe`, read
// strictly but for "official"), and what the application answers to the
// front end (`Me`), with the credit summary (`Credits`).

#include "site/models/official_community.h"
#include "site/models/site_user.h"
#include "util/json/read.h"
#include "util/json/write.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quv::site::models {

struct Plan {
    std::string name;
    std::optional<std::int64_t> credits;
    std::string price;
    std::int64_t rank = 0;
    std::int64_t free_unlocks = 0;

    bool operator==(const Plan&) const = default;
};

struct CreditPack {
    std::int64_t credits = 0;
    std::string price;

    bool operator==(const CreditPack&) const = default;
};

struct SiteConfig {
    std::map<std::string, Plan> plans;
    std::map<std::string, CreditPack> packs;
    double payout_per_credit = 0;
    double commission_rate = 0;
    std::int64_t min_payout_credits = 0;
    std::int64_t free_views = 0;

    bool operator==(const SiteConfig&) const = default;
};

struct OAuthProviders {
    bool google = false;
    bool github = false;
    bool whop = false;

    bool operator==(const OAuthProviders&) const = default;
};

struct Subscription {
    std::string provider;
    std::optional<std::string> manage_url;

    bool operator==(const Subscription&) const = default;
};

struct WhopLink {
    bool connected = false;
    std::optional<std::string> username;
    std::optional<std::string> name;

    bool operator==(const WhopLink&) const = default;
};

struct RawMe {
    SiteConfig config;
    OAuthProviders oauth;
    std::optional<std::string> country;
    // Any value is accepted here; one that is not a card gives none.
    std::optional<OfficialCommunity> official;
    std::optional<SiteUser> user;
    std::optional<std::string> admin;
    std::optional<std::string> plan;
    std::optional<Subscription> subscription;
    std::optional<WhopLink> whop;
    std::optional<std::int64_t> credits;
    std::int64_t wallet = 0;
    std::int64_t free_left = 0;
    std::vector<std::string> shelf;
    std::vector<std::string> owned;
    std::vector<std::string> bundles;
};

struct Credits {
    std::optional<std::string> plan;
    std::optional<std::int64_t> monthly;
    std::int64_t wallet = 0;
    std::int64_t free_left = 0;
    // wallet plus monthly (none counts as 0).
    std::int64_t total = 0;
    std::optional<Subscription> subscription;

    static Credits from_raw(const RawMe& raw);
    util::json::Ordered to_value() const;

    bool operator==(const Credits&) const = default;
};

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

    static Me from_raw(RawMe raw);
    util::json::Ordered to_value() const;

    bool operator==(const Me&) const = default;
};

Status read_value(util::json::Value& value, Plan& out, util::json::Cursor& cursor);
Status read_value(util::json::Value& value, CreditPack& out, util::json::Cursor& cursor);
Status read_value(util::json::Value& value, SiteConfig& out, util::json::Cursor& cursor);
Status read_value(util::json::Value& value, OAuthProviders& out, util::json::Cursor& cursor);
Status read_value(util::json::Value& value, Subscription& out, util::json::Cursor& cursor);
Status read_value(util::json::Value& value, WhopLink& out, util::json::Cursor& cursor);
Status read_value(util::json::Value& value, RawMe& out, util::json::Cursor& cursor);
Status read_value(util::json::Value& value, Credits& out, util::json::Cursor& cursor);

void write_value(util::json::Ordered& out, const Plan& plan);
void write_value(util::json::Ordered& out, const CreditPack& pack);
void write_value(util::json::Ordered& out, const SiteConfig& config);
void write_value(util::json::Ordered& out, const OAuthProviders& oauth);
void write_value(util::json::Ordered& out, const Subscription& subscription);
void write_value(util::json::Ordered& out, const WhopLink& whop);
void write_value(util::json::Ordered& out, const Credits& credits);
void write_value(util::json::Ordered& out, const Me& me);

} // namespace quv::site::models
