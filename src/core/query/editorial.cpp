/*
 * Turns a JSON object of objects, linked into the program as raw bytes, into a nested map and
 * answers lookups by repository and then by skill name. The first lookup triggers the parse; later
 * ones share the same read-only map.
 */
#include "core/query/editorial.h"

#include <simdjson.h>

#include "util/json/read.h"

// Laid down by editorial_summaries.S, which also adds the reader's padding.
extern "C" const char quv_editorial_summaries_begin[];
extern "C" const char quv_editorial_summaries_end[];

namespace quv::core {

namespace {

EditorialSummaries parse_summaries()
{
    auto length = size_t(quv_editorial_summaries_end - quv_editorial_summaries_begin);
    // simdjson may read past the end of the text, so the capacity includes the padding while the
    // length leaves it out.
    simdjson::padded_string_view text(
        quv_editorial_summaries_begin, length, length + simdjson::SIMDJSON_PADDING);
    auto parsed = util::json::read_padded<std::map<std::string, std::map<std::string, std::string>>>(text);
    // The document is part of the build and checked by its tests.
    if (!parsed)
        must_failed("valid bundled editorial summaries", __FILE__, __LINE__);
    // Moving to maps with a transparent comparator lets find take a string_view without building a
    // string.
    EditorialSummaries summaries;
    for (auto& [repo, skills] : *parsed)
        summaries[repo].insert(skills.begin(), skills.end());
    return summaries;
}

} // namespace

const EditorialSummaries& editorial_summaries()
{
    static const EditorialSummaries summaries = parse_summaries();
    return summaries;
}

std::optional<std::string_view> editorial_summary(std::string_view repo, std::string_view name)
{
    const auto& summaries = editorial_summaries();
    auto skills = summaries.find(repo);
    if (skills == summaries.end())
        return std::nullopt;
    auto summary = skills->second.find(name);
    if (summary == skills->second.end())
        return std::nullopt;
    // The view points into the static map, so it does not depend on the arguments' lifetime.
    return std::string_view(summary->second);
}

} // namespace quv::core
