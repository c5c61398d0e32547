#pragma once

// Query strings of the site's paths: values percent-encoded, pairs with an
// empty value left out, and no "?" at all when no pair is left.

#include <string>
#include <string_view>
#include <vector>

namespace quv::site::client {

struct QueryPair {
    // A fixed word of the site's interface; inserted unchanged.
    std::string_view key;
    std::string_view value;
};

// "key=encoded value" for every pair whose value is not empty, in order.
std::vector<std::string> query_pairs(const std::vector<QueryPair>& pairs);

// "" or "?" followed by the pairs joined by "&".
std::string query(const std::vector<QueryPair>& pairs);

} // namespace quv::site::client
