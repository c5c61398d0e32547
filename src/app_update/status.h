#pragma once

// What the update commands answer: the short description of a release and
// the update status the settings show.

#include <optional>
#include <string>
#include <vector>

#include "app_update/record.h"
#include "util/json/write.h"

namespace quv::app_update {

struct Release {
    std::string version;
    std::optional<std::string> notes;
    // The manifest's "pub_date" when it was a string.
    std::optional<std::string> date;

    friend bool operator==(const Release&, const Release&) = default;
};

void write_value(util::json::Ordered& out, const Release& release);

// The answer of `app_update_info`.
struct Status {
    // Why this copy cannot update itself; none when it can.
    std::optional<std::string> reason;
    std::string current;
    bool auto_update { true };
    std::optional<std::uint64_t> last_checked;
    std::vector<Attempt> attempts;
    std::optional<Release> just_updated;
    // A valid downloaded update waiting to be installed.
    std::optional<Release> ready;
};

void write_value(util::json::Ordered& out, const Status& status);

} // namespace quv::app_update
