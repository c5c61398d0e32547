#pragma once

// Publishing on a `FakeSite`: api/submissions lists and takes free
// submissions of repositories (409 "var" for one submitted already);
// api/products?sahip=ben lists the own products, refused as 403
// "email-dogrula" while the account's "emailVerified" is not true, and
// POST api/products takes a paid skill (201 {id}) and keeps its body.
// Every call needs a session the site knows, else 401. Install before
// `start()`.

#include "fakes/site/fake_site.h"

#include <memory>
#include <mutex>
#include <vector>

#include <nlohmann/json.hpp>

namespace quv::fakes {

class FakeSitePublishing {
public:
    explicit FakeSitePublishing(FakeSite& site);

    // The bodies POST api/products took, in order.
    std::vector<nlohmann::json> products() const;

private:
    struct Shop {
        mutable std::mutex lock;
        nlohmann::json submissions = nlohmann::json::array();
        std::vector<nlohmann::json> products;
    };
    std::shared_ptr<Shop> m_shop = std::make_shared<Shop>();
};

} // namespace quv::fakes
