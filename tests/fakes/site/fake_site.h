#pragma once

// The service's site as a loopback HTTPS peer (cpp-httplib) for end-to-end
// tests of the site client over the real transport. It keeps accounts by
// session token and answers api/me; its "quv_session" cookie is set,
// renewed and cleared the way the site does it. Later features add their
// endpoints through `server()` before `start()`.

#include "fakes/http/https_server.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quv::fakes {

class FakeSite {
public:
    // The CA file goes into `folder`, which must exist.
    explicit FakeSite(const std::filesystem::path& folder,
        std::shared_ptr<const TlsIdentity> identity = TlsIdentity::make_shared());

    void start();

    std::string base_url() const { return m_server.base_url(); }
    const std::filesystem::path& ca_file() const { return m_server.ca_file(); }
    HttpsServer& server() { return m_server; }

    // A session the site knows, with the user api/me reports for it.
    void add_session(const std::string& token, nlohmann::json user);
    // Forgets a session: its next request is answered as signed out and its
    // cookie cleared.
    void end_session(const std::string& token);
    // The next api/me of `token` moves the account to `next` and sets it as
    // the new cookie.
    void rotate_on_next_me(const std::string& token, const std::string& next);
    // Members that api/me adds beside the user of a signed-in account (plans,
    // providers, credits, lists, …); none by default.
    void set_account_snapshot(nlohmann::json members);
    // What api/me tells one account of its own (its plan, credits, lists),
    // over the members above: asked with the account's user at every answer,
    // so that no account's figures show under another.
    using AccountMembers = std::function<nlohmann::json(const nlohmann::json& user)>;
    void describe_accounts(AccountMembers members);
    // The official community card api/me hands out, signed in or not, made
    // at every answer so that it tells the community as it is then (its
    // member count); none (no "official" key) by default.
    using OfficialCard = std::function<nlohmann::json()>;
    void set_official(OfficialCard card);

    // The user of the session a request carries; none when it carries no
    // session the site knows.
    std::optional<nlohmann::json> user_of(const httplib::Request& request) const;

    // The catalog row the site keeps for a skill's slug ({slug, type, title,
    // description, …}), which its shelf and showcase answers carry; null for
    // a slug it does not know. Without `rows` every slug is unknown.
    void describe_skills(std::function<nlohmann::json(const std::string& slug)> rows);
    nlohmann::json skill_row(const std::string& slug) const;

    // The public catalog: api/catalog answers what `listing` makes of the
    // request (its JSON as the body), api/catalog/alanlar answers `counts`
    // after `delay`. Call before `start()`; answers that are not JSON pages
    // go through `server()` instead.
    void serve_catalog(std::function<nlohmann::json(const httplib::Request&)> listing);
    void serve_counts(nlohmann::json counts, std::chrono::milliseconds delay = std::chrono::milliseconds(0));

    // Every report api/reports took from a signed-in user, people and
    // community content alike, in order.
    std::vector<nlohmann::json> reports() const;

    // Answers a call that needs an account from someone signed out: 401, and
    // the cookie cleared when one came.
    void refuse(const httplib::Request& request, httplib::Response& response) const;

    // The token of the request's "quv_session" cookie, known to the site or not.
    std::optional<std::string> session_of(const httplib::Request& request) const;

    // DELETE api/media removes a picture: one route for every owner of
    // pictures. A request that carries the query key `owner` goes to
    // `removal`; an empty key takes the requests that carry none of the
    // others (the caller's own pictures). Signed-out calls are refused first.
    using MediaRemoval
        = std::function<void(const nlohmann::json& user, const httplib::Request&, httplib::Response&)>;
    void on_media_removal(std::string owner, MediaRemoval removal);

    // POST api/shelf serves two features: the profile's showcase pins
    // ({on, skill}) and the shelf ({skill}, {remove, skill}). A body holding
    // the member `member` goes to `change`; an empty member takes the bodies
    // that hold none of the others. Signed-out calls are refused first.
    using ShelfChange = std::function<void(
        const nlohmann::json& user, const nlohmann::json& body, httplib::Response&)>;
    void on_shelf_change(std::string member, ShelfChange change);

    // What one feature keeps about a user that another feature's answer
    // shows: the unread counters of api/notifications ("dm", "topluluk")
    // come from the conversations and the chats, a profile's "communities"
    // from the memberships. `fact` is asked with the user's id at the time
    // of the answer, so the numbers agree with the screens they lead to.
    using UserFact = std::function<nlohmann::json(const std::string& user)>;
    void tell_about_users(std::string name, UserFact fact);
    // The fact `name` about `user`; null when no feature gives it.
    nlohmann::json user_fact(const std::string& name, const std::string& user) const;

private:
    HttpsServer m_server;
    mutable std::mutex m_lock;
    std::map<std::string, nlohmann::json> m_sessions;
    std::map<std::string, std::string> m_rotations;
    nlohmann::json m_snapshot = nlohmann::json::object();
    AccountMembers m_account_members;
    std::vector<nlohmann::json> m_reports;
    OfficialCard m_official;
    std::map<std::string, MediaRemoval> m_media_removals;
    std::map<std::string, ShelfChange> m_shelf_changes;
    std::map<std::string, UserFact> m_user_facts;
    std::function<nlohmann::json(const std::string&)> m_skill_rows;
};

// Whether an uploaded picture's bytes begin as the picture its content type
// names (PNG, JPEG or WebP).
bool picture_matches_type(const httplib::Request& request);

// "quv_session=<token>; Max-Age=<seconds>; Path=/; Secure; HttpOnly; SameSite=Lax".
std::string site_session_cookie(const std::string& token, long max_age_seconds);

} // namespace quv::fakes
