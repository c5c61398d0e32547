#pragma once

// The report of one visit to a community's pages: where it came from, the
// tabs opened and the clicks on each kind of element. Only the fixed
// vocabulary leaves the application; any other word is dropped or replaced.

#include "site/client/site_client.h"
#include "util/json/read.h"
#include "util/json/record.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace quv::site::manage {

// The `visit` argument.
struct Visit {
    std::optional<std::string> source;
    std::vector<std::string> tabs;
    std::map<std::string, std::int64_t> clicks;

    static const util::json::Table<Visit> json_table;
};

// {"clicks": known words with counts above 0, "s": a known source or
// "dogrudan", "tabs": known tabs, each once, in order of first appearance}.
nlohmann::json visit_body(const Visit& visit);

// Needs no session. The answer is not read: any 2xx is success.
client::SiteResult<void> community_visit(client::SiteClient& client, std::string_view community, const Visit& visit);

} // namespace quv::site::manage
