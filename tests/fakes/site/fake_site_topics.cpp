/*
 * Keeps topics and comments in memory and serves listing, writing, voting and moderation on them.
 * The route handlers and the public methods meet in one `Forum`, shared by `shared_ptr` and
 * guarded by a lock that is not recursive. The handlers ask the site for the account before taking
 * that lock. Replies are ordinary comments whose "skill" is "konu:" plus the topic's id, and that
 * link drives the reply counts, the comment filter and `community_board`. Votes on topics and
 * comments go through one `toggle`, which also records when they were cast.
 */
#include "fakes/site/fake_site_topics.h"

#include "fakes/site/fake_site_clock.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

namespace quv::fakes {

namespace {

void answer_json(httplib::Response& response, const nlohmann::json& body, int status = 200)
{
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

// The account a change comes from; a request without a session the site
// knows is refused.
std::optional<nlohmann::json> author_of(
    const FakeSite& site, const httplib::Request& request, httplib::Response& response)
{
    auto user = site.user_of(request);
    if (!user)
        site.refuse(request, response);
    return user;
}

// A listing tells each reader which topics are their own.
nlohmann::json as_seen_by(nlohmann::json topic, const std::optional<nlohmann::json>& reader)
{
    topic["mine"] = reader && topic["author"].value("id", "") == reader->value("id", "");
    return topic;
}

// Gives the first row with this id, or null. The pointer leads into the array and is valid only
// until rows are added or erased, so it must not outlive the lock.
nlohmann::json* find(nlohmann::json& rows, const std::string& id)
{
    for (auto& row : rows)
        if (row["id"] == id)
            return &row;
    return nullptr;
}

// Casts the vote when it does not stand, withdraws it when it does; a
// standing vote keeps the time it was cast.
nlohmann::json toggle(nlohmann::json& row, std::map<std::string, std::int64_t>& vote_times)
{
    bool voted = !row["voted"].get<bool>();
    row["voted"] = voted;
    row["votes"] = row["votes"].get<int>() + (voted ? 1 : -1);
    if (voted)
        vote_times[row["id"].get<std::string>()] = site_clock::milliseconds();
    else
        vote_times.erase(row["id"].get<std::string>());
    return { { "voted", voted }, { "votes", row["votes"] } };
}

const std::string topic_prefix = "konu:";

// The string check comes first because a comment may have a null "skill", on which
// `get<std::string>` would throw.
bool is_topic_reply(const nlohmann::json& comment)
{
    return comment["skill"].is_string() && comment["skill"].get<std::string>().starts_with(topic_prefix);
}

// Takes the text after the first question mark as it was sent, without decoding:
// "/api/konular?q=a%20b" gives "q=a%20b", and a target without one gives an empty string.
std::string query_of(const httplib::Request& request)
{
    auto query = request.target.find('?');
    return query == std::string::npos ? "" : request.target.substr(query + 1);
}

} // namespace

FakeSiteTopics::FakeSiteTopics(FakeSite& site)
{
    auto& routes = site.server().routes();
    auto forum = m_forum;
    // Listings are public: a reader needs no session.
    routes.Get("/api/konular", [&site, forum](const httplib::Request& request, httplib::Response& response) {
        auto reader = site.user_of(request);
        std::lock_guard guard(forum->lock);
        // Logged before any branch, so `topic_queries()` also holds reads of unknown ids and
        // own-topic reads refused for lack of a session.
        forum->topic_queries.push_back(query_of(request));
        // An "id" wins over all the other parameters. An unknown one is answered with 200 and a
        // null topic, not with 404.
        if (request.has_param("id")) {
            const auto* topic = find(forum->topics, request.get_param_value("id"));
            return answer_json(response, { { "topic", topic ? as_seen_by(*topic, reader) : nlohmann::json() } });
        }
        auto items = nlohmann::json::array();
        // The account's own topics, on the discussions board and on every
        // community's, newest first.
        if (request.get_param_value("sahip") == "ben") {
            if (!reader)
                return site.refuse(request, response);
            // New topics are appended, so walking backwards gives newest first. The board listing
            // further down walks forwards and gives the stored order.
            for (auto topic = forum->topics.rbegin(); topic != forum->topics.rend(); ++topic)
                if (auto seen = as_seen_by(*topic, reader); seen["mine"] == true)
                    items.push_back(std::move(seen));
            return answer_json(response, { { "items", items }, { "more", false } });
        }
        // A missing parameter reads as empty. Without "topluluk" only topics that have no
        // community (or an empty one) match, and an empty "q" is found in every title. The title
        // match is case-sensitive.
        auto community = request.get_param_value("topluluk");
        auto q = request.get_param_value("q");
        for (const auto& topic : forum->topics)
            if (topic.value("community", "") == community
                && topic["title"].get<std::string>().find(q) != std::string::npos)
                items.push_back(as_seen_by(topic, reader));
        answer_json(response, { { "items", items }, { "more", false } });
    });
    routes.Post("/api/konular", [&site, forum](const httplib::Request& request, httplib::Response& response) {
        auto author = author_of(site, request, response);
        if (!author)
            return;
        std::lock_guard guard(forum->lock);
        auto body = nlohmann::json::parse(request.body, nullptr, false);
        if (!body.is_object())
            return answer_json(response, { { "error", "gecersiz" } }, 400);
        // One route serves both jobs: a body without "action" creates a topic, one with it changes
        // the topic named by its "id".
        if (!body.contains("action")) {
            // The site names topics by UUID, as replies address them ("konu:<id>").
            std::string id = fmt::format("00000000-0000-4000-a000-{:012x}", ++forum->issued);
            auto now = site_clock::text();
            // The author is taken from the session, not from the body. Members the body lacks are
            // stored as null, and "last" starts equal to "at" until a reply moves it.
            nlohmann::json topic = { { "id", id }, { "channel", body["channel"] }, { "title", body["title"] },
                { "body", body["body"] }, { "skill", body.value("skill", nlohmann::json()) },
                { "replies", 0 }, { "votes", 0 }, { "voted", false }, { "solved", nullptr },
                { "locked", false }, { "author", { { "id", (*author)["id"] }, { "name", (*author)["name"] } } },
                { "at", now }, { "last", now } };
            // A topic of a community's board.
            if (body.contains("topluluk"))
                topic["community"] = body["topluluk"];
            forum->topics.push_back(std::move(topic));
            return answer_json(response, { { "id", id } }, 201);
        }
        // A missing "id" is looked up as an empty string, so it normally ends in the 404 like an
        // unknown one.
        auto* topic = find(forum->topics, body.value("id", ""));
        if (!topic)
            return answer_json(response, { { "error", "bulunamadi" } }, 404);
        std::string action = body["action"];
        // Comes after the lookup, so a vote on an unknown topic is still a 404 while votes are
        // refused. Only topic votes are affected; the comment vote route does not consult the
        // refusal.
        if (action == "oy" && forum->vote_refusal != 0)
            return answer_json(response, { { "error", forum->vote_refusal_code } }, forum->vote_refusal);
        if (action == "oy")
            return answer_json(response, toggle(*topic, forum->vote_times));
        // Copied before the change because "sil" erases the element `topic` points to. The
        // moderation callback therefore gets the topic as it was: after "kilit" on an open topic,
        // the copy still has "locked" false.
        auto before = *topic;
        if (action == "cozuldu")
            (*topic)["solved"] = "cozuldu";
        else if (action == "sil")
            forum->topics.erase(std::find(forum->topics.begin(), forum->topics.end(), *topic));
        else if (action == "kilit")
            (*topic)["locked"] = !topic->value("locked", false);
        else if (action == "sabitle")
            (*topic)["pinned"] = !topic->value("pinned", false);
        else
            return answer_json(response, { { "error", "gecersiz" } }, 400);
        // "cozuldu" is not reported as moderation. An unknown action has already returned, so the
        // callback sees only "sil", "kilit" and "sabitle".
        if (action != "cozuldu" && forum->moderated)
            forum->moderated(before, action);
        // The site answers these changes with an empty body.
        response.status = 204;
    });
    routes.Get("/api/comments", [&site, forum](const httplib::Request& request, httplib::Response& response) {
        // Set only for "mine", and then it decides the filter alone, even if "skill" is given as
        // well. `written_by_owner` dereferences it, so it may be called only when it is set.
        std::optional<std::string> owner;
        if (request.has_param("mine")) {
            auto reader = author_of(site, request, response);
            if (!reader)
                return;
            owner = reader->value("id", "");
        }
        // Taken after the session check, so a refused request never waits for the forum.
        std::lock_guard guard(forum->lock);
        // A seeded comment may have no author on record: it is nobody's own.
        auto written_by_owner = [&](const nlohmann::json& comment) {
            auto author = forum->comment_authors.find(comment["id"].get<std::string>());
            return author != forum->comment_authors.end() && author->second.value("id", "") == *owner;
        };
        auto comments = nlohmann::json::array();
        for (const auto& comment : forum->comments)
            if (owner ? written_by_owner(comment)
                      : request.has_param("skill") ? comment["skill"] == request.get_param_value("skill")
                                                   // Unfiltered, the listing holds the comments on skills:
                                                   // a topic's replies are read through that topic.
                                                   : !is_topic_reply(comment))
                comments.push_back(comment);
        answer_json(response, { { "comments", comments } });
    });
    routes.Post("/api/comments", [&site, forum](const httplib::Request& request, httplib::Response& response) {
        auto author = author_of(site, request, response);
        if (!author)
            return;
        std::lock_guard guard(forum->lock);
        auto body = nlohmann::json::parse(request.body, nullptr, false);
        if (!body.is_object())
            return answer_json(response, { { "error", "gecersiz" } }, 400);
        // Topics and comments draw on the same counter: a first topic ends in "000000000001" and
        // the comment after it is "c2". The differing forms keep the generated ids apart in
        // `vote_times`, which holds both kinds.
        std::string id = fmt::format("c{}", ++forum->issued);
        auto now = site_clock::text();
        // As with topics, the name comes from the session, and members missing from the body
        // become null. "votes" and "voted" are set so that `toggle` can work on the comment later.
        nlohmann::json comment = { { "id", id }, { "skill", body["skill"] }, { "parent", body["parent"] },
            { "kind", body["kind"] }, { "text", body["text"] }, { "at", now }, { "name", (*author)["name"] },
            { "product", nullptr }, { "votes", 0 }, { "voted", false } };
        // A reply counts on its topic and is the topic's latest activity.
        if (is_topic_reply(comment))
            if (auto* topic = find(forum->topics, comment["skill"].get<std::string>().substr(topic_prefix.size()))) {
                (*topic)["replies"] = topic->value("replies", 0) + 1;
                (*topic)["last"] = now;
            }
        // Moved only now, because the topic lookup above still reads the comment. A reply to an
        // unknown topic is stored all the same; it just counts nowhere.
        forum->comments.push_back(std::move(comment));
        // The author is kept beside the comment, not in it, so the listing shows the name but not
        // the account's id or handle. "mine" and `community_board` look the author up here.
        forum->comment_authors[id] = { { "id", author->value("id", "") }, { "name", author->value("name", "") },
            { "handle", author->value("handle", nlohmann::json()) } };
        answer_json(response, { { "id", id } }, 201);
    });
    routes.Post(R"(/api/comments/([A-Za-z0-9_-]+)/vote)",
        [&site, forum](const httplib::Request& request, httplib::Response& response) {
            if (!author_of(site, request, response))
                return;
            std::lock_guard guard(forum->lock);
            // Logged after the session check and before the lookup: a vote on an unknown comment
            // is recorded, one without a session is not.
            forum->vote_content_types.push_back(request.get_header_value("Content-Type"));
            auto* comment = find(forum->comments, request.matches[1]);
            if (!comment)
                return answer_json(response, { { "error", "bulunamadi" } }, 404);
            answer_json(response, toggle(*comment, forum->vote_times));
        });
}

// Stores the topic as given, with no defaults filled in, so the test must supply the members that
// the calls it makes will read. Order of seeding is order of age for the listings.
void FakeSiteTopics::add_topic(nlohmann::json topic)
{
    std::lock_guard guard(m_forum->lock);
    m_forum->topics.push_back(std::move(topic));
}

void FakeSiteTopics::add_comment(nlohmann::json comment, nlohmann::json author)
{
    std::lock_guard guard(m_forum->lock);
    // The author is filed before the move below, which would leave no "id" to file it under. A
    // null author leaves no entry, so the comment is in nobody's "mine".
    if (!author.is_null())
        m_forum->comment_authors[comment["id"].get<std::string>()] = std::move(author);
    m_forum->comments.push_back(std::move(comment));
}

// A status of 0 means no refusal, so passing 0 lets topic votes through again.
void FakeSiteTopics::refuse_votes(int status, std::string code)
{
    std::lock_guard guard(m_forum->lock);
    m_forum->vote_refusal = status;
    m_forum->vote_refusal_code = std::move(code);
}

nlohmann::json FakeSiteTopics::community_board(const std::vector<std::string>& keys) const
{
    // A time that is not a string or cannot be read becomes 0 instead of failing the whole board.
    auto millis = [](const nlohmann::json& at) {
        return at.is_string() ? site_clock::milliseconds_of(at.get<std::string>()).value_or(0) : 0;
    };
    std::lock_guard guard(m_forum->lock);
    auto with_vote = [&](nlohmann::json record, const std::string& id) {
        if (auto vote = m_forum->vote_times.find(id); vote != m_forum->vote_times.end())
            record["voted_at"] = vote->second;
        return record;
    };
    // Topics go first because they collect the targets the replies are then matched against. A
    // reply whose topic was erased, or lies on another board, finds no target and is left out.
    auto topics = nlohmann::json::array();
    std::set<std::string> targets;
    for (const auto& topic : m_forum->topics) {
        if (std::find(keys.begin(), keys.end(), topic.value("community", "")) == keys.end())
            continue;
        std::string id = topic["id"];
        // Kept with the prefix so that a comment's "skill" can be compared as it stands: topic
        // "a1" gives "konu:a1".
        targets.insert(topic_prefix + id);
        topics.push_back(with_vote({ { "id", id }, { "title", topic["title"] }, { "solved", topic["solved"] },
                                       { "at", millis(topic["at"]) }, { "author", topic["author"] } },
            id));
    }
    auto replies = nlohmann::json::array();
    for (const auto& comment : m_forum->comments) {
        if (!is_topic_reply(comment) || !targets.contains(comment["skill"].get<std::string>()))
            continue;
        std::string id = comment["id"];
        auto author = m_forum->comment_authors.find(id);
        // Cutting the prefix turns "konu:a1" back into "a1". A reply with no author on file is
        // given one made of its own "name" alone, or an empty name.
        replies.push_back(with_vote({ { "topic", comment["skill"].get<std::string>().substr(topic_prefix.size()) },
                                        { "at", millis(comment["at"]) },
                                        { "author",
                                            author != m_forum->comment_authors.end()
                                                ? author->second
                                                : nlohmann::json { { "name", comment.value("name", "") } } } },
            id));
    }
    return { { "topics", topics }, { "replies", replies } };
}

std::vector<std::string> FakeSiteTopics::topic_queries() const
{
    std::lock_guard guard(m_forum->lock);
    return m_forum->topic_queries;
}

// Replaces the earlier callback; an empty function turns reporting off. As it runs with the lock
// held, it must not call this object's methods or send the fake forum a request and wait for it,
// or it would deadlock.
void FakeSiteTopics::on_moderation(std::function<void(const nlohmann::json&, const std::string&)> moderated)
{
    std::lock_guard guard(m_forum->lock);
    m_forum->moderated = std::move(moderated);
}

std::vector<std::string> FakeSiteTopics::vote_content_types() const
{
    std::lock_guard guard(m_forum->lock);
    return m_forum->vote_content_types;
}

} // namespace quv::fakes
