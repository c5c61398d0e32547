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
#include "util/json/write.h"
#include "util/result/result.h"

namespace quv::live_catalog {

struct BenchmarkQuery {
    std::string search;
    std::string agent;
    std::uint64_t page { 1 };
};

struct CommunityQuery {
    std::string search;
    std::string channel;
    std::uint64_t page { 0 };
};

struct BenchmarkAgent {
    std::string key;
    std::string name;
};

struct BenchmarkRow {
    std::string id;
    std::string title;
    std::string href;
    std::string kind;
    std::uint8_t power { 0 };
    std::optional<double> change;
    std::map<std::string, std::uint8_t> scores;
};

struct BenchmarkResponse {
    std::optional<std::uint64_t> at;
    std::vector<BenchmarkAgent> agents;
    std::optional<std::vector<BenchmarkRow>> board;
    std::optional<std::vector<BenchmarkRow>> items;
};

struct BenchmarkPage {
    std::optional<std::uint64_t> updated_at;
    std::vector<BenchmarkAgent> agents;
    std::vector<BenchmarkRow> rows;
    bool more { false };
};

struct CommunityAuthor {
    std::optional<std::string> id;
    std::optional<std::string> name;
    bool staff { false };
};

struct CommunityTopic {
    std::string id;
    std::string title;
    std::string body;
    std::string channel;
    std::optional<CommunityAuthor> author;
    std::string at;
    std::uint32_t replies { 0 };
    std::uint32_t votes { 0 };
    bool locked { false };
};

struct CommunityPage {
    std::vector<CommunityTopic> items;
    bool more { false };
};

struct CommunityComment {
    std::string id;
    std::optional<std::string> skill;
    std::optional<std::string> name;
    std::string text;
    std::string kind;
    std::string at;
    std::uint32_t votes { 0 };
    bool staff { false };
};

struct CommentPage {
    std::vector<CommunityComment> comments;
};

[[nodiscard]] Status read_value(util::json::Value& value, BenchmarkQuery& out, util::json::Cursor& cursor);
[[nodiscard]] Status read_value(util::json::Value& value, CommunityQuery& out, util::json::Cursor& cursor);
[[nodiscard]] Status read_value(util::json::Value& value, BenchmarkAgent& out, util::json::Cursor& cursor);
[[nodiscard]] Status read_value(util::json::Value& value, BenchmarkRow& out, util::json::Cursor& cursor);
[[nodiscard]] Status read_value(util::json::Value& value, BenchmarkResponse& out, util::json::Cursor& cursor);
[[nodiscard]] Status read_value(util::json::Value& value, CommunityAuthor& out, util::json::Cursor& cursor);
[[nodiscard]] Status read_value(util::json::Value& value, CommunityTopic& out, util::json::Cursor& cursor);
[[nodiscard]] Status read_value(util::json::Value& value, CommunityPage& out, util::json::Cursor& cursor);
[[nodiscard]] Status read_value(util::json::Value& value, CommunityComment& out, util::json::Cursor& cursor);
[[nodiscard]] Status read_value(util::json::Value& value, CommentPage& out, util::json::Cursor& cursor);

void write_value(util::json::Ordered& out, const BenchmarkAgent& agent);
void write_value(util::json::Ordered& out, const BenchmarkRow& row);
// For the optional row lists of a response.
void write_value(util::json::Ordered& out, const BenchmarkPage& page);
void write_value(util::json::Ordered& out, const CommunityAuthor& author);
void write_value(util::json::Ordered& out, const CommunityTopic& topic);
void write_value(util::json::Ordered& out, const CommunityPage& page);
void write_value(util::json::Ordered& out, const CommunityComment& comment);
void write_value(util::json::Ordered& out, const CommentPage& page);

// The results summary with nothing from the site.
[[nodiscard]] nlohmann::json default_benchmark_results();
// The summary with what the site value gives of its known members.
[[nodiscard]] nlohmann::json benchmark_results_from(const nlohmann::json& site);

} // namespace quv::live_catalog
