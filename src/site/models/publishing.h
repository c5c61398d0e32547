#pragma once

// What the signed-in user has published: free submissions of repositories
// and owned products, read strictly from the site, with the site's review
// words in the front end's terms and each product's cover as a URL.

#include "util/json/read.h"
#include "util/json/record.h"
#include "util/json/write.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quv::site::models {

// One free submission; also the row the window gets, its status mapped.
struct RawSubmission {
    std::string repo;
    std::string note;
    std::vector<std::string> agents;
    std::string status;
    std::int64_t at = 0;

    static const util::json::Table<RawSubmission> json_table;
};

struct RawProduct {
    std::string id;
    std::string title;
    std::string summary;
    std::vector<std::string> agents;
    std::int64_t price = 0;
    std::string kind;
    std::optional<std::string> category;
    std::string status;
    bool featured = false;
    std::optional<std::string> note;
    std::int64_t at = 0;
    std::int64_t sales = 0;
    // The index of the cover among the product's media.
    std::optional<std::int64_t> cover;
    std::int64_t earned = 0;
    std::int64_t saves = 0;
    std::int64_t sales30 = 0;
    std::int64_t views = 0;
    std::int64_t attempts = 0;
    std::int64_t downloads = 0;

    static const util::json::Table<RawProduct> json_table;
};

// The envelopes {items} of the two listings.
struct RawSubmissions {
    std::vector<RawSubmission> items;

    static const util::json::Table<RawSubmissions> json_table;
};
struct RawProducts {
    std::vector<RawProduct> items;

    static const util::json::Table<RawProducts> json_table;
};

struct Product {
    std::string id;
    std::string title;
    std::string summary;
    std::vector<std::string> agents;
    std::int64_t price = 0;
    std::string kind;
    std::optional<std::string> category;
    std::string status;
    bool featured = false;
    // None for an empty note.
    std::optional<std::string> note;
    std::int64_t updated_at = 0;
    std::int64_t sales = 0;
    std::int64_t sales30 = 0;
    std::int64_t earned = 0;
    std::int64_t saves = 0;
    std::int64_t views = 0;
    std::int64_t attempts = 0;
    std::int64_t downloads = 0;
    std::optional<std::string> cover_url;

    // `base_url` is the site's, as the client holds it.
    static Product from_raw(RawProduct raw, std::string_view base_url);

    static const util::json::Table<Product> json_table;
};

// The answer of `site_my_products`.
struct MyWork {
    std::vector<RawSubmission> submissions;
    std::vector<Product> products;
    // The product listing was refused until the e-mail address is verified.
    bool products_need_verification = false;

    util::json::Ordered to_value() const;
};

// The site's answer to a free submission, passed on as it is.
struct SubmittedRepo {
    std::string repo;

    util::json::Ordered to_value() const;

    static const util::json::Table<SubmittedRepo> json_table;
};

// "red" is "rejected", "yayinda" "live", "inceleme" "review"; every other
// word, in any other letter case too, stays as it is.
std::string review_status(std::string_view status);

} // namespace quv::site::models
