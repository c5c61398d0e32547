#include "site/people/top_level_domains.h"

#include <simdjson.h>

#include "util/json/read.h"

#include <vector>

// Laid down by top_level_domains.S, which also adds the reader's padding.
extern "C" const char quv_top_level_domains_begin[];
extern "C" const char quv_top_level_domains_end[];

namespace quv::site::people {

namespace {

std::set<std::string, std::less<>> parse_domains()
{
    auto length = size_t(quv_top_level_domains_end - quv_top_level_domains_begin);
    simdjson::padded_string_view text(quv_top_level_domains_begin, length, length + simdjson::SIMDJSON_PADDING);
    auto parsed = util::json::read_padded<std::vector<std::string>>(text);
    // The document is part of the build and checked by its tests.
    if (!parsed)
        must_failed("valid bundled top-level domains", __FILE__, __LINE__);
    return { parsed->begin(), parsed->end() };
}

} // namespace

const std::set<std::string, std::less<>>& top_level_domains()
{
    static const std::set<std::string, std::less<>> domains = parse_domains();
    return domains;
}

} // namespace quv::site::people
