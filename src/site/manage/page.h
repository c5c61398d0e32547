#pragma once

// The management page of a community: whether its owner has offered it to
// another member, to whom and until when. Ownership moves only when that
// member accepts; the site keeps the offer.

#include "site/client/site_client.h"
#include "util/json/read.h"
#include "util/json/record.h"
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

    static const util::json::Table<Transfer> json_table;
};

struct ManagePage {
    std::optional<Transfer> transfer;

    util::json::Ordered to_value() const;

    static const util::json::Table<ManagePage> json_table;
};

// No session is required: without one the site's refusal is answered. A
// transfer to nobody (`to` empty or null) is answered as none.
client::SiteResult<ManagePage> manage_page(client::SiteClient& client, std::string_view community);

} // namespace quv::site::manage
