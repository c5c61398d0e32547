/*
 * Reads and changes profiles through one site endpoint and pins skills through another. Input is
 * checked here before a request is built, and the first check that fails ends the call with
 * nothing sent. Profile answers are parsed as `RawProfile` and turned into `Profile` by
 * `Profile::from`; the calls that concern the signed-in person also go through `own`. Only the own
 * profile and the pins look for a session token first.
 */
#include "site/people/profiles.h"

#include "site/client/checks.h"
#include "site/client/query.h"
#include "site/commands/applied.h"
#include "site/people/checks.h"
#include "util/json/record.h"
#include "util/text/unicode.h"

#include <algorithm>
#include <array>

namespace quv::site::people {

namespace {

using error::CodeField;
using error::Kind;
using transport::Method;
using util::json::field;
using util::json::Presence;
using util::json::Record;

using util::json::Presence::defaulted;
constexpr std::string_view profile_path = "api/profil";
constexpr std::string_view profile_live_prefix = "quv-live:";
constexpr std::size_t max_motto = 80;
constexpr std::size_t max_bio = 280;
constexpr std::size_t max_profile_links = 3;
constexpr std::size_t max_agents = 6;
constexpr std::size_t max_agent_bytes = 40;
constexpr std::size_t max_skill_bytes = 120;

// These tables go along with a post and pair an error code of the site with the input field it
// concerns, so "alinmis" is tied to "handle".
constexpr std::array<CodeField, 4> handle_table
    = { { { "gecersiz", "handle" }, { "icerik", "handle" }, { "ayrilmis", "handle" }, { "alinmis", "handle" } } };
constexpr std::array<CodeField, 1> edit_table = { { { "icerik", "bio" } } };
constexpr std::array<CodeField, 1> pin_table = { { { "vitrin-dolu", "skill" } } };

constexpr Record<ProfileEdit, 5> edit_record { "struct ProfileEdit",
    {
        field<&ProfileEdit::motto>("motto", defaulted),
        field<&ProfileEdit::mate>("mate", defaulted),
        field<&ProfileEdit::bio>("bio", defaulted),
        field<&ProfileEdit::links>("links", defaulted),
        field<&ProfileEdit::agents>("agents", defaulted),
    } };

// An agent id or a mate: a-z, 0-9 and "-", at most 40 bytes.
bool is_agent_id(std::string_view text)
{
    // The empty text passes, since `all_of` holds for an empty range; both callers deal with
    // emptiness before they ask.
    return text.size() <= max_agent_bytes && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

SiteResult<std::string> checked_motto(std::string_view motto)
{
    auto trimmed = util::text::trim(motto);
    // A blank motto is a valid value. It returns early because the check below is given a lower
    // bound of 1.
    if (trimmed.empty())
        return std::string();
    return client::text(trimmed, 1, max_motto, "motto");
}

SiteResult<std::vector<std::string>> checked_links(const std::vector<std::string>& links)
{
    std::vector<std::string> kept;
    for (const auto& link : links) {
        // Blank entries are skipped and don't count towards the limit: three links and one blank
        // pass. A link that fails `profile_link` ends the whole check, even when there are too
        // many links as well.
        if (util::text::trim(link).empty())
            continue;
        kept.push_back(QUV_TRY(profile_link(link)));
    }
    if (kept.size() > max_profile_links)
        return fail(SiteError::invalid("too-long", "links"));
    return kept;
}

SiteResult<std::vector<std::string>> checked_agents(const std::vector<std::string>& agents)
{
    std::vector<std::string> kept;
    for (const auto& agent : agents) {
        auto trimmed = util::text::trim(agent);
        // A blank agent is an error, where a blank link is merely skipped.
        if (trimmed.empty() || !is_agent_id(trimmed))
            return fail(SiteError::invalid("gecersiz", "agents"));
        // Repeats are dropped after trimming and the first position is kept. The limit below
        // therefore counts distinct agents: seven entries with one repeat leave six and pass.
        if (std::find(kept.begin(), kept.end(), trimmed) == kept.end())
            kept.emplace_back(trimmed);
    }
    if (kept.size() > max_agents)
        return fail(SiteError::invalid("too-long", "agents"));
    return kept;
}

SiteResult<std::optional<std::string>> checked_mate(const std::optional<std::string>& mate)
{
    // A missing mate and a blank one both end as none, which `people_profile_update` sends as
    // null.
    auto trimmed = mate ? util::text::trim(*mate) : std::string_view();
    if (trimmed.empty())
        return std::optional<std::string>();
    if (!is_agent_id(trimmed))
        return fail(SiteError::invalid("gecersiz", "mate"));
    return std::optional<std::string>(trimmed);
}

Profile own(RawProfile raw)
{
    auto profile = Profile::from(std::move(raw));
    // Set whatever the answer carried, since these calls act on the caller's own profile.
    profile.me = true;
    return profile;
}

} // namespace

const util::json::Table<ProfileEdit> ProfileEdit::json_table = edit_record;

SiteResult<Profile> people_profile(SiteClient& client, std::string_view key)
{
    auto checked = QUV_TRY(profile_key(key));
    auto raw = QUV_TRY(client.get_json<RawProfile>(std::string(profile_path) + client::query({ { "u", checked } })));
    return Profile::from(std::move(raw));
}

SiteResult<Profile> people_own_profile(SiteClient& client)
{
    if (!client.token())
        return fail(SiteError::of(Kind::Unauthenticated));
    return client.get_json<RawProfile>(profile_path).map(own);
}

SiteResult<Profile> people_handle(SiteClient& client, std::string_view text)
{
    auto checked = QUV_TRY(handle(text));
    nlohmann::json body = { { "action", "handle" }, { "handle", checked } };
    return client.post_json<RawProfile>(profile_path, body, handle_table).map(own);
}

SiteResult<Profile> people_profile_update(SiteClient& client, const ProfileEdit& edit)
{
    auto motto = QUV_TRY(checked_motto(edit.motto));
    auto bio = QUV_TRY(client::text(edit.bio, 0, max_bio, "bio"));
    auto links = QUV_TRY(checked_links(edit.links));
    auto agents = QUV_TRY(checked_agents(edit.agents));
    auto mate = QUV_TRY(checked_mate(edit.mate));
    // All five keys are sent on each edit. An empty field goes out as an empty text, an empty list
    // or null and is not left out.
    nlohmann::json body = { { "agents", agents }, { "bio", bio }, { "links", links },
        { "mate", mate ? nlohmann::json(*mate) : nlohmann::json() }, { "motto", motto } };
    return client.post_json<RawProfile>(profile_path, body, edit_table).map(own);
}

SiteResult<void> people_pin(SiteClient& client, std::string_view skill, bool on)
{
    if (!client.token())
        return fail(SiteError::of(Kind::Unauthenticated));
    auto rest = util::text::trim(skill);
    // The prefix comes off before the size test, so the 120 bytes count only the id:
    // "quv-live:abc" is sent as "abc". A bare "quv-live:" leaves nothing and is refused.
    if (rest.starts_with(profile_live_prefix))
        rest.remove_prefix(profile_live_prefix.size());
    if (rest.empty() || rest.size() > max_skill_bytes)
        return fail(SiteError::invalid("gecersiz", "skill"));
    nlohmann::json body = { { "on", on }, { "skill", rest } };
    return commands::send_applied(client, Method::Post, "api/shelf", body, pin_table);
}

} // namespace quv::site::people
