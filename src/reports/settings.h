#pragma once

// The report settings, `settings.json` in the report state folder: whether
// kept reports are uploaded, whether the report skill collects them, and the
// agents left out of collection.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/json/record.h"

namespace quv::reports {

struct Settings {
    bool upload { false };
    // None while the user never chose.
    std::optional<bool> collect;
    // Sorted by byte value, without duplicates.
    std::vector<std::string> off_agents;

    friend bool operator==(const Settings&, const Settings&) = default;

    static const util::json::Table<Settings> json_table;
};

// The settings of a file's text; anything that does not read gives the
// defaults.
[[nodiscard]] Settings settings_of_text(std::string_view text);

// Whether collection is on for that agent: `collect` true and the agent not
// left out.
[[nodiscard]] bool collects_for(const Settings& settings, std::string_view agent_id);

// `collect` only when set, `off_agents` only when not empty.
void write_value(util::json::Ordered& out, const Settings& settings);

} // namespace quv::reports
