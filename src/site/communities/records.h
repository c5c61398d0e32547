#pragma once

// The records several community answers share: a person as the community
// answers name them (a founder, a chat sender), the viewer's membership and
// the viewer's permissions. Texts are read strictly by JSON type, flags and
// numbers leniently; every record may also come as an array of its values.

#include "util/json/read.h"
#include "util/json/record.h"
#include "util/json/write.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quv::site::communities {

// Not the people commands' record of that name: its texts are strict and it
// carries a picture link.
struct Person {
    std::string id;
    std::string name;
    std::optional<std::string> handle;
    std::optional<std::string> mate;
    std::optional<std::string> avatar;
    bool staff = false;

    bool operator==(const Person&) const = default;

    static const util::json::Table<Person> json_table;
};

// The viewer's standing in one community; the words ("uye", "davet",
// "istek"; "sahip", "yonetici", "uye") pass through unchecked.
struct Membership {
    std::optional<std::string> state;
    std::optional<std::string> role;
    bool muted = false;

    bool operator==(const Membership&) const = default;

    static const util::json::Table<Membership> json_table;
};

// What the viewer may do; `perms` holds the moderator permission bits as
// the site sends them.
struct CommunityCan {
    bool post = false;
    bool chat = false;
    bool manage = false;
    bool join = false;
    bool request = false;
    bool owner = false;
    std::int64_t perms = 0;

    bool operator==(const CommunityCan&) const = default;

    static const util::json::Table<CommunityCan> json_table;
};

} // namespace quv::site::communities
