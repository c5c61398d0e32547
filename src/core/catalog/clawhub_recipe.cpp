#include <algorithm>
#include <string_view>
#include <vector>

#include <fmt/format.h>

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

// Hands the owner and slug of a skill whose source is its page on the
// registry to `make`, and gives back what it makes.
template<typename Make>
auto registry_recipe(const Item& item, Make make)
    -> std::optional<decltype(make(std::string_view(), std::string_view()))>
{
    std::string_view source = item.source;
    if (item.type != "skill" || source.find("..") != std::string_view::npos)
        return std::nullopt;
    auto made = [&make](const std::vector<std::string_view>& segments)
        -> std::optional<decltype(make(std::string_view(), std::string_view()))> {
        if (segments.size() != 3 || segments[1] != "skills" || !valid_owner(segments[0])
            || !valid_skill_name(segments[2]))
            return std::nullopt;
        return make(segments[0], segments[2]);
    };
    if (auto segments = plain_registry_path(source))
        return made(*segments);
    auto url = util::url::Url::parse(source);
    if (!url || url->scheme() != "https" || url->hostname() != registry_host() || url->query()
        || url->fragment() || !url->username().empty())
        return std::nullopt;
    return made({ url->path_segments().begin(), url->path_segments().end() });
}

} // namespace

std::optional<InstallRecipe> clawhub_recipe(const Item& item)
{
    return registry_recipe(item, [](std::string_view owner, std::string_view slug) {
        return InstallRecipe {
            { "kind", "skill" },
            { "provider", "clawhub" },
            { "owner", owner },
            { "slug", slug },
        };
    });
}

std::optional<std::string> clawhub_recipe_text(const Item& item)
{
    // The keys in the order `InstallRecipe` keeps them; owner and slug hold
    // only letters, digits, "-" and "_", which need no escapes.
    return registry_recipe(item, [](std::string_view owner, std::string_view slug) {
        return fmt::format(R"({{"kind":"skill","owner":"{}","provider":"clawhub","slug":"{}"}})", owner, slug);
    });
}

} // namespace quv::core
