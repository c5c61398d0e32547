#pragma once

// The management page of a community: whether its owner has offered it to
// another member, to whom and until when. Ownership moves only when that
// member accepts; the site keeps the offer.

#include "site/client/site_client.h"
#include "util/json/read.h"
#include "util/json/write.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quv::site::manage {

// A pending ownership transfer.
struct Transfer {
    // The user id of the member the community is offered to; empty when the
    // site names nobody (null or the empty text).
    std::string to;
    // When the offer lapses, in Unix milliseconds.
    std::int64_t until = 0;
};

struct ManagePage {
    std::optional<Transfer> transfer;

    util::json::Ordered to_value() const;
};

Status read_value(util::json::Value& value, Transfer& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const Transfer& in);
Status read_value(util::json::Value& value, ManagePage& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const ManagePage& in);

// No session is required: without one the site's refusal is answered. A
// transfer to nobody (`to` empty or null) is answered as none.
client::SiteResult<ManagePage> manage_page(client::SiteClient& client, std::string_view community);

} // namespace quv::site::manage
