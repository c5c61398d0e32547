#pragma once

// Names the screen of the application that shows the thing a site link
// points at (a notification's link, for example), so that the front end can
// open it in the application instead of the browser. Links to anything the
// application does not know give the fallback kind "site".

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quv::site::models {

struct Route {
    // "site", "skill", "bundle", "product", "profile", "community", "topic",
    // "support", "panel", "people" or "messages".
    std::string kind = "site";
    std::optional<std::string> id;
    std::optional<std::string> anchor;
    // The community's slug, for a topic or support record inside one.
    std::optional<std::string> community;

    // Pure and never fails. `site_host` is the host of the site's base URL;
    // links on it (or on its "www." form) and relative links are read as the
    // site's pages.
    static Route from_link(std::string_view link, std::string_view site_host);

    // {kind, id, anchor, community}, in this order.
    nlohmann::ordered_json to_value() const;

    bool operator==(const Route&) const = default;
};

// The raw value of `key` in a link's query when it is 1 to 160 identifier
// characters; only the first pair of that key is looked at.
std::optional<std::string> query_value(std::string_view query, std::string_view key);

} // namespace quv::site::models
