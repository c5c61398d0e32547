#pragma once

// Person cards: one person in the search results or the people directory,
// with the key that opens the person's profile. The search's cards come as
// JSON (`RawCard` in `RawSearch`); the directory's are read from the site's
// people page (directory_page.h).

#include "util/json/read.h"
#include "util/json/record.h"
#include "util/json/write.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quv::site::people {

using util::json::Cursor;
using util::json::Ordered;
using util::json::Value;

struct RawCard {
    std::string id;
    std::string name;
    std::optional<std::string> mate;
    std::optional<std::string> motto;
    std::int64_t tier = 0;
    std::int64_t followers = 0;
    std::string url;
    bool staff = false;

    static const util::json::Table<RawCard> json_table;
};

struct RawSearch {
    std::vector<RawCard> people;
    bool suggest = false;

    static const util::json::Table<RawSearch> json_table;
};

struct PersonCard {
    std::optional<std::string> id;
    std::string key;
    std::string name;
    std::optional<std::string> mate;
    std::optional<std::string> motto;
    std::int64_t tier = 0;
    std::int64_t followers = 0;
    bool staff = false;
    std::optional<std::int64_t> common;
    std::optional<std::string> skill;

    // None when the card has neither a valid id nor a key in its link.
    // `site` is the site's base URL, whose own links are read as paths.
    static std::optional<PersonCard> from(RawCard raw, std::string_view site);

    static const util::json::Table<PersonCard> json_table;
};

struct PeopleSearch {
    std::vector<PersonCard> items;
    bool suggest = false;

    static const util::json::Table<PeopleSearch> json_table;
};

struct DirectoryPage {
    std::vector<PersonCard> items;
    std::optional<std::string> next;

    static const util::json::Table<DirectoryPage> json_table;
};

// The profile key of a person's link on the site ("/u/<key>" or
// "/dev/<key>", also behind the site's own origin `site`), percent-decoded:
// an id, or a handle with its case kept; none otherwise.
std::optional<std::string> link_key(std::string_view link, std::string_view site);

// 1-2 digits, ".", 1-15 digits, ".", then an id: the directory's cursor.
bool directory_cursor(std::string_view text);

} // namespace quv::site::people
