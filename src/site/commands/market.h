#pragma once

// The marketplace: bundles browsed, bundles and products unlocked with
// credits, and the checkout of a plan or a credit pack, whose page the
// window shell then opens. None of these checks the session locally: the
// site's refusal answers for it.

#include "site/client/site_client.h"
#include "site/models/unlock.h"
#include "util/json/read.h"
#include "util/json/record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quv::site::commands {

using client::SiteClient;
using client::SiteResult;

// The argument `item` of `site_checkout_start`: one of the two ids.
struct CheckoutItem {
    std::optional<std::string> plan;
    std::optional<std::string> pack;

    static const util::json::Table<CheckoutItem> json_table;
};

// The bundles' "items" as the site sends them; an empty array when the
// answer holds no list of them.
SiteResult<nlohmann::json> bundles(
    SiteClient& client, const std::optional<std::string>& search, const std::optional<std::string>& agent);

// One bundle with one page of its content (page 1 unless a later one is
// asked for), as the site sends it.
SiteResult<nlohmann::json> bundle(SiteClient& client, std::string_view id, std::optional<std::uint32_t> page);

// The id of an unlock exactly as sent: 1 to 64 ASCII letters, digits, "-"
// and "_", starting with a letter or a digit. Checked before the command
// frame starts, so a bad id costs neither a request nor an event.
SiteResult<void> check_unlock_id(std::string_view id);

SiteResult<models::Unlock> unlock_bundle(SiteClient& client, std::string_view id);
SiteResult<models::Unlock> unlock_product(SiteClient& client, std::string_view id);

// The checkout page's URL, on Whop's main or sandbox host over https; any
// other answer is a bad response, so that no other page opens as a
// checkout.
SiteResult<std::string> checkout(SiteClient& client, const CheckoutItem& item);

} // namespace quv::site::commands
