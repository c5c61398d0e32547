/*
 * Checks slugs and repository names, and builds an index from type, repository and name to the
 * position of a local item. index_key lower-cases the repository and the name but not the type, so
 * a lookup has to build its key with it too. Slugs keep to ASCII letters, digits, dash and
 * underscore, so they fit into an address unescaped.
 */
#include <algorithm>
#include <functional>

#include "live_catalog/live_catalog.h"
#include "picks/picks.h"
#include "util/text/unicode.h"

namespace quv::live_catalog {

namespace {

constexpr std::size_t max_slug_length = 160;
constexpr std::size_t max_repo_bytes = 200;

bool ascii_alphanumeric(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool repo_part(std::string_view part)
{
    return !part.empty() && part != "." && part != ".." && std::ranges::all_of(part, [](char c) {
        return ascii_alphanumeric(c) || c == '.' || c == '_' || c == '-';
    });
}

} // namespace

bool valid_slug(std::string_view slug)
{
    return !slug.empty() && slug.size() <= max_slug_length
        && std::ranges::all_of(slug, [](char c) { return ascii_alphanumeric(c) || c == '-' || c == '_'; });
}

bool valid_repo(std::string_view repo)
{
    // A second slash lands in the part after the first, where repo_part refuses it, so a/b passes
    // but a/b/c does not.
    auto slash = repo.find('/');
    return repo.size() <= max_repo_bytes && slash != std::string_view::npos
        && repo_part(repo.substr(0, slash)) && repo_part(repo.substr(slash + 1));
}

std::size_t IndexKeyHash::operator()(const IndexKey& key) const
{
    std::hash<std::string> hash;
    std::size_t seed = hash(key.type);
    for (const auto* part : { &key.repo, &key.name })
        seed ^= hash(*part) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}

IndexKey index_key(std::string_view type, std::string_view repo, std::string_view name)
{
    return { std::string(type), util::text::to_ascii_lower(repo), util::text::to_ascii_lower(name) };
}

LocalIndex build_index(std::span<const core::Item> items)
{
    LocalIndex index;
    std::unordered_map<IndexKey, bool, IndexKeyHash> ambiguous;
    for (std::size_t position = 0; position < items.size(); ++position) {
        const auto& item = items[position];
        if (item.repo.empty() || picks::well_formed_slug(item))
            continue;
        auto key = index_key(item.type, item.repo, item.name);
        // The first position stays in the index until the loop ends, so a third item with the same
        // key is also seen as a duplicate. Erasing it here would let that third item in as if it
        // were unique.
        if (!index.try_emplace(key, position).second)
            ambiguous[key] = true;
    }
    for (const auto& [key, _] : ambiguous)
        index.erase(key);
    return index;
}

} // namespace quv::live_catalog
