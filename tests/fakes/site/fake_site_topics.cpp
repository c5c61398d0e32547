#include "fakes/site/fake_site_topics.h"

#include <algorithm>

#include <fmt/format.h>

namespace quv::fakes {

namespace {

void answer_json(httplib::Response& response, const nlohmann::json& body, int status = 200)
{
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

bool signed_in(const httplib::Request& request, httplib::Response& response)
{
    if (request.get_header_value("Cookie").find("quv_session=") != std::string::npos)
        return true;
    answer_json(response, { { "error", "oturum" } }, 401);
    return false;
}

nlohmann::json* find(nlohmann::json& rows, const std::string& id)
{
    for (auto& row : rows)
        if (row["id"] == id)
            return &row;
    return nullptr;
}

// Casts the vote when it does not stand, withdraws it when it does.
nlohmann::json toggle(nlohmann::json& row)
{
    bool voted = !row["voted"].get<bool>();
    row["voted"] = voted;
    row["votes"] = row["votes"].get<int>() + (voted ? 1 : -1);
    return { { "voted", voted }, { "votes", row["votes"] } };
}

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
    routes.Get("/api/konular", [forum](const httplib::Request& request, httplib::Response& response) {
        if (!signed_in(request, response))
            return;
        std::lock_guard guard(forum->lock);
        forum->topic_queries.push_back(query_of(request));
        if (request.has_param("id")) {
            const auto* topic = find(forum->topics, request.get_param_value("id"));
            return answer_json(response, { { "topic", topic ? *topic : nlohmann::json() } });
        }
        if (!request.has_param("topluluk"))
            return answer_json(response, { { "items", forum->topics }, { "more", false } });
        auto community = request.get_param_value("topluluk");
        auto q = request.get_param_value("q");
        auto items = nlohmann::json::array();
        for (const auto& topic : forum->topics)
            if (topic.value("community", "") == community
                && topic["title"].get<std::string>().find(q) != std::string::npos)
                items.push_back(topic);
        answer_json(response, { { "items", items }, { "more", false } });
    });
    routes.Post("/api/konular", [forum](const httplib::Request& request, httplib::Response& response) {
        if (!signed_in(request, response))
            return;
        std::lock_guard guard(forum->lock);
        auto body = nlohmann::json::parse(request.body, nullptr, false);
        if (!body.is_object())
            return answer_json(response, { { "error", "gecersiz" } }, 400);
        if (!body.contains("action")) {
            std::string id = fmt::format("k{}", ++forum->issued);
            nlohmann::json topic = { { "id", id }, { "channel", body["channel"] }, { "title", body["title"] },
                { "body", body["body"] }, { "skill", body.value("skill", nlohmann::json()) },
                { "replies", 0 }, { "votes", 0 }, { "voted", false }, { "solved", nullptr },
                { "locked", false }, { "author", { { "id", "u1" }, { "name", "Ada" } } }, { "mine", true },
                { "at", "2026-12-13" }, { "last", "" } };
            // A topic of a community's board.
            if (body.contains("topluluk"))
                topic["community"] = body["topluluk"];
            forum->topics.push_back(std::move(topic));
            return answer_json(response, { { "id", id } }, 201);
        }
        auto* topic = find(forum->topics, body.value("id", ""));
        if (!topic)
            return answer_json(response, { { "error", "bulunamadi" } }, 404);
        std::string action = body["action"];
        if (action == "oy" && forum->vote_refusal != 0)
            return answer_json(response, { { "error", forum->vote_refusal_code } }, forum->vote_refusal);
        if (action == "oy")
            return answer_json(response, toggle(*topic));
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
        if (action != "cozuldu" && forum->moderated)
            forum->moderated(before, action);
        // The site answers these changes with an empty body.
        response.status = 204;
    });
    routes.Get("/api/comments", [forum](const httplib::Request& request, httplib::Response& response) {
        if (!signed_in(request, response))
            return;
        std::lock_guard guard(forum->lock);
        if (!request.has_param("skill"))
            return answer_json(response, { { "comments", forum->comments } });
        // The comments on one target, such as a community topic's replies.
        auto target = request.get_param_value("skill");
        auto comments = nlohmann::json::array();
        for (const auto& comment : forum->comments)
            if (comment["skill"] == target)
                comments.push_back(comment);
        answer_json(response, { { "comments", comments } });
    });
    routes.Post("/api/comments", [forum](const httplib::Request& request, httplib::Response& response) {
        if (!signed_in(request, response))
            return;
        std::lock_guard guard(forum->lock);
        auto body = nlohmann::json::parse(request.body, nullptr, false);
        if (!body.is_object())
            return answer_json(response, { { "error", "gecersiz" } }, 400);
        std::string id = fmt::format("c{}", ++forum->issued);
        forum->comments.push_back({ { "id", id }, { "skill", body["skill"] }, { "parent", body["parent"] },
            { "kind", body["kind"] }, { "text", body["text"] }, { "at", "2026-12-13" }, { "name", "Ada" },
            { "product", nullptr }, { "votes", 0 }, { "voted", false } });
        answer_json(response, { { "id", id } }, 201);
    });
    routes.Post(R"(/api/comments/([A-Za-z0-9_-]+)/vote)",
        [forum](const httplib::Request& request, httplib::Response& response) {
            if (!signed_in(request, response))
                return;
            std::lock_guard guard(forum->lock);
            forum->vote_content_types.push_back(request.get_header_value("Content-Type"));
            auto* comment = find(forum->comments, request.matches[1]);
            if (!comment)
                return answer_json(response, { { "error", "bulunamadi" } }, 404);
            answer_json(response, toggle(*comment));
        });
}

void FakeSiteTopics::refuse_votes(int status, std::string code)
{
    std::lock_guard guard(m_forum->lock);
    m_forum->vote_refusal = status;
    m_forum->vote_refusal_code = std::move(code);
}

std::vector<std::string> FakeSiteTopics::topic_queries() const
{
    std::lock_guard guard(m_forum->lock);
    return m_forum->topic_queries;
}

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
