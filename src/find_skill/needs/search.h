#pragma once

// The answer of the site's finder: the needs it matched and the skills and
// MCP servers it suggests for them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/catalog/item.h"
#include "util/json/cursor.h"
#include "util/json/record.h"
#include "util/json/write.h"
#include "util/result/result.h"

namespace quv::find_skill {

struct MatchedNeed {
    std::string q;
    std::string type;
    std::uint64_t count { 0 };
    // The site found matches only after leaving out some words of the phrase.
    bool partial { false };
    std::string why;

    friend bool operator==(const MatchedNeed&, const MatchedNeed&) = default;

    static const util::json::Table<MatchedNeed> json_table;
};

struct Suggestion {
    // None for a row of the site's catalog; "quv" for a staff pick, "product"
    // for a paid product.
    std::optional<std::string> source;
    std::optional<std::string> id;
    std::optional<std::string> slug;
    std::string title;
    std::optional<std::string> description;
    std::optional<std::string> summary;
    std::optional<std::string> repo;
    std::optional<std::string> category;
    std::optional<std::uint64_t> stars;
    std::string type;
    // The site's score of the item out of 100.
    std::optional<std::uint16_t> power;
    std::optional<std::uint64_t> price;
    std::optional<std::vector<std::string>> setup;
    std::optional<core::UsageStats> stats;
    // Positions in the answer's needs of the needs it serves, the one it is
    // shown under first.
    std::vector<std::uint64_t> fits;
    // Never read from the site: the lookup fills it with the item to install.
    std::optional<core::Item> item;

    friend bool operator==(const Suggestion&, const Suggestion&) = default;

    static const util::json::Table<Suggestion> json_table;
};

struct Search {
    std::vector<MatchedNeed> needs;
    std::vector<Suggestion> items;

    friend bool operator==(const Search&, const Search&) = default;

    static const util::json::Table<Search> json_table;
};

// Every key, null where absent.
void write_value(util::json::Ordered& out, const Suggestion& suggestion);

} // namespace quv::find_skill
