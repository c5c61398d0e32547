/*
 * Fetches bundles, unlocks bundles and products, and obtains the URL of a checkout page. Ids are
 * checked before they enter a path or a body, so a refused one returns without a request. Bundle
 * content passes through as JSON, unlocks are decoded into a model, and a checkout answer is
 * accepted only after its URL has been parsed and its host compared.
 */
#include "site/commands/market.h"

#include "site/client/checks.h"
#include "site/client/query.h"
#include "site/flow/rules.h"
#include "util/json/record.h"
#include "util/url/url.h"

#include <algorithm>

namespace quv::site::commands {

namespace {

using error::SiteError;
using transport::Method;
using util::json::field;

using util::json::Presence::defaulted;

// Both fields may be missing as far as the reader is concerned; checkout itself enforces that
// exactly one is present.
constexpr util::json::Record<CheckoutItem, 2> checkout_item_record { "struct CheckoutItem",
    {
        field<&CheckoutItem::plan>("plan", defaulted),
        field<&CheckoutItem::pack>("pack", defaulted),
    } };

constexpr std::string_view bundles_path = "api/bundles";
constexpr std::size_t max_unlock_id = 64;
constexpr std::size_t max_checkout_id = 20;

bool is_ascii_alnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_checkout_id_char(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
}

// Shared by both unlock calls. The prefix must end in "/", since the id is appended directly:
// "api/bundles/" with id "abc" posts to "api/bundles/abc/buy", without a body.
SiteResult<models::Unlock> unlock(SiteClient& client, std::string_view prefix, std::string_view id)
{
    auto checked = QUV_TRY(client::path_id(id, "id"));
    auto response = QUV_TRY(client.request(
        Method::Post, std::string(prefix) + checked + "/buy", std::nullopt, client::default_body_cap));
    return client::decode<models::Unlock>(response);
}

// Compares the whole host for equality, so a longer name that merely contains an accepted host is
// refused.
bool is_whop_checkout(const util::url::Url& url)
{
    auto host = url.host();
    return url.scheme() == "https" && (host == flow::whop_main_host || host == flow::whop_sandbox_host);
}

} // namespace

const util::json::Table<CheckoutItem> CheckoutItem::json_table = checkout_item_record;

SiteResult<nlohmann::json> bundles(
    SiteClient& client, const std::optional<std::string>& search, const std::optional<std::string>& agent)
{
    auto path = std::string(bundles_path)
        + client::query({ { "q", search.value_or("") }, { "ajan", agent.value_or("") } });
    auto answer = QUV_TRY(client.get_json<nlohmann::json>(path));
    // The window reads a list: anything else under "items" is none.
    if (answer.is_object()) {
        auto items = answer.find("items");
        if (items != answer.end() && items->is_array())
            return std::move(*items);
    }
    return nlohmann::json::array();
}

SiteResult<nlohmann::json> bundle(SiteClient& client, std::string_view id, std::optional<std::uint32_t> page)
{
    auto checked = QUV_TRY(client::path_id(id, "id"));
    // Page numbers start at 1: none and 0 both become "1", while 3 stays "3".
    auto number = std::to_string(std::max<std::uint32_t>(page.value_or(1), 1));
    return client.get_json<nlohmann::json>(
        std::string(bundles_path) + "/" + checked + client::query({ { "sayfa", number } }));
}

SiteResult<void> check_unlock_id(std::string_view id)
{
    // The empty test must come first, because front() on an empty view is undefined. "a-b" passes,
    // while "-ab" fails on its first character.
    if (id.empty() || id.size() > max_unlock_id || !is_ascii_alnum(id.front())
        || !std::all_of(id.begin(), id.end(), [](char c) { return is_ascii_alnum(c) || c == '-' || c == '_'; }))
        return fail(SiteError::invalid("gecersiz", "id"));
    return {};
}

SiteResult<models::Unlock> unlock_bundle(SiteClient& client, std::string_view id)
{
    return unlock(client, "api/bundles/", id);
}

SiteResult<models::Unlock> unlock_product(SiteClient& client, std::string_view id)
{
    return unlock(client, "api/products/", id);
}

SiteResult<std::string> checkout(SiteClient& client, const CheckoutItem& item)
{
    // The two flags are equal when both ids are given and when neither is, so one comparison
    // refuses both cases.
    if (item.plan.has_value() == item.pack.has_value())
        return fail(SiteError::invalid("gecersiz", "item"));
    // The pair holds a copy of the chosen id, and the const reference keeps that temporary alive
    // to the end of the function. Its first half becomes the JSON key, so plan "abc1" is posted as
    // {"plan": "abc1"}.
    const auto& [key, id] = item.plan ? std::pair("plan", *item.plan) : std::pair("pack", *item.pack);
    if (id.empty() || id.size() > max_checkout_id || !std::all_of(id.begin(), id.end(), is_checkout_id_char))
        return fail(SiteError::invalid("gecersiz", "item"));
    auto answer = QUV_TRY(client.post_json<nlohmann::json>("api/checkout", { { key, id } }));
    // On JSON that is not an object, find also returns end(), so an array or null answer takes the
    // same error path as a missing "url".
    auto url = answer.find("url");
    if (url == answer.end() || !url->is_string())
        return fail(SiteError::bad_response(200));
    auto parsed = util::url::Url::parse(url->get_ref<const std::string&>());
    if (!parsed || !is_whop_checkout(*parsed))
        return fail(SiteError::bad_response(200));
    // The string goes back as the site sent it; the parsed form served only for the check.
    return url->get<std::string>();
}

} // namespace quv::site::commands
