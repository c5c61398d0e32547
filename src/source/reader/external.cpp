/*
 * Finds the registry entry behind an item and reduces the registry's answer to one record shape.
 * `external_url` recognises an item's page by its origin on the built-in registry sites, then
 * builds the entry address on the configured endpoint. `normalize_external` picks one of two
 * builders that write the same fifteen keys in the same order. A member missing from the answer
 * becomes null, or an empty array for the two lists, so an incomplete answer still gives a whole
 * record.
 */
#include "source/reader/external.h"

#include <algorithm>

#include "source/reader/json_access.h"

namespace quv::source {

namespace {

using util::json::Ordered;

constexpr const char* not_shown = "Bu kaynak uygulama içinde gösterilemiyor.";
constexpr std::string_view mcp_entries = "/v0.1/servers/";
// Where the MCP registry's published server format keeps the official
// registry's own metadata, beside the publisher's `server`.
constexpr std::string_view official_metadata = "io.modelcontextprotocol.registry/official";

// An endpoint that does not parse gives an empty text, which equals no https page's origin.
std::string origin_of(const std::string& endpoint)
{
    auto parsed = util::url::Url::parse(endpoint);
    return parsed ? parsed->origin() : std::string();
}

// The page path `acme/skills/pdf` becomes `<registry>/api/v1/skills/pdf?owner=acme`: the slug
// moves into the path and the owner into the query.
Result<util::url::Url> skills_entry(const util::url::Url& page, const std::string& registry)
{
    const auto& segments = page.path_segments();
    if (segments.size() != 3 || segments[1] != "skills" || !registry_segment(segments[0])
        || !registry_segment(segments[2]))
        return fail(not_shown);
    // Joined as plain text, so the endpoint is expected without a trailing slash.
    auto entry = util::url::Url::parse(registry + "/api/v1/skills");
    if (!entry)
        return fail(not_shown);
    entry->push_path_segment(segments[2]);
    entry->append_query_pair("owner", segments[0]);
    return entry;
}

// `map` returns an optional, and elements for which it gives none are dropped while the rest keep
// their order. A missing value or one that is not an array gives an empty array, so readers of the
// record can loop without a test.
Ordered mapped_array(const Ordered* value, auto map)
{
    Ordered out = Ordered::array();
    if (!value || !value->is_array())
        return out;
    for (const auto& element : *value) {
        if (auto mapped = map(element))
            out.push_back(std::move(*mapped));
    }
    return out;
}

Ordered clawhub_record(const Ordered& value)
{
    // The display name wins whenever it is a text, the handle stands in otherwise, and null
    // remains when neither is one.
    Ordered owner = nullptr;
    if (auto name = text_at(value, { "owner", "displayName" }))
        owner = *name;
    else if (auto handle = text_at(value, { "owner", "handle" }))
        owner = *handle;
    // The JSON library takes a braced list as an object only if each element is a pair that starts
    // with a string. A line in any other form would turn the whole record into an array.
    return Ordered {
        { "kind", "clawhub" },
        { "title", copy_at(value, { "skill", "displayName" }) },
        { "summary", copy_at(value, { "skill", "summary" }) },
        { "readme", copy_at(value, { "skill", "description" }) },
        { "version", copy_at(value, { "latestVersion", "version" }) },
        { "changelog", copy_at(value, { "latestVersion", "changelog" }) },
        { "license", copy_at(value, { "latestVersion", "license" }) },
        { "stats", copy_at(value, { "skill", "stats" }) },
        { "owner", std::move(owner) },
        { "updatedAt", copy_at(value, { "skill", "updatedAt" }) },
        { "remotes", Ordered::array() },
        { "packages", Ordered::array() },
        { "repository", nullptr },
        { "website", nullptr },
        { "status", nullptr },
    };
}

Ordered registry_record(const Ordered& value)
{
    // The title is optional here: when it is absent or not a text, the server's name takes its
    // place.
    const auto* title = member_at(value, { "server", "title" });
    // `remote_entry` can drop a remote, but `package_entry` keeps every package, so its result is
    // wrapped in an optional only to suit `mapped_array`.
    return Ordered {
        { "kind", "registry" },
        { "title", title && title->is_string() ? *title : copy_at(value, { "server", "name" }) },
        { "summary", copy_at(value, { "server", "description" }) },
        { "readme", nullptr },
        { "version", copy_at(value, { "server", "version" }) },
        { "changelog", nullptr },
        { "license", nullptr },
        { "stats", nullptr },
        { "owner", nullptr },
        { "updatedAt", copy_at(value, { "_meta", official_metadata, "updatedAt" }) },
        { "remotes", mapped_array(member_at(value, { "server", "remotes" }), remote_entry) },
        { "packages",
            mapped_array(member_at(value, { "server", "packages" }),
                [](const Ordered& package) { return std::optional(package_entry(package)); }) },
        { "repository", copy_at(value, { "server", "repository", "url" }) },
        { "website", copy_at(value, { "server", "websiteUrl" }) },
        { "status", copy_at(value, { "_meta", official_metadata, "status" }) },
    };
}

} // namespace

// "." and ".." consist of allowed characters, so they need their own test. In a URL path they
// would mean the current and the parent folder instead of a name.
bool registry_segment(std::string_view text)
{
    return !text.empty() && text.size() <= 100 && text != "." && text != ".."
        && std::ranges::all_of(text, [](char character) {
               return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z')
                   || (character >= '0' && character <= '9') || character == '.' || character == '_'
                   || character == '-';
           });
}

Result<util::url::Url> external_url(const core::Item& item, const util::http::Endpoints& endpoints)
{
    const std::string& source = item.source;
    // Looked for in the raw text because URL parsing normally resolves such steps: `/a/../b` would
    // arrive below as `/b`, with no trace of the "..".
    if (source.find("..") != std::string::npos || source.find('\\') != std::string::npos)
        return fail(not_shown);
    auto page = util::url::Url::parse(source);
    // A page with credentials, a query or a fragment is refused as a whole; nothing is silently
    // cut off to make it fit.
    if (!page || page->scheme() != "https" || !page->username().empty() || !page->password().empty()
        || page->query() || page->fragment())
        return fail(not_shown);
    // Items name their pages on the registries' own sites; the entries are
    // read from wherever the endpoints say those registries answer.
    const auto pages = util::http::Endpoints::compiled_in();
    if (page->origin() == origin_of(pages.skills_registry))
        return skills_entry(*page, endpoints.skills_registry);
    if (page->origin() == origin_of(pages.mcp_registry)) {
        // The path is carried over unchanged and only the part before it is replaced, so
        // `/v0.1/servers/x` is asked at `<endpoint>/v0.1/servers/x`.
        auto path = page->pathname();
        if (path.size() < mcp_entries.size() || !path.starts_with(mcp_entries))
            return fail(not_shown);
        auto entry = util::url::Url::parse(endpoints.mcp_registry + std::string(path));
        if (!entry)
            return fail(not_shown);
        return entry;
    }
    return fail(not_shown);
}

// Any kind other than "clawhub" is treated as a registry answer, with no error for an unknown one.
Ordered normalize_external(std::string_view kind, const Ordered& value)
{
    return kind == "clawhub" ? clawhub_record(value) : registry_record(value);
}

std::optional<Ordered> remote_entry(const Ordered& remote)
{
    auto url = text_at(remote, { "url" });
    if (!url || url->size() < 8 || !url->starts_with("https://"))
        return std::nullopt;
    return Ordered { { "type", copy_at(remote, { "type" }) }, { "url", *url } };
}

// Never refuses a package: members that are missing become null, even when the element is not an
// object at all.
Ordered package_entry(const Ordered& package)
{
    return Ordered {
        { "registryType", copy_at(package, { "registryType" }) },
        { "identifier", copy_at(package, { "identifier" }) },
        { "version", copy_at(package, { "version" }) },
    };
}

} // namespace quv::source
