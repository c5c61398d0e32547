#pragma once

// One thing a project could use: a short English search phrase, a reason, and
// whether a skill or an MCP server is wanted. Needs come from an agent's
// answer, from the project scan and back from the page; every list of them is
// cleaned here before it is shown or sent to the site's finder.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/json/cursor.h"
#include "util/json/record.h"
#include "util/json/write.h"
#include "util/result/result.h"

namespace quv::find_skill {

// A cleaned list never holds more.
inline constexpr std::size_t max_needs = 5;

struct Need {
    // After normalisation: 2 to 40 characters of lower-case words joined by
    // single spaces.
    std::string q;
    // After normalisation: at most 140 characters; may be empty.
    std::string why;
    // After normalisation: "skill", "mcp" or "any".
    std::string type;

    // The normalised need, or none when it is unusable.
    [[nodiscard]] static std::optional<Need> normalize(Need need);

    friend bool operator==(const Need&, const Need&) = default;

    // Read from an object {q, why?, type?} or an array of one to three texts
    // in that order.
    static const util::json::Table<Need> json_table;
};

// {q, why (only when not empty), type}.
void write_value(util::json::Ordered& out, const Need& need);

// Normalises each need in order, drops the unusable ones and any whose phrase
// one kept already has, and keeps the first five.
[[nodiscard]] std::vector<Need> clean(std::vector<Need> needs);
// The same over JSON values; a value that does not read as a need is
// dropped like an unusable one.
[[nodiscard]] std::vector<Need> clean_values(std::span<const nlohmann::json> values);

} // namespace quv::find_skill
