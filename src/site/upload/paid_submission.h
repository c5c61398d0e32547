#pragma once

// The argument of `site_submit_paid`: a paid skill as the window hands it
// over. Every record refuses keys it does not declare, so that nothing the
// checks never saw can travel with the upload; each may also come as an
// array of its values in declaration order.

#include "util/json/read.h"
#include "util/json/record.h"
#include "util/json/write.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quv::site::upload {

struct UploadFile {
    // Inside the skill, as the user's folder gives it.
    std::string path;
    std::string content;

    static const util::json::Table<UploadFile> json_table;
};

struct UploadImage {
    // A data URL with base64 content.
    std::string data_url;

    static const util::json::Table<UploadImage> json_table;
};

// Self-declared scores per agent id and a few short notes.
struct Claims {
    std::map<std::string, std::int64_t> scores;
    std::vector<std::string> notes;

    static const util::json::Table<Claims> json_table;
};

struct PaidSubmission {
    std::string title;
    std::string summary;
    std::int64_t price = 0;
    std::vector<std::string> agents;
    std::optional<std::string> category;
    std::vector<UploadFile> files;
    std::vector<UploadImage> images;
    std::optional<std::string> video;
    std::optional<Claims> claims;

    static const util::json::Table<PaidSubmission> json_table;
};

} // namespace quv::site::upload
