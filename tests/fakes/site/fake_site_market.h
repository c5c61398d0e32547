#pragma once

// The marketplace, the shelf and the notifications on a `FakeSite`:
// api/bundles lists two bundles of two skills each (filtered by "q" and
// "ajan", each with its number of skills) and answers one bundle's page
// with its skills and what unlocking it costs the asking account now; a
// bundle or product is unlocked once per account for its price, then
// refused as 409 "sahip" (and as 402 "kredi" when the account cannot spend
// the price); api/checkout answers a checkout page on Whop's sandbox host
// for the account that asked ("?hesap=<user id>"), and checkout/<item> is
// that page: reached through a tunnel to this site, it reports the
// account's payment and sends the window on to the site's panel with
// "kredi=tamam";
// api/shelf keeps up to three skills per account (409 "raf-dolu" beyond),
// lists each with the catalog row the site keeps for it, and answers
// changes with an empty body, as api/notifications does for "okundu".
// api/notifications counts its unread items (none for an account they are
// not addressed to), and takes "dm" and "topluluk"
// from the site's other features (0 when none is installed). Every
// request but the bundle listing and pages needs a session the site knows,
// else 401. Install before `start()`.

#include "fakes/site/fake_site.h"
#include "fakes/site/fake_site_clock.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quv::fakes {

class FakeSiteMarket {
public:
    explicit FakeSiteMarket(FakeSite& site);

    // The ids unlocked so far by any account ("bundle:<id>" and "product:<id>").
    std::set<std::string> unlocked() const;
    // Called with the account's user id and the item ("k300", "pro", …)
    // whenever the account's checkout page is shown.
    void on_payment(std::function<void(const std::string& user, const std::string& item)> paid);
    // Asked to spend an account's credits for every unlock before it is
    // granted; false refuses the unlock as the site does when the balance is
    // too low. Without it every unlock is granted.
    void on_unlock(std::function<bool(const std::string& user, int cost)> spend);
    // A notification listed before the two the site always has, dated two
    // hours and a day and two hours before the site was made. One that
    // tells of a message may name its sender's user id under "from" (kept
    // here, never sent): it reads as read once the addressee has read their
    // conversation with the sender (the site's "dm-from" fact), as when
    // every notification is marked read.
    void add_notification(nlohmann::json item);
    // The notifications belong to this account (its user id) alone: any
    // other account is told of none. Without it every account gets them.
    void address_notifications_to(std::string user);

private:
    struct Market {
        mutable std::mutex lock;
        // By the account's user id.
        std::map<std::string, std::set<std::string>> unlocked;
        std::map<std::string, std::vector<std::string>> shelves;
        bool read = false;
        std::function<void(const std::string&, const std::string&)> paid;
        std::function<bool(const std::string&, int)> spend;
        nlohmann::json extra = nlohmann::json::array();
        std::optional<std::string> addressee;
        std::int64_t made = site_clock::milliseconds();
    };
    std::shared_ptr<Market> m_market = std::make_shared<Market>();
};

} // namespace quv::fakes
