#pragma once

// The site's official module on a `FakeSite`: api/yayincilar answers one
// page of a fixed publisher directory, api/follows takes follow changes
// (POST {on, user}) and answers which of the asked users are followed (GET
// ?users=a,b). Follows need the session cookie. Install before `start()`.

#include "fakes/site/fake_site.h"

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quv::fakes {

class FakeSiteOfficial {
public:
    FakeSiteOfficial(FakeSite& site, nlohmann::json publishers);

    // The ids each follow query asked about, in order.
    std::vector<std::vector<std::string>> asked() const;
    // The query strings api/yayincilar was called with.
    std::vector<std::string> directory_queries() const;

private:
    struct Follows {
        mutable std::mutex lock;
        nlohmann::json publishers;
        std::set<std::string> followed;
        std::vector<std::vector<std::string>> asked;
        std::vector<std::string> directory_queries;
    };
    std::shared_ptr<Follows> m_follows = std::make_shared<Follows>();
};

} // namespace quv::fakes
