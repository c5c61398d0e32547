#pragma once

// A person's profile as the site sends it (`RawProfile` with its nested
// records) and as the window gets it (`Profile`), and the answer of a
// picture upload. Every member of the site's records is optional; counts,
// flags, times, texts and lists are read leniently, nested records and
// lists of records strictly, and a key given twice makes the answer
// unreadable.

#include "util/json/read.h"
#include "util/json/record.h"
#include "util/json/write.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quv::site::people {

using util::json::Cursor;
using util::json::Ordered;
using util::json::Value;

struct Relation {
    std::string state;
    std::optional<std::string> mine;

    static const util::json::Table<Relation> json_table;
};

struct ProfileCan {
    bool connect = false;
    bool message = false;

    static const util::json::Table<ProfileCan> json_table;
};

struct Feat {
    std::string key;
    std::optional<std::int64_t> at;

    static const util::json::Table<Feat> json_table;
};

struct ProfileProduct {
    std::string id;
    std::string title;
    std::string summary;
    std::int64_t price = 0;
    std::optional<std::string> category;
    std::vector<std::string> agents;

    static const util::json::Table<ProfileProduct> json_table;
};

struct RawPick {
    std::optional<std::string> slug;
    std::optional<std::string> id;
    std::optional<std::string> type;
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::optional<std::int64_t> stars;
    std::optional<std::int64_t> price;
    std::vector<std::string> agents;

    static const util::json::Table<RawPick> json_table;
};

struct ProfileCommunity {
    std::string id;
    std::string slug;
    std::string name;
    std::optional<std::string> avatar;
    std::optional<std::string> role;

    static const util::json::Table<ProfileCommunity> json_table;
};

struct ActivityTopic {
    std::string id;
    std::string title;
    std::int64_t replies = 0;
    std::optional<std::int64_t> at;
    std::optional<std::string> community;

    static const util::json::Table<ActivityTopic> json_table;
};

struct ActivityComment {
    std::string id;
    std::string skill;
    std::string text;
    std::optional<std::int64_t> at;
    std::optional<std::string> community;

    static const util::json::Table<ActivityComment> json_table;
};

struct RawPost {
    std::string body;
    std::string id;
    std::optional<std::int64_t> created_at;

    static const util::json::Table<RawPost> json_table;
};

struct RawActivity {
    std::vector<ActivityTopic> topics;
    std::vector<ActivityComment> comments;
    std::vector<RawPost> posts;

    static const util::json::Table<RawActivity> json_table;
};

struct RawProfile {
    std::string id;
    std::string name;
    std::optional<std::string> handle;
    std::optional<std::int64_t> since;
    std::string motto;
    std::string bio;
    std::vector<std::string> links;
    std::vector<std::string> agents;
    std::optional<std::string> avatar;
    std::optional<std::string> cover;
    std::optional<std::string> mate;
    bool chosen = false;
    // Whether everyone may see the profile; none when the answer does not
    // say (a change's answer may leave it out), so that nothing claims a
    // profile is closed on no word of the site.
    std::optional<bool> open;
    bool publisher = false;
    bool verified = false;
    bool staff = false;
    bool me = false;
    std::vector<Feat> feats;
    std::vector<ProfileProduct> products;
    std::vector<std::string> repos;
    std::vector<RawPick> picks;
    std::optional<RawActivity> activity;
    std::vector<ProfileCommunity> communities;
    std::int64_t connections = 0;
    std::optional<Relation> rel;
    std::optional<ProfileCan> can;

    static const util::json::Table<RawProfile> json_table;
};

// The answer of a picture upload: the stored picture's path on the site.
struct Uploaded {
    std::optional<std::string> url;

    static const util::json::Table<Uploaded> json_table;
};

// A pinned skill as the window opens it: by `localId` (its id in the live
// catalog) when there is one, else by `skill`.
struct Pick {
    std::string skill;
    std::optional<std::string> local_id;
    std::optional<std::string> title;
    std::optional<std::string> kind;
    std::optional<std::string> description;
    std::optional<std::int64_t> stars;
    std::optional<std::int64_t> price;
    std::vector<std::string> agents;

    // None for a pick with neither a slug nor an id.
    static std::optional<Pick> from(RawPick raw);

    static const util::json::Table<Pick> json_table;
};

struct Post {
    std::string id;
    std::string body;
    std::optional<std::int64_t> at;

    static const util::json::Table<Post> json_table;
};

struct Activity {
    std::vector<ActivityTopic> topics;
    std::vector<ActivityComment> comments;
    std::vector<Post> posts;

    static const util::json::Table<Activity> json_table;
};

struct Profile {
    std::string id;
    std::string name;
    std::optional<std::string> handle;
    std::optional<std::int64_t> since;
    std::string motto;
    std::string bio;
    std::vector<std::string> links;
    std::vector<std::string> agents;
    std::optional<std::string> avatar;
    std::optional<std::string> cover;
    std::optional<std::string> mate;
    bool chosen_mate = false;
    // Written as null when the site's answer did not say.
    std::optional<bool> open;
    bool publisher = false;
    bool verified = false;
    bool staff = false;
    bool me = false;
    std::vector<Feat> feats;
    std::vector<ProfileProduct> products;
    std::vector<std::string> repos;
    std::vector<Pick> picks;
    std::optional<Activity> activity;
    std::vector<ProfileCommunity> communities;
    std::int64_t connections = 0;
    std::optional<Relation> rel;
    std::optional<ProfileCan> can;

    // Only https links, at most 3; feats without a key, picks without a
    // skill and a relation without a state are left out.
    static Profile from(RawProfile raw);

    static const util::json::Table<Profile> json_table;
};


} // namespace quv::site::people
