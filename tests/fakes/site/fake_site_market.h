#pragma once

// The marketplace, the shelf and the notifications on a `FakeSite`:
// api/bundles lists two bundles of two skills each (filtered by "q" and
// "ajan", each with its number of skills) and answers one bundle's page
// with its skills and what unlocking it costs now; a bundle or product is
// unlocked once for its price, then refused as 409 "sahip" (and as 402
// "kredi" when the account cannot spend the price); api/checkout answers a
// checkout page on Whop's sandbox host,
// and checkout/<item> is that page: reached through a tunnel to this site, it
// reports the payment and sends the window on to the site's panel with
// "kredi=tamam";
// api/shelf keeps up to three skills (409 "raf-dolu" beyond), lists each
// with the catalog row the site keeps for it, and answers changes with an
// empty body, as api/notifications does for "okundu".
// api/notifications counts its unread items, and takes "dm" and "topluluk"
// from the site's other features (0 when none is installed). Every
// request but the bundle listing and pages needs a "quv_session" cookie,
// else 401. Install before `start()`.

#include "fakes/site/fake_site.h"

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quv::fakes {

class FakeSiteMarket {
public:
    explicit FakeSiteMarket(FakeSite& site);

    // The ids unlocked so far ("bundle:<id>" and "product:<id>").
    std::set<std::string> unlocked() const;
    // Called with the item ("k300", "pro", …) whenever its checkout page is shown.
    void on_payment(std::function<void(const std::string&)> paid);
    // Asked to spend the credits of every unlock before it is granted; false
    // refuses the unlock as the site does when the balance is too low.
    // Without it every unlock is granted.
    void on_unlock(std::function<bool(int cost)> spend);
    // A notification listed before the two the site always has.
    void add_notification(nlohmann::json item);

private:
    struct Market {
        mutable std::mutex lock;
        std::set<std::string> unlocked;
        std::vector<std::string> shelf;
        bool read = false;
        std::function<void(const std::string&)> paid;
        std::function<bool(int)> spend;
        nlohmann::json extra = nlohmann::json::array();
    };
    std::shared_ptr<Market> m_market = std::make_shared<Market>();
};

} // namespace quv::fakes
