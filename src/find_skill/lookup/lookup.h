#pragma once

// The finder's lookup: the cleaned needs sent to the site's finder, its
// answer read within bounds and its suggestions cleaned of what the project
// or the application has already. It never fails; the status says what the
// page should do.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/agents/machine.h"
#include "core/catalog/item.h"
#include "core/store/store.h"
#include "find_skill/needs/need.h"
#include "find_skill/needs/search.h"
#include "live_catalog/live_catalog.h"
#include "util/http/endpoints.h"
#include "util/json/write.h"

namespace quv::find_skill {

struct Lookup {
    enum class Status { ok, invalid, rate_limited, unavailable };

    Status status { Status::unavailable };
    // With `ok`: the matched needs and the kept suggestions.
    Search result;
    // With `rate_limited`: how long to wait.
    std::uint64_t seconds { 0 };

    friend bool operator==(const Lookup&, const Lookup&) = default;
};

// {"status": "ok", "result": {needs, items}}, {"status": "rate_limited",
// "seconds": n}, or the status alone.
void write_value(util::json::Ordered& out, const Lookup& lookup);

// The seconds of a "retry-after" value: an unsigned decimal with at most one
// leading "+", else 60.
[[nodiscard]] std::uint64_t retry_seconds(std::optional<std::string_view> header);

struct LookupSources {
    const core::Machine& machine;
    const util::http::Endpoints& endpoints;
    std::span<const core::Item> catalog;
    live_catalog::LiveCatalog* live { nullptr };
    // The install records of a fresh snapshot; empty when it failed.
    std::span<const core::Installed> records;
};

// `folder` filters by what the project has when it is an existing absolute
// folder.
[[nodiscard]] Lookup lookup(std::vector<Need> needs, const std::optional<std::string>& agent,
    std::string_view folder, const LookupSources& sources);

} // namespace quv::find_skill
