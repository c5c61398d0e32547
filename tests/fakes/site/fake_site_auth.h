#pragma once

// The site's account endpoints on a `FakeSite`: sign-in, registration (a
// new account with an id of its own, its e-mail not yet verified),
// sign-out, the mailed-link endpoints, account settings and the developer
// programme, plus the pages of a web sign-in (the site's
// provider entry, its callback that sets the session cookie, and the panel
// that ends the flow). Install before `start()`.

#include "fakes/site/fake_site.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace quv::fakes {

class FakeSiteAuth {
public:
    // `provider_url` is where the site sends a web sign-in
    // ("<provider_url>/login/oauth/authorize"); the provider sends the browser
    // back to "/auth/<provider>/callback".
    FakeSiteAuth(FakeSite& site, std::string provider_url = {});

    // An account that can sign in with this password.
    void add_account(const std::string& email, const std::string& password, nlohmann::json user);
    // The session the callback of a web sign-in sets.
    void set_web_sign_in(const std::string& token, nlohmann::json user);

private:
    struct Accounts {
        std::mutex lock;
        std::map<std::string, std::pair<std::string, nlohmann::json>> by_email;
        std::string web_token;
        nlohmann::json web_user;
        int issued = 0;
        int registered = 0;
    };
    std::shared_ptr<Accounts> m_accounts = std::make_shared<Accounts>();
};

} // namespace quv::fakes
