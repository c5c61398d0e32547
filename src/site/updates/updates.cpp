/*
 * Reads update post lists and announces new versions through the site client. Arguments are
 * cleaned and checked before anything is sent, so a bad one costs no request. The three list
 * operations share `read_posts` and differ in their query and in whether posts carry a review
 * status. The announcement translates the site's reply with the same readers that the lists use.
 */
#include "site/updates/updates.h"

#include "site/client/checks.h"
#include "site/client/query.h"
#include "site/communities/key.h"
#include "util/text/unicode.h"

#include <array>

namespace quv::site::updates {

namespace {

using error::CodeField;
using error::Kind;
using error::SiteError;

constexpr std::string_view updates_path = "api/guncellemeler";
constexpr std::size_t longest_version = 40;
constexpr std::size_t shortest_note = 3;
constexpr std::size_t longest_note = 500;
constexpr std::size_t longest_community = 64;

constexpr std::array<CodeField, 3> announce_fields { {
    { "icerik", "note" },
    { "var", "version" },
    { "yok", "skill" },
} };

SiteResult<void> require_session(SiteClient& client)
{
    if (!client.token())
        return fail(SiteError::of(Kind::Unauthenticated));
    return {};
}

// A missing or non-array `items` gives an empty list, not an error. The same goes for an answer
// that is not an object, as `find` then returns `end()`.
SiteResult<PostList> read_posts(SiteClient& client, const std::string& path, bool with_status)
{
    auto answer = QUV_TRY(client.get_json<nlohmann::json>(path));
    PostList out;
    auto items = answer.find("items");
    if (items == answer.end() || !items->is_array())
        return out;
    for (const auto& element : *items)
        if (auto post = post_of(element, with_status))
            out.posts.push_back(std::move(*post));
    return out;
}

// Trimmed and ASCII lower-cased.
std::string skill_key(std::string_view skill)
{
    // Lower-casing has to come before `valid_skill_id`, which accepts only a lower-case prefix: "
    // K:Foo " is looked up as "k:foo".
    return util::text::to_ascii_lower(util::text::trim(skill));
}

bool is_version_byte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-'
        || c == '.' || c == '_';
}

// Tests the key as `community_key` returned it and changes nothing, so an upper-case letter is
// refused here, not converted.
bool is_update_community(std::string_view key)
{
    if (key.size() > longest_community)
        return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    return true;
}

// The trimmed version, none when blank.
SiteResult<std::optional<std::string>> version_of(const std::optional<std::string>& version)
{
    if (!version)
        return std::optional<std::string> {};
    auto trimmed = util::text::trim(*version);
    if (trimmed.empty())
        return std::optional<std::string> {};
    // Counts bytes after trimming, so outer spaces do not use up the limit: 40 pass and 41 fail.
    // Only ASCII gets through the loop below, so for an accepted version bytes and characters are
    // the same.
    if (trimmed.size() > longest_version)
        return fail(SiteError::invalid("gecersiz", "version"));
    for (char c : trimmed)
        if (!is_version_byte(c))
            return fail(SiteError::invalid("gecersiz", "version"));
    return std::optional<std::string>(trimmed);
}

} // namespace

util::json::Ordered PostList::to_value() const
{
    return util::json::to_json(posts);
}

util::json::Ordered Announced::to_value() const
{
    return { { "status", status }, { "version", version }, { "verified", verified } };
}

SiteResult<PostList> my_updates(SiteClient& client)
{
    QUV_TRY(require_session(client));
    return read_posts(client, std::string(updates_path) + "?ben=1", true);
}

SiteResult<PostList> skill_updates(SiteClient& client, std::string_view skill)
{
    auto id = skill_key(skill);
    if (!valid_skill_id(id))
        return fail(SiteError::invalid("gecersiz", "skill"));
    return read_posts(client, std::string(updates_path) + client::query({ { "skill", id } }), false);
}

SiteResult<PostList> community_updates(SiteClient& client, std::string_view community)
{
    auto key = QUV_TRY(communities::community_key(community));
    if (!is_update_community(key))
        return fail(SiteError::invalid("gecersiz", "community"));
    return read_posts(client, std::string(updates_path) + client::query({ { "topluluk", key } }), false);
}

SiteResult<Announced> announce_update(SiteClient& client, std::string_view skill,
    const std::optional<std::string>& version, std::string_view note)
{
    auto id = skill_key(skill);
    // The prefix test is needed as well, since `valid_skill_id` alone would also let a "u:" id
    // through.
    if (!id.starts_with("k:") || !valid_skill_id(id))
        return fail(SiteError::invalid("gecersiz", "skill"));
    auto kept_version = QUV_TRY(version_of(version));
    auto kept_note = QUV_TRY(client::text(note, shortest_note, longest_note, "note"));
    QUV_TRY(require_session(client));

    nlohmann::json body { { "note", kept_note }, { "skill", id } };
    // Without a version the member is left out of the body altogether, not sent as null or an
    // empty text.
    if (kept_version)
        body["version"] = *kept_version;
    auto answer = QUV_TRY(client.post_json<nlohmann::json>(updates_path, body, announce_fields));

    Announced out;
    // A reply without a status counts as being in review, while an unfamiliar word comes out as
    // "unknown".
    out.status = status_of(answer).value_or("review");
    // The site's version wins, even when it is empty. If the reply has none, a version given as "
    // 1.2 " comes back as the trimmed "1.2".
    out.version = string(answer, "version").value_or(kept_version.value_or(""));
    auto verified = answer.find("verified");
    // Only a boolean true counts; a missing member, the number 1 or the text "true" leaves this
    // false.
    out.verified = verified != answer.end() && verified->is_boolean() && verified->get<bool>();
    return out;
}

} // namespace quv::site::updates
