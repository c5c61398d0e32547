/*
 * Reads the user's shelf and adds or removes a skill on it. Both changes first reduce their
 * argument to a slug through shelf_slug, so a bad one fails before any request, and the same skill
 * is named alike when added and removed.
 */
#include "site/commands/shelf.h"

#include "site/commands/applied.h"
#include "util/text/unicode.h"

#include <array>

namespace quv::site::commands {

namespace {

using error::CodeField;
using error::Kind;
using error::SiteError;
using transport::Method;

constexpr std::string_view shelf_path = "api/shelf";
constexpr std::string_view live_prefix = "quv-live:";
constexpr std::size_t max_slug = 120;

constexpr std::array<CodeField, 2> add_table = { { { "gecersiz", "skill" }, { "raf-dolu", "skill" } } };
constexpr std::array<CodeField, 1> remove_table = { { { "gecersiz", "skill" } } };

} // namespace

SiteResult<std::string> shelf_slug(std::string_view skill)
{
    auto slug = util::text::trim(skill);
    // Trimming comes first, so " quv-live:abc " gives "abc". The length is tested after the prefix
    // is gone: "quv-live:" alone ends up empty and is refused.
    if (slug.starts_with(live_prefix))
        slug.remove_prefix(live_prefix.size());
    if (slug.empty() || slug.size() > max_slug)
        return fail(SiteError::invalid("gecersiz", "skill"));
    return std::string(slug);
}

SiteResult<std::vector<models::ShelfItem>> shelf(SiteClient& client)
{
    if (!client.token())
        return fail(SiteError::of(Kind::Unauthenticated));
    auto raw = QUV_TRY(client.get_json<models::RawShelf>(shelf_path));
    return models::shelf_items(std::move(raw.items));
}

SiteResult<void> shelf_add(SiteClient& client, std::string_view skill)
{
    auto slug = QUV_TRY(shelf_slug(skill));
    return send_applied(client, Method::Post, shelf_path, nlohmann::json { { "skill", slug } }, add_table);
}

SiteResult<void> shelf_remove(SiteClient& client, std::string_view skill)
{
    auto slug = QUV_TRY(shelf_slug(skill));
    // Removal is also a POST to the shelf path; the "remove" flag in the body is what
    // distinguishes it from an addition.
    return send_applied(
        client, Method::Post, shelf_path, nlohmann::json { { "remove", true }, { "skill", slug } }, remove_table);
}

} // namespace quv::site::commands
