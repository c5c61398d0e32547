/*
 * Checks a new community's fields one after another and posts the cleaned values as one JSON
 * object. A failed check ends the call, so the caller learns of one bad field at a time and
 * nothing has been sent by then. The two record tables describe the argument and the answer, while
 * the code table travels with the POST to tie the site's refusals to fields.
 */
#include "site/communities/create.h"

#include "site/client/checks.h"
#include "site/communities/filters.h"
#include "util/json/record.h"
#include "util/text/unicode.h"

#include <array>

namespace quv::site::communities {

namespace {

using error::CodeField;
using error::SiteError;
using util::json::field;
using util::json::Presence;
using util::json::Record;

constexpr std::size_t min_name_units = 3;
constexpr std::size_t max_name_units = 60;
constexpr std::size_t min_slug_bytes = 3;
constexpr std::size_t max_slug_bytes = 32;
constexpr std::size_t max_about_units = 500;
constexpr std::array<std::string_view, 3> visibilities = { "acik", "gizli", "onayli" };
// Ties a refusal code of the site to the field it concerns: "alinmis" to the slug, "ayrilmis" to
// the name.
constexpr std::array<CodeField, 2> create_table = { { { "alinmis", "slug" }, { "ayrilmis", "name" } } };

constexpr Record<NewCommunity, 5> new_community_record { "struct NewCommunity",
    {
        field<&NewCommunity::name>("name"),
        field<&NewCommunity::slug>("slug"),
        field<&NewCommunity::about>("about", Presence::optional),
        field<&NewCommunity::category>("category", Presence::optional),
        field<&NewCommunity::visibility>("visibility"),
    } };

constexpr Record<CreatedCommunity, 2> created_record { "struct CreatedCommunity",
    {
        field<&CreatedCommunity::id>("id", Presence::defaulted),
        field<&CreatedCommunity::slug>("slug", Presence::defaulted),
    } };

// Rejoins the words with one space between them, so blanks at the ends vanish too: "  a   b "
// gives "a b", and a blank text gives "", which then fails the minimum length.
std::string collapse_white_space(std::string_view text)
{
    std::string out;
    for (auto word : util::text::split_white_space(text)) {
        if (!out.empty())
            out += ' ';
        out += word;
    }
    return out;
}

bool is_slug_byte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Groups of a-z and 0-9 joined by single "-".
bool is_slug(std::string_view slug)
{
    // The size test must stay first: front() and back() are undefined on an empty view.
    if (slug.size() < min_slug_bytes || slug.size() > max_slug_bytes || slug.front() == '-'
        || slug.back() == '-')
        return false;
    char previous = '\0';
    for (char c : slug) {
        // A dash fails only right after another dash: "a-b" passes, "a--b" stops at its second
        // one.
        if (c == '-' ? previous == '-' : !is_slug_byte(c))
            return false;
        previous = c;
    }
    return true;
}

} // namespace

const util::json::Table<NewCommunity> NewCommunity::json_table = new_community_record;

const util::json::Table<CreatedCommunity> CreatedCommunity::json_table = created_record;

SiteResult<CreatedCommunity> community_create(SiteClient& client, const NewCommunity& community)
{
    auto name
        = QUV_TRY(client::text(collapse_white_space(community.name), min_name_units, max_name_units, "name"));
    // Lower-casing comes before the check, so "Kedi-Evi" is accepted and sent as "kedi-evi".
    auto slug = util::text::to_lower(util::text::trim(community.slug));
    if (!is_slug(slug))
        return fail(SiteError::invalid("gecersiz", "slug"));
    auto about = QUV_TRY(client::text(community.about.value_or(""), 0, max_about_units, "about"));
    if (std::find(visibilities.begin(), visibilities.end(), community.visibility) == visibilities.end())
        return fail(SiteError::invalid("gecersiz", "visibility"));
    auto checked_category = QUV_TRY(category(community.category.value_or("")));
    // No category is sent as JSON null, not as "".
    nlohmann::json body = { { "about", about }, { "agents", nlohmann::json::array() },
        { "category", checked_category.empty() ? nlohmann::json() : nlohmann::json(checked_category) },
        { "name", name }, { "slug", slug }, { "visibility", community.visibility } };
    return client.post_json<CreatedCommunity>("api/communities", body, create_table);
}

} // namespace quv::site::communities
