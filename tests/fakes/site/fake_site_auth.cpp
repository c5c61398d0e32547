/*
 * Answers a site's account calls on the routes of a `FakeSite`. Login and signup check or extend a
 * table of accounts keyed by e-mail, and both end in one shared step that issues a token,
 * registers it as a session with the site and sends it as the cookie. Logout undoes that, and a
 * web sign-in reaches the same state through two redirects and a token the test chose. The table
 * and its counters sit behind one lock, held by shared pointer, so accounts added through the
 * object are seen by the handlers at their next request.
 */
#include "fakes/site/fake_site_auth.h"

#include <fmt/format.h>

#include "fakes/site/fake_site_clock.h"

namespace quv::fakes {

namespace {

// In seconds, as Max-Age counts: 30 * 24 * 60 * 60 = 2'592'000.
constexpr long thirty_days = 2'592'000;

void answer_json(httplib::Response& response, const nlohmann::json& body, int status = 200)
{
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

} // namespace

FakeSiteAuth::FakeSiteAuth(FakeSite& site, std::string provider_url)
{
    auto& routes = site.server().routes();
    // The handlers copy this shared pointer and not `this`, so they keep working when the
    // FakeSiteAuth is destroyed before the site.
    auto accounts = m_accounts;
    auto sign_in = [&site, accounts](httplib::Response& response, const nlohmann::json& user) {
        std::string token;
        {
            std::lock_guard guard(accounts->lock);
            // Pads the counter to 64 hex digits, so the tokens differ and the tenth ends in "a"
            // after 63 zeros. Logout cuts exactly 64 characters from the cookie and relies on this
            // width.
            token = fmt::format("{:064x}", ++accounts->issued);
        }
        site.add_session(token, user);
        response.set_header("Set-Cookie", site_session_cookie(token, thirty_days));
        answer_json(response, { { "ok", true } });
    };
    routes.Post(
        "/api/auth/login", [accounts, sign_in](const httplib::Request& request, httplib::Response& response) {
            auto body = nlohmann::json::parse(request.body, nullptr, false);
            // A unique_lock, because it has to be released by hand: `sign_in` takes the same
            // mutex, which is not recursive, and would block forever. The user is copied out
            // before the unlock.
            std::unique_lock guard(accounts->lock);
            auto account = accounts->by_email.find(body.value("email", ""));
            if (account == accounts->by_email.end() || account->second.first != body.value("password", ""))
                return answer_json(response, { { "error", "hatali" } }, 401);
            auto user = account->second.second;
            guard.unlock();
            sign_in(response, user);
        });
    routes.Post("/api/auth/signup",
        [accounts, sign_in](const httplib::Request& request, httplib::Response& response) {
            auto body = nlohmann::json::parse(request.body, nullptr, false);
            std::string email = body.value("email", "");
            nlohmann::json user = { { "name", body.value("name", "") }, { "email", email },
                { "joined", site_clock::seconds() }, { "emailVerified", false },
                { "locale", body.value("locale", "en") } };
            {
                // The lookup and the insertion share one lock, so two signups with the same e-mail
                // cannot both pass. The block ends before `sign_in`, which locks again.
                std::lock_guard guard(accounts->lock);
                if (accounts->by_email.contains(email))
                    return answer_json(response, { { "error", "kayitli" } }, 409);
                // Every account its own id, as the site gives them: nothing of
                // another account (its shelf, its wallet) is found under it.
                user["id"] = fmt::format("u-member-{}", ++accounts->registered);
                accounts->by_email.emplace(email, std::pair { body.value("password", ""), user });
            }
            sign_in(response, user);
        });
    routes.Post("/api/auth/logout", [&site](const httplib::Request& request, httplib::Response& response) {
        auto cookie = request.get_header_value("Cookie");
        // "quv_session=" is 12 characters long, so the token starts at `at + 12`. Without the
        // cookie no session is ended, and the answer is the same.
        if (auto at = cookie.find("quv_session="); at != std::string::npos)
            site.end_session(cookie.substr(at + 12, 64));
        // Max-Age 0 makes the client drop the cookie at once.
        response.set_header("Set-Cookie", site_session_cookie("", 0));
        answer_json(response, { { "ok", true } });
    });
    // The endpoints whose answers the application throws away; the site
    // answers them with an empty body, as a real one may.
    for (const char* path : { "/api/auth/verify", "/api/auth/send-verification", "/api/auth/forgot",
             "/api/auth/reset", "/api/account" })
        routes.Post(
            path, [](const httplib::Request&, httplib::Response& response) { response.status = 204; });
    routes.Delete("/api/whop/account",
        [](const httplib::Request&, httplib::Response& response) { response.status = 204; });
    routes.Get("/api/gelistirici", [](const httplib::Request&, httplib::Response& response) {
        answer_json(response, { { "status", "basvuru" } });
    });
    routes.Post("/api/gelistirici", [](const httplib::Request& request, httplib::Response& response) {
        answer_json(response, nlohmann::json::parse(request.body, nullptr, false));
    });
    routes.Get("/api/kazanc", [](const httplib::Request&, httplib::Response& response) {
        answer_json(response, { { "credits", 0 } });
    });

    // The web sign-in: entry, callback and the panel that ends it.
    routes.Get(R"(/auth/(github|google))",
        [provider_url](const httplib::Request& request, httplib::Response& response) {
            // The provider's name is the first capture: "/auth/github" redirects to
            // "<provider_url>/login/oauth/authorize?provider=github".
            response.set_redirect(
                fmt::format("{}/login/oauth/authorize?provider={}", provider_url, request.matches[1].str()));
        });
    routes.Get(R"(/auth/(github|google)/callback)",
        [&site, accounts](const httplib::Request&, httplib::Response& response) {
            // Token and user are read at the time of the callback, so the test may set them after
            // the server has started.
            std::lock_guard guard(accounts->lock);
            site.add_session(accounts->web_token, accounts->web_user);
            response.set_header("Set-Cookie", site_session_cookie(accounts->web_token, thirty_days));
            response.set_redirect("/panel.html?desktop=giris");
        });
    routes.Get("/panel.html", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<!doctype html><title>Panel</title>", "text/html");
    });
}

void FakeSiteAuth::add_account(const std::string& email, const std::string& password, nlohmann::json user)
{
    std::lock_guard guard(m_accounts->lock);
    // Replaces an earlier account with the same e-mail, where signup would answer 409. The user is
    // kept as given, so an id must come with it.
    m_accounts->by_email[email] = { password, std::move(user) };
}

void FakeSiteAuth::set_web_sign_in(const std::string& token, nlohmann::json user)
{
    std::lock_guard guard(m_accounts->lock);
    m_accounts->web_token = token;
    m_accounts->web_user = std::move(user);
}

} // namespace quv::fakes
