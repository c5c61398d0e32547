#pragma once

// A community's insights as the site counts them, from what the stand-in
// keeps of the community: the reads of its page, the members who joined,
// left or asked to join, the topics, replies and votes of its board and the
// messages of its chat. Every figure of one answer comes from the same
// records, so the totals, the days, the busiest hours and the most active
// topics and members agree with each other and with what the account did.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace quv::fakes::insights {

// The community's own record: "events" [{kind "view", "join", "leave" or
// "request", at (milliseconds), user}], "chat" [{at (text), sender}],
// "members" and "created_at".
//
// `board` is what its board saw: {"topics": [{id, title, solved, at, author,
// voted_at}], "replies": [{topic, at, author, voted_at}]}, times in
// milliseconds (voted_at present while the account's vote stands).
//
// The period is the `days` calendar days (UTC) that end with the day of
// `now`, the previous one the same number of days before it.
nlohmann::json counted(const nlohmann::json& community, const nlohmann::json& board, int days, std::int64_t now);

// Records `kind` ("view", "join", "leave" or "request") by `user` at `at`.
void record(nlohmann::json& community, const char* kind, const std::string& user, std::int64_t at);

} // namespace quv::fakes::insights
