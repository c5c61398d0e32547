#pragma once

// The site's support desk on a `FakeSite`: api/destek lists the tickets it
// keeps with the reports the user filed and opens new ones (201 {id, no});
// api/destek/{id} answers the thread and takes "kapat", "acik-yap" and
// "yanit" with an empty body. Times are the site's milliseconds. As on the
// site, a ticket the team answered is unread until its thread is read, a
// reply reopens a resolved ticket, and a sixth open ticket is refused
// ("acik-sinir"). Install before `start()`.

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
    // The team hides a message of a ticket (a password written in it, say):
    // the thread shows "[gizlendi]" in its place.
    void hide(const std::string& ticket, std::int64_t message);
    // A report the user filed elsewhere on the site ({kind, reason, status}),
    // filed now.
    void file_report(nlohmann::json report);

private:
    struct Desk {
        mutable std::mutex lock;
        nlohmann::json tickets = nlohmann::json::array();
        nlohmann::json reports = nlohmann::json::array();
        std::vector<std::string> bodies;
        int issued = 0;
    };
    static nlohmann::json open_ticket(Desk& desk, const nlohmann::json& request);
    static nlohmann::json* find(Desk& desk, const std::string& id);

    std::shared_ptr<Desk> m_desk = std::make_shared<Desk>();
};

} // namespace quv::fakes
