/*
 * Encodes the pairs that have a value, then joins them; an output still empty marks the first
 * pair, so q=abc, an empty page and sort=new give "?q=abc&sort=new".
 */
#include "site/client/query.h"

#include "site/models/urlencode.h"

namespace quv::site::client {

std::vector<std::string> query_pairs(const std::vector<QueryPair>& pairs)
{
    std::vector<std::string> out;
    for (const auto& pair : pairs) {
        if (pair.value.empty())
            continue;
        out.push_back(std::string(pair.key) + "=" + models::urlencode(pair.value));
    }
    return out;
}

std::string query(const std::vector<QueryPair>& pairs)
{
    std::string out;
    for (const auto& text : query_pairs(pairs)) {
        out += out.empty() ? "?" : "&";
        out += text;
    }
    return out;
}

} // namespace quv::site::client
