#include <algorithm>
#include <string_view>
#include <vector>

#include "core/catalog/item.h"
#include "core/files/path_rules.h"
#include "util/http/endpoints.h"
#include "util/url/url.h"

namespace quv::core {

namespace {

// The host of the registry's public pages. Catalog data names the real
// registry even when a test build points downloads at a local fake.
const std::string& registry_host()
{
    static const std::string host = [] {
        auto url = util::url::Url::parse(util::http::Endpoints::compiled_in().skills_registry);
        return url ? url->hostname() : std::string();
    }();
    return host;
}

bool valid_owner(std::string_view owner)
{
    return !owner.empty() && owner.size() <= 64 && std::all_of(owner.begin(), owner.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
            || c == '_';
    });
}

std::optional<InstallRecipe> recipe_for_path(const std::vector<std::string_view>& segments)
{
    if (segments.size() != 3 || segments[1] != "skills" || !valid_owner(segments[0])
        || !valid_skill_name(segments[2]))
        return std::nullopt;
    return InstallRecipe {
        { "kind", "skill" },
        { "provider", "clawhub" },
        { "owner", segments[0] },
        { "slug", segments[2] },
    };
}

// The path segments of a source that the URL parser would give back
// unchanged: the registry's canonical prefix, then only letters, digits,
// "-", "_" and "/". Such addresses are nearly all of the catalog, and the
// full parse of thousands of them would slow the start.
std::optional<std::vector<std::string_view>> plain_registry_path(std::string_view source)
{
    static const std::string prefix = "https://" + registry_host() + "/";
    if (!source.starts_with(prefix))
        return std::nullopt;
    std::string_view path = source.substr(prefix.size());
    bool plain = std::all_of(path.begin(), path.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
            || c == '_' || c == '/';
    });
    if (!plain)
        return std::nullopt;
    std::vector<std::string_view> segments;
    for (std::size_t start = 0;;) {
        std::size_t end = path.find('/', start);
        segments.push_back(path.substr(start, end - start));
        if (end == std::string_view::npos)
            return segments;
        start = end + 1;
    }
}

} // namespace

std::optional<InstallRecipe> clawhub_recipe(const Item& item)
{
    if (item.type != "skill" || item.source.find("..") != std::string::npos)
        return std::nullopt;
    if (auto segments = plain_registry_path(item.source))
        return recipe_for_path(*segments);
    auto url = util::url::Url::parse(item.source);
    if (!url || url->scheme() != "https" || url->hostname() != registry_host() || url->query()
        || url->fragment() || !url->username().empty())
        return std::nullopt;
    return recipe_for_path({ url->path_segments().begin(), url->path_segments().end() });
}

} // namespace quv::core
