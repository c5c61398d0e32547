#pragma once

// Comments on a skill, a topic or a product: the rows as the site sends them
// (read strictly by JSON type, from an object or an array of the members in
// order) and the comments as the window gets them, with the target read
// into a place.

#include "util/json/read.h"
#include "util/json/record.h"
#include "util/json/write.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quv::site::models {

struct RawComment {
    std::string id;
    // The target: "konu:<topic>", "urun:<product>" or a skill's item id.
    std::string skill;
    std::optional<std::string> parent;
    std::string kind;
    std::string text;
    std::string at;
    std::string name;
    std::optional<std::string> product;
    std::int64_t votes = 0;
    bool voted = false;

    static const util::json::Table<RawComment> json_table;
};

struct CommentList {
    std::vector<RawComment> comments;

    static const util::json::Table<CommentList> json_table;
};

// What a comment belongs to: kind "skill", "topic" or "product" and the
// target's id without its prefix.
struct Place {
    std::string kind;
    std::string id;

    static const util::json::Table<Place> json_table;
};

struct Comment {
    std::string id;
    Place place;
    std::string target;
    std::optional<std::string> parent;
    std::string kind;
    std::string text;
    std::string at;
    std::string author;
    std::optional<std::string> product;
    std::int64_t votes = 0;
    bool voted = false;

    static const util::json::Table<Comment> json_table;
};

// The place of a target; the prefixes are matched exactly ("Konu:x" is a
// skill).
Place place_of_target(std::string_view target);

Comment comment_from_raw(RawComment raw);

} // namespace quv::site::models
