/*
 * Maps a site link to the application screen that shows the same thing. `Route::from_link` cuts
 * the link into anchor, query and path, then hands a path of one segment to `page_route` and a
 * longer one to `segment_route`, which passes communities on to `community_route`. Ids are checked
 * by `identifier`, directly or through `query_value`, and one that fails becomes none instead of
 * an error. Whatever matches no known page ends as "site", with the anchor kept.
 */
#include "site/models/route.h"

#include "util/text/unicode.h"

#include <algorithm>
#include <array>

namespace quv::site::models {

namespace {

// Bounds identifiers and community slugs alike.
constexpr std::size_t max_id_bytes = 160;

bool is_id_character(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_'
        || c == '-';
}

bool is_slug_character(char c)
{
    return is_id_character(c) && !(c >= 'A' && c <= 'Z');
}

// Accepts ASCII letters, digits, dot, underscore and hyphen only. A slash or a percent sign fails,
// so "k/a/b" has the remainder "a/b" and gives a skill route without an id.
bool is_identifier(std::string_view text)
{
    return !text.empty() && text.size() <= max_id_bytes
        && std::all_of(text.begin(), text.end(), is_id_character);
}

std::optional<std::string> identifier(std::string_view text)
{
    if (!is_identifier(text))
        return std::nullopt;
    return std::string(text);
}

bool one_of(std::string_view path, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), path) != names.end();
}

std::string_view strip_site_prefix(std::string_view text, std::string_view host)
{
    for (std::string_view scheme : { "https://", "https://www." }) {
        if (text.starts_with(scheme) && text.substr(scheme.size()).starts_with(host)) {
            text.remove_prefix(scheme.size() + host.size());
            return text;
        }
    }
    return text;
}

Route make(std::string_view kind, std::optional<std::string> id, const std::optional<std::string>& anchor,
    std::optional<std::string> community = std::nullopt)
{
    return Route {
        .kind = std::string(kind), .id = std::move(id), .anchor = anchor, .community = std::move(community)
    };
}

// The order of the tests decides between links that carry several marks: "kayit" wins over the
// anchor "destek", and both win over "topic". A value that fails the identifier check counts as
// absent and the next test runs. The slug is lowercased before it is checked, so
// "c/Tools?topic=42" gives topic "42" in community "tools". A plain community link puts the slug
// in `id` and leaves `community` empty.
Route community_route(
    std::string_view remainder, std::string_view query, const std::optional<std::string>& anchor)
{
    auto slug = util::text::to_lower(remainder);
    if (slug.empty() || slug.size() > max_id_bytes
        || !std::all_of(slug.begin(), slug.end(), is_slug_character))
        return make("site", std::nullopt, anchor);
    if (auto record = query_value(query, "kayit"))
        return make("support", std::move(record), anchor, slug);
    if (anchor == "destek")
        return make("support", std::nullopt, anchor, slug);
    if (auto topic = query_value(query, "topic"))
        return make("topic", std::move(topic), anchor, slug);
    return make("community", slug, anchor);
}

Route segment_route(std::string_view first, std::string_view remainder, std::string_view query,
    const std::optional<std::string>& anchor)
{
    if (first == "k")
        return make("skill", identifier(remainder), anchor);
    if (first == "u" || first == "dev")
        return make("profile", identifier(remainder), anchor);
    if (first == "c")
        return community_route(remainder, query, anchor);
    return make("site", std::nullopt, anchor);
}

// Names are compared exactly, letter case included. Skill, bundle, product and profile pages keep
// their kind even when the query has no usable id; the community pages need a topic and otherwise
// fall back to "site".
Route page_route(std::string_view path, std::string_view query, const std::optional<std::string>& anchor)
{
    if (path == "c")
        return make("community", std::nullopt, anchor);
    if (one_of(path, { "skill", "skill.html" }))
        return make("skill", query_value(query, "id"), anchor);
    if (one_of(path, { "paket", "paket.html", "bundle", "bundle.html" }))
        return make("bundle", query_value(query, "id"), anchor);
    if (one_of(path, { "urun", "urun.html", "product", "product.html" }))
        return make("product", query_value(query, "id"), anchor);
    if (one_of(path, { "profil", "profil.html", "profile", "profile.html" }))
        return make("profile", query_value(query, "id"), anchor);
    if (one_of(path, { "topluluk", "topluluk.html", "community", "community.html" })) {
        // The query key follows the language of the page name: "konu" for "topluluk", "topic" for
        // "community".
        auto topic = query_value(query, path.starts_with("topluluk") ? "konu" : "topic");
        if (!topic)
            return make("site", std::nullopt, anchor);
        return make("topic", std::move(topic), anchor);
    }
    // One page holds several screens, and the anchor picks among them: "panel?to=u1#messages"
    // gives "messages" with the id "u1".
    if (one_of(path, { "panel", "panel.html" })) {
        if (anchor == "people")
            return make("people", std::nullopt, anchor);
        if (anchor == "messages")
            return make("messages", query_value(query, "to"), anchor);
        return make("panel", std::nullopt, anchor);
    }
    return make("site", std::nullopt, anchor);
}

} // namespace

// Values are not percent-decoded. For key "id", the query "idx=1&id=7" gives "7": the first pair
// starts with "id" but has "x" where "=" is needed. The length test comes first so that this
// character can be read at all.
std::optional<std::string> query_value(std::string_view query, std::string_view key)
{
    while (true) {
        auto amp = query.find('&');
        auto pair = query.substr(0, amp);
        // The first pair of the key decides, even when its value fails.
        if (pair.size() > key.size() && pair.starts_with(key) && pair[key.size()] == '=')
            return identifier(pair.substr(key.size() + 1));
        if (amp == std::string_view::npos)
            return std::nullopt;
        query.remove_prefix(amp + 1);
    }
}

Route Route::from_link(std::string_view link, std::string_view site_host)
{
    auto text = strip_site_prefix(util::text::trim(link), site_host);

    std::optional<std::string> anchor;
    // The anchor is cut off before the query is looked for, so a question mark inside the anchor
    // stays part of it. A bare "#" at the end leaves the anchor unset.
    if (auto hash = text.find('#'); hash != std::string_view::npos) {
        if (hash + 1 < text.size())
            anchor = std::string(text.substr(hash + 1));
        text = text.substr(0, hash);
    }

    std::string_view query;
    if (auto mark = text.find('?'); mark != std::string_view::npos) {
        query = text.substr(mark + 1);
        text = text.substr(0, mark);
    }

    auto first_kept = text.find_first_not_of('/');
    // A path of slashes alone has no first kept character, and `substr` would throw on that
    // position, so it becomes empty here. On the next line an empty path makes the search return
    // `npos`, and adding 1 wraps it to 0, which keeps the path empty.
    text = first_kept == std::string_view::npos ? std::string_view {} : text.substr(first_kept);
    text = text.substr(0, text.find_last_not_of('/') + 1);

    auto slash = text.find('/');
    if (slash == std::string_view::npos)
        return page_route(text, query, anchor);
    return segment_route(text.substr(0, slash), text.substr(slash + 1), query, anchor);
}

nlohmann::ordered_json Route::to_value() const
{
    auto text_or_null = [](const std::optional<std::string>& value) -> nlohmann::ordered_json {
        if (value)
            return *value;
        return nullptr;
    };
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["kind"] = kind;
    out["id"] = text_or_null(id);
    out["anchor"] = text_or_null(anchor);
    out["community"] = text_or_null(community);
    return out;
}

} // namespace quv::site::models
