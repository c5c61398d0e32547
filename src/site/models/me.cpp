/*
 * Reads the site's account snapshot and reshapes it into the one the front end gets. The raw
 * record is filled through its table, where "official" has a forgiving reader of its own; the
 * conversion then gathers the credit members into one summary and moves the rest across. The
 * nested types, such as the configuration and the plans, share one table for both directions.
 * Records of the site's answer let members be missing, while those built only here do not mark
 * them so.
 */
#include "site/models/me.h"

#include "util/json/record.h"

#include <limits>

namespace quv::site::models {

namespace {

using util::json::field;
using util::json::Presence;
using util::json::Record;

using util::json::Presence::defaulted;

// The keys are the site's spelling, so `free_unlocks` travels as "freeUnlocks". A change here
// alters what is read from the site and also what the front end receives, because the
// configuration is passed on unchanged.
constexpr Record<Plan, 5> plan_record { "struct Plan",
    {
        field<&Plan::name>("name", defaulted),
        field<&Plan::credits>("credits", defaulted),
        field<&Plan::price>("price", defaulted),
        field<&Plan::rank>("rank", defaulted),
        field<&Plan::free_unlocks>("freeUnlocks", defaulted),
    } };

constexpr Record<CreditPack, 2> pack_record { "struct CreditPack",
    {
        field<&CreditPack::credits>("credits", defaulted),
        field<&CreditPack::price>("price", defaulted),
    } };

constexpr Record<SiteConfig, 6> config_record { "struct SiteConfig",
    {
        field<&SiteConfig::plans>("plans", defaulted),
        field<&SiteConfig::packs>("packs", defaulted),
        field<&SiteConfig::payout_per_credit>("payoutPerCredit", defaulted),
        field<&SiteConfig::commission_rate>("commissionRate", defaulted),
        field<&SiteConfig::min_payout_credits>("minPayoutCredits", defaulted),
        field<&SiteConfig::free_views>("freeViews", defaulted),
    } };

constexpr Record<OAuthProviders, 3> oauth_record { "struct OAuthProviders",
    {
        field<&OAuthProviders::google>("google", defaulted),
        field<&OAuthProviders::github>("github", defaulted),
        field<&OAuthProviders::whop>("whop", defaulted),
    } };

constexpr Record<Subscription, 2> subscription_record { "struct Subscription",
    {
        field<&Subscription::provider>("provider", defaulted),
        field<&Subscription::manage_url>("manageUrl", defaulted),
    } };

// All members may be missing; an empty object therefore reads as a link that is not connected.
constexpr Record<WhopLink, 3> whop_record { "struct WhopLink",
    {
        field<&WhopLink::connected>("connected", defaulted),
        field<&WhopLink::username>("username", defaulted),
        field<&WhopLink::name>("name", defaulted),
    } };

// "official" takes any value; one that is not a card is no card, so a
// malformed card never fails the whole snapshot.
Status read_official(util::json::Value& value, RawMe& out, util::json::Cursor& cursor)
{
    nlohmann::json raw;
    // The value is read in full before it is judged. Malformed JSON still fails here and ends the
    // snapshot; only a well-formed value of the wrong shape is forgiven below.
    QUV_TRY(util::json::read_value(value, raw, cursor));
    auto card = OfficialCommunity::from_value(raw);
    out.official = card ? std::optional(std::move(*card)) : std::nullopt;
    return {};
}

// Starts from the ordinary field to keep its key and presence, and swaps only the read function.
// It is constexpr because the record below is built at compile time.
constexpr util::json::Field<RawMe> official_field()
{
    auto official = field<&RawMe::official>("official", defaulted);
    official.read = read_official;
    return official;
}

// The number after the type is the count of fields and must grow with the list. "credits" is a
// plain number in this record, unlike in the answer to the front end.
constexpr Record<RawMe, 15> raw_me_record { "struct RawMe",
    {
        field<&RawMe::config>("config", defaulted),
        field<&RawMe::oauth>("oauth", defaulted),
        field<&RawMe::country>("country", defaulted),
        official_field(),
        field<&RawMe::user>("user", defaulted),
        field<&RawMe::admin>("admin", defaulted),
        field<&RawMe::plan>("plan", defaulted),
        field<&RawMe::subscription>("subscription", defaulted),
        field<&RawMe::whop>("whop", defaulted),
        field<&RawMe::credits>("credits", defaulted),
        field<&RawMe::wallet>("wallet", defaulted),
        field<&RawMe::free_left>("freeLeft", defaulted),
        field<&RawMe::shelf>("shelf", defaulted),
        field<&RawMe::owned>("owned", defaulted),
        field<&RawMe::bundles>("bundles", defaulted),
    } };

// Here the site's "credits" goes out as "monthly", next to a total that the site does not send.
constexpr Record<Credits, 6> credits_record { "struct Credits",
    {
        field<&Credits::plan>("plan"),
        field<&Credits::monthly>("monthly"),
        field<&Credits::wallet>("wallet"),
        field<&Credits::free_left>("freeLeft"),
        field<&Credits::total>("total"),
        field<&Credits::subscription>("subscription"),
    } };

// "credits" is the whole summary object in this record. Plan, wallet, free views left and
// subscription appear only inside it, not beside it.
constexpr Record<Me, 11> me_record { "struct Me",
    {
        field<&Me::user>("user"),
        field<&Me::config>("config"),
        field<&Me::oauth>("oauth"),
        field<&Me::country>("country"),
        field<&Me::official>("official"),
        field<&Me::admin>("admin"),
        field<&Me::credits>("credits"),
        field<&Me::whop>("whop"),
        field<&Me::shelf>("shelf"),
        field<&Me::owned>("owned"),
        field<&Me::bundles>("bundles"),
    } };

// The site's counts never come near the bounds; should they, the total stops
// there instead of wrapping around.
std::int64_t saturating_add(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    // An addition can overflow only when both numbers have the same sign, so the sign of `b` tells
    // which bound was passed: the maximum plus 1 stays the maximum.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

} // namespace

// The tables are defined here from the records above, which keeps the field lists private to this
// file.
const util::json::Table<Plan> Plan::json_table = plan_record;

const util::json::Table<CreditPack> CreditPack::json_table = pack_record;

const util::json::Table<SiteConfig> SiteConfig::json_table = config_record;

const util::json::Table<OAuthProviders> OAuthProviders::json_table = oauth_record;

const util::json::Table<Subscription> Subscription::json_table = subscription_record;

const util::json::Table<WhopLink> WhopLink::json_table = whop_record;

const util::json::Table<Credits> Credits::json_table = credits_record;

const util::json::Table<RawMe> RawMe::json_table = raw_me_record;

const util::json::Table<Me> Me::json_table = me_record;

// Copies from the raw snapshot and leaves it whole, so the caller can go on using it. A wallet of
// 30 with 120 monthly credits gives a total of 150; without monthly credits the total is 30 and
// `monthly` stays none. `free_left` is carried along but not added.
Credits Credits::from_raw(const RawMe& raw)
{
    return Credits {
        .plan = raw.plan,
        .monthly = raw.credits,
        .wallet = raw.wallet,
        .free_left = raw.free_left,
        .total = saturating_add(raw.wallet, raw.credits.value_or(0)),
        .subscription = raw.subscription,
    };
}

util::json::Ordered Credits::to_value() const
{
    return util::json::to_json(*this);
}

// Takes the snapshot by value, so its lists and maps can be moved out instead of copied. Nothing
// here can fail: members the site left out already have their defaults.
Me Me::from_raw(RawMe raw)
{
    // Built while `raw` is still complete, before the members below are moved from it.
    auto credits = Credits::from_raw(raw);
    // The initialisers must keep the order in which `Me` declares its members. For `admin` only
    // the presence of the site's text counts, not its content, and a missing whop link becomes one
    // that is not connected.
    return Me {
        .user = std::move(raw.user),
        .config = std::move(raw.config),
        .oauth = raw.oauth,
        .country = std::move(raw.country),
        .official = std::move(raw.official),
        .admin = raw.admin.has_value(),
        .credits = std::move(credits),
        .whop = raw.whop.value_or(WhopLink {}),
        .shelf = std::move(raw.shelf),
        .owned = std::move(raw.owned),
        .bundles = std::move(raw.bundles),
    };
}

util::json::Ordered Me::to_value() const
{
    return util::json::to_json(*this);
}

} // namespace quv::site::models
