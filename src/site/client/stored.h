#pragma once

// The site session in memory and the record sealed into site/session.bin.

#include "site/models/site_user.h"
#include "util/result/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quv::site::client {

inline constexpr std::string_view session_purpose = "quvskills.site.session.v1";
inline constexpr std::uint8_t session_record_version = 1;

struct Stored {
    // As api/me last reported it for this token; none until then.
    std::optional<models::SiteUser> user;
    // 64 characters of 0-9 and a-f.
    std::string token;
    // Milliseconds since the Unix epoch.
    std::int64_t expires_at = 0;

    bool operator==(const Stored&) const = default;
};

// The site's session tokens are 64 lower-case hexadecimal digits.
bool is_session_token(std::string_view text);

// {"v":1,"token":...,"expiresAt":...,"user":...}, compact.
std::string write_session_record(const Stored& session);

// Reads the record (an object, or an array of its four values) and checks
// its version and token; the expiry is the caller's to judge.
Result<Stored> read_session_record(std::string_view text);

} // namespace quv::site::client
