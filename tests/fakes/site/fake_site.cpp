/*
 * Plays the site's account side over HTTPS: cookie sessions, the signed-in user's data, reports,
 * and the shelf and media changes that features plug in. Requests are tied to a user through
 * session_of() and the session map, and those without a known session are refused, except on
 * /api/me and the catalog routes. Tests and features feed the site through setters that share one
 * lock with the routes. Plugged-in functions are copied under that lock and called after it is
 * released, because they may lock state of their own or call back into the site.
 */
#include "fakes/site/fake_site.h"

namespace quv::fakes {

namespace {

// 30 days of 86400 seconds.
constexpr long thirty_days = 2'592'000;

// The handler under the last key the request holds, else the one under "";
// none when neither is there.
template<typename Handler, typename Holds>
Handler chosen(const std::map<std::string, Handler>& handlers, Holds holds)
{
    // Keys are visited in sorted order and a later match replaces an earlier one: with handlers
    // under "", "a" and "b", a request holding both "a" and "b" gets the one under "b", and a
    // request holding neither gets the one under "".
    auto choice = handlers.find("");
    for (auto at = handlers.begin(); at != handlers.end(); ++at)
        if (!at->first.empty() && holds(at->first))
            choice = at;
    return choice == handlers.end() ? Handler() : choice->second;
}

} // namespace

// A max age of 0 makes the browser drop the cookie at once, which is how the site signs a client
// out.
std::string site_session_cookie(const std::string& token, long max_age_seconds)
{
    return "quv_session=" + token + "; Max-Age=" + std::to_string(max_age_seconds)
        + "; Path=/; Secure; HttpOnly; SameSite=Lax";
}

// Compares only the first bytes of the body with those expected for the declared type. A type
// outside the table, or a body shorter than its prefix, does not match.
bool picture_matches_type(const httplib::Request& request)
{
    static const std::map<std::string, std::string> magic
        = { { "image/png", "\x89PNG\r\n\x1A\n" }, { "image/jpeg", "\xFF\xD8\xFF" }, { "image/webp", "RIFF" } };
    auto expected = magic.find(request.get_header_value("Content-Type"));
    return expected != magic.end() && request.body.starts_with(expected->second);
}

FakeSite::FakeSite(const std::filesystem::path& folder, std::shared_ptr<const TlsIdentity> identity)
    : m_server(folder, std::move(identity))
{
    m_server.routes().Get("/api/me", [this](const httplib::Request& request, httplib::Response& response) {
        auto token = session_of(request);
        // The answer for a visitor without a session; such a request still gets 200, not 401.
        nlohmann::json body = { { "user", nullptr }, { "wallet", 0 } };
        std::optional<nlohmann::json> user;
        AccountMembers members;
        OfficialCard official;
        {
            std::lock_guard guard(m_lock);
            official = m_official;
            // The lookup is done here instead of through user_of(), which would take the same
            // non-recursive lock again and lose the iterator the rotation needs.
            auto account = token ? m_sessions.find(*token) : m_sessions.end();
            if (account == m_sessions.end()) {
                // A cookie the site does not know is cleared.
                if (token)
                    response.set_header("Set-Cookie", site_session_cookie("", 0));
            } else {
                // Snapshot members replace the defaults above: a snapshot with a wallet of 5 turns
                // the 0 into 5. Only a signed-in request sees them.
                body.update(m_snapshot);
                user = account->second;
                members = m_account_members;
                std::string renewed = account->first;
                // A pending rotation is used up by this request: the user moves to the new token,
                // the old one stops working, and the cookie below carries the new one. Adding to a
                // std::map leaves `account` valid, so it can still be read and erased afterwards.
                if (auto rotation = m_rotations.find(renewed); rotation != m_rotations.end()) {
                    renewed = rotation->second;
                    m_sessions[renewed] = account->second;
                    m_sessions.erase(account);
                    m_rotations.erase(rotation);
                }
                // Each signed-in answer renews the cookie for the full thirty days, rotated or
                // not.
                response.set_header("Set-Cookie", site_session_cookie(renewed, thirty_days));
            }
        }
        // Asked outside the site's lock: the community's and the account's
        // keepers take their own.
        if (official)
            body["official"] = official();
        if (user) {
            if (members)
                body.update(members(*user));
            // Set last, so neither the snapshot nor the described members can replace the user.
            body["user"] = *user;
        }
        response.set_content(body.dump(), "application/json");
    });
    // One route for every report, whatever it reports.
    m_server.routes().Post("/api/reports", [this](const httplib::Request& request, httplib::Response& response) {
        // user_of() takes and releases the lock itself, so it has to run before the guard below.
        if (!user_of(request))
            return refuse(request, response);
        std::lock_guard guard(m_lock);
        // Parsing without exceptions turns a malformed body into a discarded value, which is
        // stored and answered like any other report.
        m_reports.push_back(nlohmann::json::parse(request.body, nullptr, false));
        response.set_content(R"({"ok":true})", "application/json");
    });
    m_server.routes().Delete("/api/media", [this](const httplib::Request& request, httplib::Response& response) {
        auto user = user_of(request);
        if (!user)
            return refuse(request, response);
        MediaRemoval removal;
        {
            std::lock_guard guard(m_lock);
            // The handler is chosen by which parameter the request carries, not by that
            // parameter's value.
            removal = chosen(m_media_removals, [&](const std::string& key) { return request.has_param(key); });
        }
        // Neither a matching handler nor a fallback is registered.
        if (!removal) {
            response.status = 404;
            return response.set_content(R"({"error":"bulunamadi"})", "application/json");
        }
        removal(*user, request, response);
    });
    m_server.routes().Post("/api/shelf", [this](const httplib::Request& request, httplib::Response& response) {
        auto user = user_of(request);
        if (!user)
            return refuse(request, response);
        auto body = nlohmann::json::parse(request.body, nullptr, false);
        // Malformed JSON is not an object either, so it ends here with 400. The session was
        // checked first, so a signed-out caller gets 401 whatever it sent.
        if (!body.is_object()) {
            response.status = 400;
            return response.set_content(R"({"error":"gecersiz"})", "application/json");
        }
        ShelfChange change;
        {
            std::lock_guard guard(m_lock);
            // Chosen by which member the body holds; the handler then gets the whole body and
            // writes the answer itself.
            change = chosen(m_shelf_changes, [&](const std::string& key) { return body.contains(key); });
        }
        if (!change) {
            response.status = 404;
            return response.set_content(R"({"error":"bulunamadi"})", "application/json");
        }
        change(*user, body, response);
    });
}

// Registering the same member again replaces its handler; an empty name makes it the fallback for
// bodies that match no other.
void FakeSite::on_shelf_change(std::string member, ShelfChange change)
{
    std::lock_guard guard(m_lock);
    m_shelf_changes[std::move(member)] = std::move(change);
}

// `owner` is the request parameter that selects this handler, with the same replacing and fallback
// as for the shelf.
void FakeSite::on_media_removal(std::string owner, MediaRemoval removal)
{
    std::lock_guard guard(m_lock);
    m_media_removals[std::move(owner)] = std::move(removal);
}

void FakeSite::tell_about_users(std::string name, UserFact fact)
{
    std::lock_guard guard(m_lock);
    m_user_facts[std::move(name)] = std::move(fact);
}

// Answers null for a name nobody has registered.
nlohmann::json FakeSite::user_fact(const std::string& name, const std::string& user) const
{
    UserFact fact;
    {
        std::lock_guard guard(m_lock);
        auto at = m_user_facts.find(name);
        if (at == m_user_facts.end())
            return nullptr;
        fact = at->second;
    }
    // Asked outside the site's lock: the feature takes its own.
    return fact(user);
}

// Answers 401, and clears the cookie only if the request sent one.
void FakeSite::refuse(const httplib::Request& request, httplib::Response& response) const
{
    if (session_of(request))
        response.set_header("Set-Cookie", site_session_cookie("", 0));
    response.status = 401;
    response.set_content(R"({"error":"oturum"})", "application/json");
}

std::vector<nlohmann::json> FakeSite::reports() const
{
    std::lock_guard guard(m_lock);
    return m_reports;
}

void FakeSite::start()
{
    m_server.start();
}

// An existing token is given the new user.
void FakeSite::add_session(const std::string& token, nlohmann::json user)
{
    std::lock_guard guard(m_lock);
    m_sessions[token] = std::move(user);
}

// The next request with this token counts as signed out and has its cookie cleared.
void FakeSite::end_session(const std::string& token)
{
    std::lock_guard guard(m_lock);
    m_sessions.erase(token);
}

// Takes effect when a live session under `token` next asks /api/me; other routes keep accepting
// the old token until then.
void FakeSite::rotate_on_next_me(const std::string& token, const std::string& next)
{
    std::lock_guard guard(m_lock);
    m_rotations[token] = next;
}

void FakeSite::describe_skills(std::function<nlohmann::json(const std::string& slug)> rows)
{
    std::lock_guard guard(m_lock);
    m_skill_rows = std::move(rows);
}

nlohmann::json FakeSite::skill_row(const std::string& slug) const
{
    std::function<nlohmann::json(const std::string&)> rows;
    {
        std::lock_guard guard(m_lock);
        rows = m_skill_rows;
    }
    // Without a described source the row is null.
    return rows ? rows(slug) : nlohmann::json();
}

// Adds a route of its own and takes no lock. `listing` runs on the server's threads, so it has to
// guard whatever state it shares with the test.
void FakeSite::serve_catalog(std::function<nlohmann::json(const httplib::Request&)> listing)
{
    m_server.routes().Get("/api/catalog",
        [listing = std::move(listing)](const httplib::Request& request, httplib::Response& response) {
            response.set_content(listing(request).dump(), "application/json");
        });
}

void FakeSite::serve_counts(nlohmann::json counts, std::chrono::milliseconds delay)
{
    m_server.routes().Get("/api/catalog/alanlar",
        [this, counts = std::move(counts), delay](const httplib::Request&, httplib::Response& response) {
            // A zero delay answers at once. When pause() returns false the handler leaves without
            // setting any content.
            if (delay.count() > 0 && !m_server.pause(delay))
                return;
            response.set_content(counts.dump(), "application/json");
        });
}

void FakeSite::set_account_snapshot(nlohmann::json members)
{
    std::lock_guard guard(m_lock);
    m_snapshot = std::move(members);
}

void FakeSite::describe_accounts(AccountMembers members)
{
    std::lock_guard guard(m_lock);
    m_account_members = std::move(members);
}

void FakeSite::set_official(OfficialCard card)
{
    std::lock_guard guard(m_lock);
    m_official = std::move(card);
}

// Takes the lock, so it must not be called with the lock held. The user is returned as a copy that
// stays valid if the session ends meanwhile.
std::optional<nlohmann::json> FakeSite::user_of(const httplib::Request& request) const
{
    auto token = session_of(request);
    std::lock_guard guard(m_lock);
    auto account = token ? m_sessions.find(*token) : m_sessions.end();
    if (account == m_sessions.end())
        return std::nullopt;
    return account->second;
}

std::optional<std::string> FakeSite::session_of(const httplib::Request& request) const
{
    constexpr std::string_view prefix = "quv_session=";
    auto cookie = request.get_header_value("Cookie");
    auto at = cookie.find(prefix);
    if (at == std::string::npos)
        return std::nullopt;
    // In "a=1; quv_session=abc; b=2" the name is found at 5, so the value starts at 17 and ends
    // before the semicolon at 20, which gives "abc". Without a semicolon the count becomes huge
    // and substr() stops at the end of the header.
    auto start = at + prefix.size();
    return cookie.substr(start, cookie.find(';', start) - start);
}

} // namespace quv::fakes
