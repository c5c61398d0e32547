#pragma once

// The records of the site's news feed. A page is read straight from the
// answer text (a repeated key makes it unreadable); its items are kept as
// JSON values and each is read from its value, where the last of a repeated
// key counts, so that one bad item costs only itself.

#include "util/json/read.h"
#include "util/json/write.h"
#include "util/result/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quv::site::official {

// The person or publisher behind an item.
struct NewsAuthor {
    std::optional<std::string> id;
    std::string name;
    std::optional<std::string> handle;
    std::optional<std::string> mate;
    std::optional<std::string> avatar;
    bool verified = false;
    bool staff = false;
};

// The paid skill an item is about.
struct NewsProduct {
    std::optional<std::string> id;
    std::string title;
    std::optional<std::int64_t> price;
};

// The measurement note of a new version; `state` "olcum" marks a finished
// measurement, `before` and `after` are the scores around the version.
struct NewsBench {
    std::string state;
    std::optional<std::int64_t> before;
    std::optional<std::int64_t> after;
};

// One item as the site sends it, its members in the order of the array form.
struct RawNewsItem {
    std::string kind;
    std::optional<std::string> id;
    std::int64_t at = 0;
    std::optional<std::string> slug;
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::optional<std::string> category;
    std::optional<std::string> repo;
    std::optional<std::int64_t> stars;
    std::optional<std::int64_t> price;
    std::vector<std::string> agents;
    std::optional<std::int64_t> power;
    // The post type word of an announcement; written as "postType".
    std::optional<std::string> type;
    std::optional<std::string> body;
    std::int64_t likes = 0;
    std::int64_t replies = 0;
    std::optional<NewsProduct> product;
    std::optional<NewsAuthor> author;
    std::optional<std::string> tier;
    std::optional<std::string> skill;
    std::optional<std::string> version;
    std::optional<std::string> notes;
    std::optional<std::string> note;
    std::optional<NewsBench> bench;
    std::optional<std::string> name;
    std::optional<std::string> about;
    std::optional<std::string> avatar;
    std::optional<std::string> cover;
    std::optional<std::int64_t> members;
    std::optional<std::string> visibility;
};

// An item of a known kind whose `id` is settled (never empty) and whose
// `note` is the one shown; written without `notes`.
struct NewsItem : RawNewsItem { };

struct RawNewsPage {
    std::vector<nlohmann::json> items;
    std::optional<std::uint32_t> next;
};

struct NewsPage {
    std::vector<NewsItem> items;
    std::optional<std::uint32_t> next;

    util::json::Ordered to_value() const;
};

Status read_value(util::json::Value& value, NewsAuthor& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const NewsAuthor& in);
Status read_value(util::json::Value& value, NewsProduct& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const NewsProduct& in);
Status read_value(util::json::Value& value, NewsBench& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const NewsBench& in);
Status read_value(util::json::Value& value, RawNewsItem& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const NewsItem& in);
Status read_value(util::json::Value& value, RawNewsPage& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const NewsPage& in);

} // namespace quv::site::official
