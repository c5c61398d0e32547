#pragma once

// Profiles: anyone's by id or handle, the own one, the handle, the profile
// edit and the skills pinned to the showcase. Another person's profile,
// the handle and the edit go out without a local session check, so the
// site decides; the own profile and pins need a session.

#include "site/client/site_client.h"
#include "site/people/profile_records.h"
#include "util/json/record.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quv::site::people {

using client::SiteClient;
using client::SiteResult;

// The argument `edit` of `site_people_profile_update`.
struct ProfileEdit {
    std::string motto;
    std::optional<std::string> mate;
    std::string bio;
    std::vector<std::string> links;
    std::vector<std::string> agents;

    static const util::json::Table<ProfileEdit> json_table;
};

SiteResult<Profile> people_profile(SiteClient& client, std::string_view key);
SiteResult<Profile> people_own_profile(SiteClient& client);
SiteResult<Profile> people_handle(SiteClient& client, std::string_view handle);
// Checks motto, bio, links, agents and mate in that order; the first
// failure ends the call before anything is sent.
SiteResult<Profile> people_profile_update(SiteClient& client, const ProfileEdit& edit);
// A live catalog id ("quv-live:…") or the site's own skill id.
SiteResult<void> people_pin(SiteClient& client, std::string_view skill, bool on);

} // namespace quv::site::people
