/*
 * Serves the finder's two GET routes on the fake site from one `State` that the handlers and the
 * setters share. A handler picks or builds its reply under the state's lock, lets go of the lock
 * and only then sends, so a delayed reply never holds up a test that changes replies or reads what
 * was asked. A search is recorded before it is answered.
 */
#include "fakes/site/fake_site_find.h"

namespace quv::fakes {
namespace {

// Waits first and fills the response afterwards. When `pause` gives false the response is left as
// it was, with neither status nor body from `reply`.
void send(HttpsServer& server, httplib::Response& response, const FakeSiteFind::Reply& reply,
    const char* content_type)
{
    if (reply.delay.count() > 0 && !server.pause(reply.delay))
        return;
    response.status = reply.status;
    for (const auto& [name, value] : reply.headers)
        response.set_header(name, value);
    response.set_content(reply.body, content_type);
}

// An empty part in the middle is kept, one at the end is not: "a;;b" gives "a", "" and "b", while
// "a;" gives "a" and an empty text gives nothing.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The matched needs of the phrases asked, each with the suggestions added for
// it and then those its catalog holds; the site's reasons are its own, which
// the client replaces.
nlohmann::json search_answer(
    const nlohmann::json& suggestions, const FakeSiteFind::CatalogSearch& catalog_search, const std::string& needs)
{
    nlohmann::json matched = nlohmann::json::array();
    nlohmann::json items = nlohmann::json::array();
    for (const auto& need : split(needs, ';')) {
        // The last colon parts phrase from type, so a phrase may hold colons itself: "c:
        // parser:mcp" asks for "c: parser" of type "mcp". Without a colon `substr` takes the whole
        // text.
        auto colon = need.rfind(':');
        std::string q = need.substr(0, colon);
        std::string type = colon == std::string::npos ? "any" : need.substr(colon + 1);
        auto found = suggestions.find(q);
        // A copy, so the catalog's rows added below do not pile up in the stored suggestions.
        auto answered = found != suggestions.end() ? *found : nlohmann::json::array();
        if (catalog_search)
            for (auto& row : catalog_search(q, type))
                answered.push_back(std::move(row));
        std::size_t count = 0;
        for (auto suggestion : answered) {
            // The need is pushed to `matched` only after this loop, so the size now is the index
            // it will get: 0 for the first. A suggestion found for two needs is listed twice, once
            // with each index.
            suggestion["fits"] = { matched.size() };
            items.push_back(std::move(suggestion));
            ++count;
        }
        matched.push_back({ { "q", q }, { "type", type }, { "count", count }, { "partial", false },
            { "why", "the site's reason" } });
    }
    return { { "needs", matched }, { "items", items } };
}

} // namespace

std::string FakeSiteFind::valid_skill()
{
    return "---\nname: quv-find\ndescription: Names what a project needs for QUV find.\n---\n\n"
           "# QUV find\n\nReply with JSON only: {\"quv_find\":1,\"agent\":\"<name>\",\"needs\":[]}\n";
}

// The handlers share ownership of the state but hold the server by reference, so the state may
// outlive this object while the site has to outlive its routes.
FakeSiteFind::FakeSiteFind(FakeSite& site)
{
    m_state->prompt = { 200, R"({"prompt":"Name the needs of this project as quv_find JSON."})", {}, {} };
    m_state->skill = { 200, valid_skill(), {}, {} };
    auto state = m_state;
    HttpsServer& server = site.server();
    server.routes().Get(
        "/api/find", [state, &server](const httplib::Request& request, httplib::Response& response) {
            std::unique_lock guard(state->lock);
            if (!request.has_param("needs")) {
                auto reply = state->prompt;
                guard.unlock();
                return send(server, response, reply, "application/json");
            }
            // Both lists grow together, so the same index in each means the same search; a search
            // without an agent adds an empty text.
            state->searches.push_back(request.get_param_value("needs"));
            state->agents.push_back(request.get_param_value("agent"));
            // The default is worked out even when a fixed reply is set, so the catalog search runs
            // for each search. It runs under the lock and must not call this object's methods,
            // which would wait for that same lock.
            auto reply = state->search.value_or(Reply {
                200, search_answer(state->suggestions, state->catalog_search, request.get_param_value("needs")).dump(), {}, {} });
            guard.unlock();
            send(server, response, reply, "application/json");
        });
    server.routes().Get(
        "/find/SKILL.md", [state, &server](const httplib::Request&, httplib::Response& response) {
            std::unique_lock guard(state->lock);
            auto reply = state->skill;
            guard.unlock();
            send(server, response, reply, "text/markdown");
        });
}

// Replaces what the phrase had. The key is the phrase without its type, and the value should be an
// array, as catalog rows are appended to a copy of it.
void FakeSiteFind::add_suggestions(const std::string& phrase, nlohmann::json suggestions)
{
    std::lock_guard guard(m_state->lock);
    m_state->suggestions[phrase] = std::move(suggestions);
}

void FakeSiteFind::set_catalog_search(CatalogSearch search)
{
    std::lock_guard guard(m_state->lock);
    m_state->catalog_search = std::move(search);
}

void FakeSiteFind::set_search_reply(Reply reply)
{
    std::lock_guard guard(m_state->lock);
    m_state->search = std::move(reply);
}

void FakeSiteFind::set_prompt_reply(Reply reply)
{
    std::lock_guard guard(m_state->lock);
    m_state->prompt = std::move(reply);
}

void FakeSiteFind::set_skill_reply(Reply reply)
{
    std::lock_guard guard(m_state->lock);
    m_state->skill = std::move(reply);
}

std::vector<std::string> FakeSiteFind::searches() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->searches;
}

std::vector<std::string> FakeSiteFind::agents() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->agents;
}

} // namespace quv::fakes
