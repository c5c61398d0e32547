#pragma once

// The site's support desk on a `FakeSite`: api/destek lists the tickets it
// keeps and opens new ones (201 {id, no}), api/destek/{id} answers the
// thread and takes "kapat", "acik-yap" and "yanit" with an empty body.
// Install before `start()`.

#include "fakes/site/fake_site.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quv::fakes {

class FakeSiteSupport {
public:
    explicit FakeSiteSupport(FakeSite& site);

    // Every request body that reached the desk, in order.
    std::vector<std::string> bodies() const;
    // Opens a ticket as POST api/destek does with `request` ({kind,
    // subject, body, public}); answers {id, no}.
    nlohmann::json open(const nlohmann::json& request);
    // The team answers the newest ticket; its id, or empty when there is none.
    std::string answer_newest(const std::string& body);

private:
    struct Desk {
        mutable std::mutex lock;
        nlohmann::json tickets = nlohmann::json::array();
        std::vector<std::string> bodies;
        int issued = 0;
    };
    static nlohmann::json open_ticket(Desk& desk, const nlohmann::json& request);

    std::shared_ptr<Desk> m_desk = std::make_shared<Desk>();
};

} // namespace quv::fakes
