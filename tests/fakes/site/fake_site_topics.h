#pragma once

// The site's discussion topics and comments on a `FakeSite`, the
// communities' boards included: api/konular lists the topics it keeps (one
// page; with "topluluk" only that community's topics whose title holds
// "q"; with "id" {topic} of that one; with "sahip" "ben" the reader's own,
// newest first) and takes new topics (201 {id}, a UUID, stamped now;
// "topluluk" puts one on a community's board), "sil", "cozuldu", "oy" and
// the moderators' "kilit" and "sabitle", which switch `locked` and `pinned`;
// api/comments lists (with "skill" only those of that target, with "mine"
// the reader's own, else the comments on skills) and takes comments
// (stamped now; a topic's reply counts on it and is its "last"), and
// api/comments/{id}/vote toggles a vote on one. The listings are public
// but for the reader's own; every change needs a session the site knows,
// else 401, and is made in the name of its account. Install before
// `start()`.

#include "fakes/site/fake_site.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quv::fakes {

class FakeSiteTopics {
public:
    explicit FakeSiteTopics(FakeSite& site);

    // Seeds a topic (with "id", "author", "title", …; "community" puts it on
    // that community's board) or a comment (with "id", "skill", …) written
    // by `author` ({id, name, handle}; null when unknown).
    void add_topic(nlohmann::json topic);
    void add_comment(nlohmann::json comment, nlohmann::json author = nullptr);
    // Called with the topic and the word after each "sil", "kilit" and
    // "sabitle", under the fake's lock (a community's audit log, say).
    void on_moderation(std::function<void(const nlohmann::json& topic, const std::string& word)> moderated);
    // Every later topic vote is refused with `status` and {"error": code}
    // (403 "uye" as for a community's non-member, say).
    void refuse_votes(int status, std::string code);
    // What the board of the community known by any of `keys` (its id, its
    // slug) holds, as its insights count it: {"topics": [{id, title, solved,
    // at, author, voted_at}], "replies": [{topic, at, author, voted_at}]},
    // times in milliseconds since the epoch, voted_at only while the
    // account's vote stands.
    nlohmann::json community_board(const std::vector<std::string>& keys) const;
    // The query strings api/konular was read with, in order.
    std::vector<std::string> topic_queries() const;
    // The Content-Type of every request that reached a vote path, in
    // order ("" when there was none).
    std::vector<std::string> vote_content_types() const;

private:
    struct Forum {
        mutable std::mutex lock;
        nlohmann::json topics = nlohmann::json::array();
        nlohmann::json comments = nlohmann::json::array();
        // Who wrote each comment ({id, name, handle}), by comment id: what
        // "mine" lists.
        std::map<std::string, nlohmann::json> comment_authors;
        // When the account's standing vote on a topic or comment was cast,
        // by its id.
        std::map<std::string, std::int64_t> vote_times;
        std::vector<std::string> vote_content_types;
        std::vector<std::string> topic_queries;
        std::function<void(const nlohmann::json&, const std::string&)> moderated;
        int issued = 0;
        int vote_refusal = 0;
        std::string vote_refusal_code;
    };
    std::shared_ptr<Forum> m_forum = std::make_shared<Forum>();
};

} // namespace quv::fakes
