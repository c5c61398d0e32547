/*
 * Turns a community's events, its chat and its board into one flat list of dated happenings, then
 * counts that list over spans of time. Spans include their start and exclude their end, so
 * neighbouring days share no happening. `counted` builds the list once and draws days, totals, the
 * previous period, busiest hours and top members from it, while the top topics are read from the
 * board again. `record` adds the events a later `counted` reads.
 */
#include "fakes/site/fake_site_insights.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/site/fake_site_clock.h"

namespace quv::fakes::insights {

namespace {

constexpr std::int64_t day_ms = 86'400'000;
constexpr std::int64_t hour_ms = 3'600'000;
// The chat's busiest hours are told in Turkey time, which is UTC+3 all year.
constexpr std::int64_t turkey_offset_ms = 3 * hour_ms;
constexpr std::size_t top_rows = 5;
// A row of counts carries all of these names, with 0 where nothing happened. "visitors" is the one
// no happening adds to: it is derived from the views.
constexpr std::array<std::string_view, 9> count_names
    = { "views", "visitors", "joins", "leaves", "requests", "topics", "replies", "votes", "messages" };

// One thing that happened to the community: the count it adds to, when, and
// who did it ({id, name, handle}; a view holds the reader's id only).
struct Happening {
    std::string count;
    std::int64_t at;
    // A string for the four event kinds, an object for messages, posts and votes. Readers of this
    // field check `count` first, because `get<std::string>()` and `value()` each throw on the
    // other form.
    nlohmann::json who;
};

// The UTC date of a time in milliseconds: 86'400'000 gives "1970-01-02". The buffer holds the ten
// characters and the closing null.
std::string day_text(std::int64_t at)
{
    std::time_t seconds = static_cast<std::time_t>(at / 1000);
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    char text[11];
    std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
    return text;
}

// The site withholds a view or visitor count of 1 to 4 and sends -1.
std::int64_t withheld(std::int64_t count)
{
    return count > 0 && count < 5 ? -1 : count;
}

// Counts the happenings from `from` up to but not including `to`. Visitors are distinct within the
// span asked, so someone who reads on two days is one visitor in each day's row and still one in
// the totals.
nlohmann::json counts_between(const std::vector<Happening>& all, std::int64_t from, std::int64_t to)
{
    std::map<std::string, std::int64_t, std::less<>> counts;
    std::set<std::string> visitors;
    for (const auto& happening : all) {
        if (happening.at < from || happening.at >= to)
            continue;
        ++counts[happening.count];
        if (happening.count == "views")
            visitors.insert(happening.who.get<std::string>());
    }
    counts["visitors"] = static_cast<std::int64_t>(visitors.size());
    nlohmann::json out = nlohmann::json::object();
    for (auto name : count_names) {
        // `operator[]` makes a missing count 0, which gives the row its zero entries.
        auto count = counts[std::string(name)];
        // Withholding comes after the counting, so rows need not add up to the totals: two days of
        // 3 views each show -1 and -1, and a total of 6.
        out[std::string(name)] = name == "views" || name == "visitors" ? withheld(count) : count;
    }
    return out;
}

// One row for each day from `first`, oldest first. `first` must be a UTC midnight for a row to
// match the date it is given; UTC days all have the same length here, so a fixed step is enough.
nlohmann::json days_between(const std::vector<Happening>& all, std::int64_t first, int days)
{
    auto rows = nlohmann::json::array();
    for (int index = 0; index < days; ++index) {
        auto start = first + index * day_ms;
        auto row = counts_between(all, start, start + day_ms);
        row["day"] = day_text(start);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Takes milliseconds as they are and parses text. A missing, unreadable or other value becomes 0,
// the start of 1970, which keeps the record out of any recent period instead of failing the
// answer.
std::int64_t time_of(const nlohmann::json& value)
{
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_string())
        return site_clock::milliseconds_of(value.get<std::string>()).value_or(0);
    return 0;
}

// Gathers the records source by source, so the list is not in order of time and its readers must
// test each entry. Events of a kind not in the map are left out.
std::vector<Happening> happenings(const nlohmann::json& community, const nlohmann::json& board)
{
    static const std::map<std::string, std::string, std::less<>> event_counts
        = { { "view", "views" }, { "join", "joins" }, { "leave", "leaves" }, { "request", "requests" } };
    std::vector<Happening> all;
    for (const auto& event : community.value("events", nlohmann::json::array()))
        if (auto count = event_counts.find(event.value("kind", "")); count != event_counts.end())
            all.push_back({ count->second, event.value("at", std::int64_t { 0 }), event.value("user", "") });
    for (const auto& message : community.value("chat", nlohmann::json::array()))
        all.push_back({ "messages", time_of(message.value("at", nlohmann::json())),
            message.value("sender", nlohmann::json::object()) });
    // Each name serves both as the board's key and as the count its posts add to.
    for (const char* kind : { "topics", "replies" })
        for (const auto& post : board.value(kind, nlohmann::json::array())) {
            all.push_back({ kind, time_of(post.value("at", nlohmann::json())), post.value("author", nlohmann::json::object()) });
            // A vote is dated by when it was cast, not by its post, so an old topic can add a vote
            // to the current period. It names nobody and counts for no member.
            if (post.contains("voted_at"))
                all.push_back({ "votes", time_of(post["voted_at"]), nlohmann::json::object() });
        }
    return all;
}

// Chat messages by weekday (Monday first) and hour, in Turkey time.
nlohmann::json heat_of(const std::vector<Happening>& all, std::int64_t from, std::int64_t to)
{
    std::array<std::array<std::int64_t, 24>, 7> cells {};
    for (const auto& happening : all) {
        if (happening.count != "messages" || happening.at < from || happening.at >= to)
            continue;
        // Shifting first lets plain division find the local day and hour. 22:00 UTC on 1 January
        // 1970 becomes 90'000'000 ms: day 1, weekday (1 + 3) % 7 = 4, a Friday, and hour 1.
        auto local = happening.at + turkey_offset_ms;
        // 1 January 1970 was a Thursday, the fourth day of a week that starts on Monday.
        auto weekday = (local / day_ms + 3) % 7;
        auto hour = local % day_ms / hour_ms;
        ++cells[static_cast<std::size_t>(weekday)][static_cast<std::size_t>(hour)];
    }
    return cells;
}

// The key is tested first because `operator[]` on a const object needs it to exist.
bool within(const nlohmann::json& post, const char* key, std::int64_t from, std::int64_t to)
{
    if (!post.contains(key))
        return false;
    auto at = time_of(post[key]);
    return at >= from && at < to;
}

// The topics opened, answered or voted on in the period, busiest first.
nlohmann::json top_topics(const nlohmann::json& board, std::int64_t from, std::int64_t to)
{
    std::vector<nlohmann::json> rows;
    for (const auto& topic : board.value("topics", nlohmann::json::array())) {
        std::int64_t replies = 0;
        // At most 1 for a topic, as a post keeps a single `voted_at`. Votes on the replies are not
        // added to their topic.
        std::int64_t votes = within(topic, "voted_at", from, to) ? 1 : 0;
        for (const auto& reply : board.value("replies", nlohmann::json::array()))
            if (reply.value("topic", "") == topic.value("id", ""))
                replies += within(reply, "at", from, to) ? 1 : 0;
        // A topic opened in the period stays even with no reply or vote; an older one needs at
        // least one of them.
        if (replies == 0 && votes == 0 && !within(topic, "at", from, to))
            continue;
        rows.push_back({ { "id", topic.value("id", "") }, { "title", topic.value("title", "") }, { "replies", replies },
            { "votes", votes }, { "solved", !topic.value("solved", nlohmann::json()).is_null() },
            { "at", time_of(topic.value("at", nlohmann::json())) } });
    }
    // Replies and votes weigh the same, so 2 replies and 1 vote come before 2 replies alone. Of
    // equal topics the newer comes first.
    std::stable_sort(rows.begin(), rows.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
        auto weight = [](const nlohmann::json& row) { return row["replies"].get<std::int64_t>() + row["votes"].get<std::int64_t>(); };
        return weight(a) != weight(b) ? weight(a) > weight(b) : a["at"].get<std::int64_t>() > b["at"].get<std::int64_t>();
    });
    if (rows.size() > top_rows)
        rows.resize(top_rows);
    return rows;
}

// The people who posted in the period, with what they posted, most first.
nlohmann::json top_members(const std::vector<Happening>& all, std::int64_t from, std::int64_t to)
{
    std::map<std::string, nlohmann::json> people;
    for (const auto& happening : all) {
        if (happening.at < from || happening.at >= to
            || (happening.count != "topics" && happening.count != "replies" && happening.count != "messages"))
            continue;
        const auto& who = happening.who;
        auto key = who.value("id", "");
        // People without an id are told apart by name. The prefix keeps such a name from falling
        // together with another person's id.
        if (key.empty())
            key = "name:" + who.value("name", "");
        auto& row = people[key];
        // A new map entry is null, which marks the person's first post; name and handle are taken
        // from that one.
        if (row.is_null())
            row = { { "id", who.value("id", "") }, { "name", who.value("name", "") },
                { "handle", who.value("handle", nlohmann::json()) }, { "mate", nullptr }, { "avatar", nullptr },
                { "staff", false }, { "topics", 0 }, { "replies", 0 }, { "messages", 0 } };
        // The count's name is also the row's key. The test above lets through only the three names
        // the row starts with.
        row[happening.count] = row[happening.count].get<std::int64_t>() + 1;
    }
    std::vector<nlohmann::json> rows;
    for (auto& [key, row] : people)
        rows.push_back(std::move(row));
    // Ordered by the sum of the three counts, equal sums by name.
    std::stable_sort(rows.begin(), rows.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
        auto posts = [](const nlohmann::json& row) {
            return row["topics"].get<std::int64_t>() + row["replies"].get<std::int64_t>() + row["messages"].get<std::int64_t>();
        };
        return posts(a) != posts(b) ? posts(a) > posts(b) : a["name"].get<std::string>() < b["name"].get<std::string>();
    });
    if (rows.size() > top_rows)
        rows.resize(top_rows);
    return rows;
}

} // namespace

nlohmann::json counted(const nlohmann::json& community, const nlohmann::json& board, int days, std::int64_t now)
{
    auto all = happenings(community, board);
    // Rounds `now` down to UTC midnight and goes back over the other days. With `now` in day 100
    // and `days` 7, `first` is day 94, `end` day 101 and `before` day 87, so today counts in full
    // and the two periods meet without overlap.
    auto first = now / day_ms * day_ms - (days - 1) * day_ms;
    auto end = first + days * day_ms;
    auto before = first - days * day_ms;
    auto previous = counts_between(all, before, first);
    previous["days"] = days_between(all, before, days);
    std::int64_t members = 0;
    // Kept in a variable because `items()` only refers to the object; called on a temporary it
    // would be left dangling in the loop.
    auto members_of = community.value("members", nlohmann::json::object());
    // Counts the memberships as they stand now, whatever the period, and only those in the state
    // "uye".
    for (const auto& [id, membership] : members_of.items())
        members += membership.value("state", "") == "uye" ? 1 : 0;
    return { { "days", days_between(all, first, days) }, { "totals", counts_between(all, first, end) },
        { "previous", previous }, { "heat", heat_of(all, first, end) }, { "topTopics", top_topics(board, first, end) },
        { "topMembers", top_members(all, first, end) }, { "members", members },
        { "since", (now - community.value("created_at", now)) / day_ms } };
}

// Creates the list on first use and replaces a value that is not an array. The kind is stored
// unchecked, but `counted` skips those it does not know. No lock is taken here, so callers must
// keep changes to one community apart.
void record(nlohmann::json& community, const char* kind, const std::string& user, std::int64_t at)
{
    auto& events = community["events"];
    if (!events.is_array())
        events = nlohmann::json::array();
    events.push_back({ { "kind", kind }, { "at", at }, { "user", user } });
}

} // namespace quv::fakes::insights
