#pragma once

// The records of the site's news feed. A page is read straight from the
// answer text (a repeated key makes it unreadable); its items are kept as
// JSON values and each is read from its value, where the last of a repeated
// key counts, so that one bad item costs only itself.

#include "util/json/read.h"
#include "util/json/record.h"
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

    static const util::json::Table<NewsAuthor> json_table;
};

// The paid skill an item is about.
struct NewsProduct {
    std::optional<std::string> id;
    std::string title;
    std::optional<std::int64_t> price;

    static const util::json::Table<NewsProduct> json_table;
};

// The measurement note of a new version; `state` "olcum" marks a finished
// measurement, `before` and `after` are the scores around the version.
struct NewsBench {
    std::string state;
    std::optional<std::int64_t> before;
    std::optional<std::int64_t> after;

    static const util::json::Table<NewsBench> json_table;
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

    static const util::json::Table<RawNewsItem> json_table;
};

// An item of a known kind whose `id` is settled (never empty) and whose
// `note` is the one shown; written without `notes`.
struct NewsItem : RawNewsItem { };

struct RawNewsPage {
    std::vector<nlohmann::json> items;
    std::optional<std::uint32_t> next;

    static const util::json::Table<RawNewsPage> json_table;
};

struct NewsPage {
    std::vector<NewsItem> items;
    std::optional<std::uint32_t> next;

    util::json::Ordered to_value() const;

    static const util::json::Table<NewsPage> json_table;
};

void write_value(util::json::Ordered& out, const NewsItem& in);

} // namespace quv::site::official
