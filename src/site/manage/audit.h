#pragma once

// A community's audit log, newest first, page by page. The entries pass as
// the site writes them (its action and detail words unchanged); only their
// numbers are read leniently.

#include "site/client/site_client.h"
#include "util/json/read.h"
#include "util/json/record.h"
#include "util/json/write.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quv::site::manage {

struct AuditPerson {
    std::string id;
    std::string name;
    std::optional<std::string> handle;
    bool staff = false;

    static const util::json::Table<AuditPerson> json_table;
};

// One entry; read under the site's keys ("target_user"), written under the
// window's ("targetUser").
struct Audit {
    std::int64_t id = 0;
    // None for a deleted account.
    std::optional<AuditPerson> actor;
    std::string action;
    std::optional<std::string> target;
    std::optional<AuditPerson> target_user;
    std::optional<std::string> detail;
    // Unix milliseconds.
    std::int64_t at = 0;
};

struct AuditPage {
    std::vector<Audit> items;
    // The cursor of the next, older page.
    std::optional<std::string> next;

    util::json::Ordered to_value() const;

    static const util::json::Table<AuditPage> json_table;
};

Status read_value(util::json::Value& value, Audit& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const Audit& in);

// `before` is the `next` of the previous page; none or blank reads the
// newest page.
client::SiteResult<AuditPage> manage_audit(
    client::SiteClient& client, std::string_view community, std::optional<std::string_view> before);

} // namespace quv::site::manage
