/*
 * Keeps a support desk in memory and serves it over HTTP, while the test plays the team through
 * the public methods. Both sides work on one `Desk`, shared by `shared_ptr` with the route
 * handlers and guarded by its lock. The lock is not recursive, so the static helpers `find` and
 * `open_ticket` take none and rely on the caller holding it. Tickets and messages are only ever
 * appended, which keeps the newest ticket last and message ids in sequence.
 */
#include "fakes/site/fake_site_support.h"

#include "fakes/site/fake_site_clock.h"

#include <algorithm>

#include <fmt/format.h>

namespace quv::fakes {

namespace {

// How many tickets a user may keep open at a time.
constexpr std::size_t open_at_most = 5;

void answer_json(httplib::Response& response, const nlohmann::json& body, int status = 200)
{
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

// Completes a thread entry with its id and the current time, overwriting either if `members` has
// it. Callers pass the thread's length plus one: in a thread of two messages the next gets id 3.
nlohmann::json message(std::size_t id, nlohmann::json members)
{
    members["id"] = id;
    members["at"] = site_clock::milliseconds();
    return members;
}

} // namespace

FakeSiteSupport::FakeSiteSupport(FakeSite& site)
{
    auto& routes = site.server().routes();
    auto desk = m_desk;
    routes.Get("/api/destek", [desk](const httplib::Request&, httplib::Response& response) {
        std::lock_guard guard(desk->lock);
        // The rows leave out the messages, and "at" carries the time of the last change rather
        // than the time of opening.
        nlohmann::json rows = nlohmann::json::array();
        for (const auto& ticket : desk->tickets)
            rows.push_back({ { "id", ticket["id"] }, { "no", ticket["no"] }, { "kind", ticket["kind"] },
                { "subject", ticket["subject"] }, { "status", ticket["status"] },
                { "unread", ticket["unread"] }, { "at", ticket["updated"] } });
        answer_json(response, { { "tickets", rows }, { "reports", desk->reports } });
    });
    routes.Post("/api/destek", [desk](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard guard(desk->lock);
        // Logged before parsing, so `bodies()` also shows requests that are then refused with 400
        // or 409.
        desk->bodies.push_back(request.body);
        auto body = nlohmann::json::parse(request.body, nullptr, false);
        if (!body.is_object())
            return answer_json(response, { { "error", "gecersiz" } }, 400);
        // Every status but "cozuldu" counts as open. With four open tickets a fifth is accepted;
        // with five the next gets 409 until one is resolved.
        auto open = std::count_if(desk->tickets.begin(), desk->tickets.end(),
            [](const nlohmann::json& ticket) { return ticket["status"] != "cozuldu"; });
        if (static_cast<std::size_t>(open) >= open_at_most)
            return answer_json(response, { { "error", "acik-sinir" } }, 409);
        answer_json(response, open_ticket(*desk, body), 201);
    });
    routes.Get(
        R"(/api/destek/([0-9a-f-]+))", [desk](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard guard(desk->lock);
            auto* ticket = find(*desk, request.matches[1]);
            if (!ticket)
                return answer_json(response, { { "error", "bulunamadi" } }, 404);
            (*ticket)["unread"] = false;
            // The head is a copy, so dropping "messages" and "unread" from it leaves the stored
            // ticket whole. The messages go out beside it under their own key.
            nlohmann::json head = *ticket;
            head.erase("messages");
            head.erase("unread");
            answer_json(response,
                { { "ticket", head }, { "messages", (*ticket)["messages"] }, { "topic", nullptr } });
        });
    routes.Post(
        R"(/api/destek/([0-9a-f-]+))", [desk](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard guard(desk->lock);
            // Logged before the lookup, so a body sent to an unknown ticket is recorded too.
            desk->bodies.push_back(request.body);
            auto* ticket = find(*desk, request.matches[1]);
            if (!ticket)
                return answer_json(response, { { "error", "bulunamadi" } }, 404);
            auto body = nlohmann::json::parse(request.body, nullptr, false);
            // A body that is not an object gives an empty action, which matches no branch and ends
            // in the 400 below, before "updated" is touched.
            std::string action = body.is_object() ? body.value("action", "") : "";
            auto& messages = (*ticket)["messages"];
            if (action == "kapat") {
                (*ticket)["status"] = "cozuldu";
                // Closing leaves an event entry in the thread, numbered in the same sequence as
                // the written messages.
                messages.push_back(message(messages.size() + 1, { { "event", "cozuldu" } }));
            } else if (action == "acik-yap") {
                (*ticket)["public"] = true;
            } else if (action == "yanit") {
                // Writing again reopens a resolved request.
                (*ticket)["status"] = "acik";
                messages.push_back(message(messages.size() + 1, { { "body", body["body"] } }));
            } else {
                return answer_json(response, { { "error", "gecersiz" } }, 400);
            }
            (*ticket)["updated"] = site_clock::milliseconds();
            // The site answers these changes with an empty body.
            response.status = 204;
        });
}

// Returns a pointer into the desk's array, or null for an unknown id. Use it only while the lock
// is held, since appending a ticket may move the elements.
nlohmann::json* FakeSiteSupport::find(Desk& desk, const std::string& id)
{
    for (auto& ticket : desk.tickets)
        if (ticket["id"] == id)
            return &ticket;
    return nullptr;
}

// Expects the caller to hold the desk's lock. The counter only grows and feeds both names: the
// tenth ticket has an id ending in "00000000000a", in hexadecimal, and the number "D-10", in
// decimal. The lower-case digits matter because the thread routes match only `[0-9a-f-]`.
nlohmann::json FakeSiteSupport::open_ticket(Desk& desk, const nlohmann::json& request)
{
    ++desk.issued;
    std::string id = fmt::format("00000000-0000-4000-8000-{:012x}", desk.issued);
    std::string no = fmt::format("D-{}", desk.issued);
    auto now = site_clock::milliseconds();
    // One `now` serves both times, so a fresh ticket has equal "at" and "updated". The explicit
    // `array` makes the single first message a list that later replies can be appended to.
    desk.tickets.push_back({ { "id", id }, { "no", no }, { "kind", request["kind"] },
        { "subject", request["subject"] }, { "status", "acik" }, { "public", request.value("public", false) },
        { "at", now }, { "updated", now }, { "unread", false },
        { "messages", nlohmann::json::array({ message(1, { { "body", request["body"] } }) }) } });
    return { { "id", id }, { "no", no } };
}

// Goes straight to `open_ticket`, so neither the limit on open tickets nor the log behind
// `bodies()` is involved.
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

// The newest ticket is the one opened last, whatever was written to since. The answer leaves the
// status alone, so a resolved ticket stays resolved.
std::string FakeSiteSupport::answer_newest(const std::string& body)
{
    std::lock_guard guard(m_desk->lock);
    if (m_desk->tickets.empty())
        return {};
    auto& ticket = m_desk->tickets.back();
    auto& messages = ticket["messages"];
    messages.push_back(message(messages.size() + 1, { { "body", body }, { "staff", true } }));
    ticket["updated"] = site_clock::milliseconds();
    ticket["unread"] = true;
    return ticket["id"].get<std::string>();
}

// Replaces the text in place, keeping the message's id and time and leaving the ticket's "updated"
// and "unread" as they were. An unknown ticket or message id changes nothing.
void FakeSiteSupport::hide(const std::string& ticket, std::int64_t message)
{
    std::lock_guard guard(m_desk->lock);
    if (auto* found = find(*m_desk, ticket))
        for (auto& written : (*found)["messages"])
            if (written["id"] == message)
                written["body"] = "[gizlendi]";
}

// Stamps the report with the current time, replacing any "at" it came with. The listing then hands
// it out unchanged.
void FakeSiteSupport::file_report(nlohmann::json report)
{
    std::lock_guard guard(m_desk->lock);
    report["at"] = site_clock::milliseconds();
    m_desk->reports.push_back(std::move(report));
}

} // namespace quv::fakes
