#pragma once

// Skill update posts: an author announces a new version of a skill with a
// note, the site reviews it, publishes it and measures the version on real
// agent tasks. These are the post record and the readers of the site's
// loosely typed post lists; a post that does not read is left out.

#include "util/json/write.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quv::site::updates {

// The site's announcement post about a version.
struct AnnouncementPost {
    std::string id;
    std::string body;
};

struct UpdatePost {
    std::string skill;
    std::string title;
    // Never blank; kept as sent.
    std::string version;
    // Unix milliseconds.
    std::optional<std::int64_t> at;
    std::optional<std::string> note;
    // Shared automatically rather than written by the author.
    bool automatic = false;
    // "queued", "measuring", "measured" or "stale".
    std::optional<std::string> measure;
    std::optional<std::int64_t> measured_at;
    std::optional<double> before;
    std::optional<double> after;
    std::optional<AnnouncementPost> post;
    // The review status, only in the author's own list; not written when
    // none.
    std::optional<std::string> status;
};

void write_value(util::json::Ordered& out, const AnnouncementPost& in);
void write_value(util::json::Ordered& out, const UpdatePost& in);

// "u:" (paid) or "k:" (free) followed by 1 to 160 bytes: an ASCII letter or
// digit, then letters, digits, "-", "." and "_".
bool valid_skill_id(std::string_view id);

// A string member as it stands (even empty), or a number member as its JSON
// text; none for anything else, or when `value` is not an object.
std::optional<std::string> string(const nlohmann::json& value, std::string_view member);

// None without a "status" member; else "published", "review" or "rejected"
// for the site's words, and "unknown" for any other value.
std::optional<std::string> status_of(const nlohmann::json& value);

// One element of the site's list, or none when its skill id or version does
// not hold. `with_status` gives the post its review status ("unknown" when
// the site sent none).
std::optional<UpdatePost> post_of(const nlohmann::json& element, bool with_status);

} // namespace quv::site::updates
