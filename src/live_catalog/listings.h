/*
 * Declares the plain value types that carry listing queries in and listing pages out. LiveCatalog
 * takes the query structs, parses site answers into the response and community structs, and
 * reshapes BenchmarkResponse into BenchmarkPage. Each struct declares a json_table that is defined
 * in a source file, so a new member needs an entry there as well.
 */
#pragma once

// The site's public benchmark, discussion topics and comments, read for the
// front end through the live catalog's client. Nothing here is cached.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/json/cursor.h"
#include "util/json/record.h"
#include "util/json/write.h"
#include "util/result/result.h"

namespace quv::live_catalog {

struct BenchmarkQuery {
    std::string search;
    std::string agent;
    // Counted from 1 and used only when search or agent is given.
    std::uint64_t page { 1 };

    static const util::json::Table<BenchmarkQuery> json_table;
};

struct CommunityQuery {
    std::string search;
    std::string channel;
    // Counted from 1 as well, but left at 0 until set, and community() refuses 0.
    std::uint64_t page { 0 };

    static const util::json::Table<CommunityQuery> json_table;
};

struct BenchmarkAgent {
    std::string key;
    std::string name;

    static const util::json::Table<BenchmarkAgent> json_table;
};

struct BenchmarkRow {
    std::string id;
    std::string title;
    std::string href;
    std::string kind;
    std::uint8_t power { 0 };
    std::optional<double> change;
    // Scores by name; like power, each value has to fit 0 to 255.
    std::map<std::string, std::uint8_t> scores;

    static const util::json::Table<BenchmarkRow> json_table;
};

// The benchmark answer as the site sends it, with rows under board or items depending on the
// request. It goes no further than LiveCatalog::benchmark.
struct BenchmarkResponse {
    std::optional<std::uint64_t> at;
    std::vector<BenchmarkAgent> agents;
    std::optional<std::vector<BenchmarkRow>> board;
    std::optional<std::vector<BenchmarkRow>> items;

    static const util::json::Table<BenchmarkResponse> json_table;
};

// One row list in place of the response's two, plus a more flag that benchmark() works out itself,
// since the response has no such member.
struct BenchmarkPage {
    std::optional<std::uint64_t> updated_at;
    std::vector<BenchmarkAgent> agents;
    std::vector<BenchmarkRow> rows;
    bool more { false };

    static const util::json::Table<BenchmarkPage> json_table;
};

struct CommunityAuthor {
    std::optional<std::string> id;
    std::optional<std::string> name;
    bool staff { false };

    static const util::json::Table<CommunityAuthor> json_table;
};

struct CommunityTopic {
    std::string id;
    std::string title;
    std::string body;
    std::string channel;
    std::optional<CommunityAuthor> author;
    // Text, unlike the numeric at of BenchmarkResponse.
    std::string at;
    std::uint32_t replies { 0 };
    std::uint32_t votes { 0 };
    bool locked { false };

    static const util::json::Table<CommunityTopic> json_table;
};

struct CommunityPage {
    std::vector<CommunityTopic> items;
    bool more { false };

    static const util::json::Table<CommunityPage> json_table;
};

struct CommunityComment {
    std::string id;
    // Absent values stay distinguishable from empty ones, here and in name.
    std::optional<std::string> skill;
    std::optional<std::string> name;
    std::string text;
    std::string kind;
    std::string at;
    std::uint32_t votes { 0 };
    bool staff { false };

    static const util::json::Table<CommunityComment> json_table;
};

struct CommentPage {
    std::vector<CommunityComment> comments;

    static const util::json::Table<CommentPage> json_table;
};

// The results summary with nothing from the site.
[[nodiscard]] nlohmann::json default_benchmark_results();
// The summary with what the site value gives of its known members.
[[nodiscard]] nlohmann::json benchmark_results_from(const nlohmann::json& site);

} // namespace quv::live_catalog
