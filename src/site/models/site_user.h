#pragma once

// The signed-in user as the site's api/me reports it: kept in the stored
// session, sent with "site-session" and carried by the account snapshot.
// Read strictly: a member of another JSON type makes the record unreadable.

#include "util/json/read.h"
#include "util/json/record.h"
#include "util/json/write.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quv::site::models {

struct SiteUser {
    std::optional<std::string> id;
    std::string name;
    std::string email;
    // The account's creation time stamp, passed on as the site sends it.
    std::optional<std::int64_t> joined;
    bool email_verified = false;
    std::optional<std::string> locale;

    bool operator==(const SiteUser&) const = default;

    // {id, name, email, joined, emailVerified, locale}, none as null.
    static const util::json::Table<SiteUser> json_table;
};

} // namespace quv::site::models
