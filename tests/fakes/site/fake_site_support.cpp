#include "fakes/site/fake_site_support.h"

#include "fakes/site/fake_site_clock.h"

#include <fmt/format.h>

namespace quv::fakes {

namespace {

void answer_json(httplib::Response& response, const nlohmann::json& body, int status = 200)
{
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

} // namespace

FakeSiteSupport::FakeSiteSupport(FakeSite& site)
{
    auto& routes = site.server().routes();
    auto desk = m_desk;
    routes.Get("/api/destek", [desk](const httplib::Request&, httplib::Response& response) {
        std::lock_guard guard(desk->lock);
        nlohmann::json rows = nlohmann::json::array();
        for (const auto& ticket : desk->tickets)
            rows.push_back({ { "id", ticket["id"] }, { "no", ticket["no"] }, { "kind", ticket["kind"] },
                { "subject", ticket["subject"] }, { "status", ticket["status"] }, { "unread", false },
                { "at", ticket["updated"] } });
        answer_json(response, { { "tickets", rows }, { "reports", nlohmann::json::array() } });
    });
    routes.Post("/api/destek", [desk](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard guard(desk->lock);
        desk->bodies.push_back(request.body);
        auto body = nlohmann::json::parse(request.body, nullptr, false);
        if (!body.is_object())
            return answer_json(response, { { "error", "gecersiz" } }, 400);
        answer_json(response, open_ticket(*desk, body), 201);
    });
    auto find = [desk](const std::string& id) -> nlohmann::json* {
        for (auto& ticket : desk->tickets)
            if (ticket["id"] == id)
                return &ticket;
        return nullptr;
    };
    routes.Get(R"(/api/destek/([0-9a-f-]+))", [desk, find](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard guard(desk->lock);
        auto* ticket = find(request.matches[1]);
        if (!ticket)
            return answer_json(response, { { "error", "bulunamadi" } }, 404);
        nlohmann::json head = *ticket;
        head.erase("messages");
        answer_json(response, { { "ticket", head }, { "messages", (*ticket)["messages"] }, { "topic", nullptr } });
    });
    routes.Post(R"(/api/destek/([0-9a-f-]+))", [desk, find](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard guard(desk->lock);
        desk->bodies.push_back(request.body);
        auto* ticket = find(request.matches[1]);
        if (!ticket)
            return answer_json(response, { { "error", "bulunamadi" } }, 404);
        auto body = nlohmann::json::parse(request.body, nullptr, false);
        std::string action = body.is_object() ? body.value("action", "") : "";
        auto& messages = (*ticket)["messages"];
        auto now = site_clock::seconds();
        if (action == "kapat") {
            (*ticket)["status"] = "cozuldu";
            messages.push_back({ { "id", messages.size() + 1 }, { "event", "cozuldu" }, { "at", now } });
        } else if (action == "acik-yap") {
            (*ticket)["public"] = true;
        } else if (action == "yanit") {
            messages.push_back({ { "id", messages.size() + 1 }, { "body", body["body"] }, { "at", now } });
        } else {
            return answer_json(response, { { "error", "gecersiz" } }, 400);
        }
        (*ticket)["updated"] = now;
        // The site answers these changes with an empty body.
        response.status = 204;
    });
}

nlohmann::json FakeSiteSupport::open_ticket(Desk& desk, const nlohmann::json& request)
{
    ++desk.issued;
    std::string id = fmt::format("00000000-0000-4000-8000-{:012x}", desk.issued);
    std::string no = fmt::format("D-{}", desk.issued);
    auto now = site_clock::seconds();
    desk.tickets.push_back({ { "id", id }, { "no", no }, { "kind", request["kind"] },
        { "subject", request["subject"] }, { "status", "acik" }, { "public", request.value("public", false) },
        { "at", now }, { "updated", now },
        { "messages", nlohmann::json::array({ { { "id", 1 }, { "body", request["body"] }, { "at", now } } }) } });
    return { { "id", id }, { "no", no } };
}

nlohmann::json FakeSiteSupport::open(const nlohmann::json& request)
{
    std::lock_guard guard(m_desk->lock);
    return open_ticket(*m_desk, request);
}

std::vector<std::string> FakeSiteSupport::bodies() const
{
    std::lock_guard guard(m_desk->lock);
    return m_desk->bodies;
}

std::string FakeSiteSupport::answer_newest(const std::string& body)
{
    std::lock_guard guard(m_desk->lock);
    if (m_desk->tickets.empty())
        return {};
    auto& ticket = m_desk->tickets.back();
    auto& messages = ticket["messages"];
    auto now = site_clock::seconds();
    messages.push_back({ { "id", messages.size() + 1 }, { "body", body }, { "staff", true }, { "at", now } });
    ticket["updated"] = now;
    return ticket["id"].get<std::string>();
}

} // namespace quv::fakes
