#pragma once

// The site's people on a `FakeSite`: profiles by id or handle (handles
// matched case-insensitively) and the own profile with its edit and handle
// (api/profil), pins to the showcase (api/shelf, six at most), picture
// uploads (m/avatar, m/cover; the bytes must begin as the content type's
// picture) and removals (api/media); the people search (api/search), the
// people page in pages of two cards (people, 204 to a session the site does
// not know), connections with their states (api/connections), mutes and
// blocks (api/blocks) and the settings (api/settings). Calls that need an
// account answer 401 and clear the cookie when the session is not one the
// site knows. Install before `start()`.

#include "fakes/site/fake_site.h"

#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace quv::fakes {

class FakeSitePeople {
public:
    explicit FakeSitePeople(FakeSite& site);

    // A person the site knows; `profile` holds at least "id".
    void add_person(nlohmann::json profile);
    // The stored profile of `id`, or null.
    nlohmann::json person(const std::string& id) const;

    struct People {
        mutable std::mutex lock;
        nlohmann::json profiles = nlohmann::json::array();
        // Viewer id to {other id: "out", "in" or "on"}.
        nlohmann::json connections = nlohmann::json::object();
        // Viewer id to {other id: "sessiz" or "engel"}.
        nlohmann::json blocks = nlohmann::json::object();
        // Viewer id to the settings record.
        nlohmann::json settings = nlohmann::json::object();
    };

private:
    void serve_relations(FakeSite& site);

    std::shared_ptr<People> m_people = std::make_shared<People>();
};

} // namespace quv::fakes
