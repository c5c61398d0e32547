#pragma once

// The site's finder on a `FakeSite`. GET api/find with a "needs" query
// answers a search: by default the matched needs of the phrases asked and
// the suggestions added for each phrase and then what the catalog search
// finds for it (with `fits` pointing at it); a fixed
// reply replaces that. GET api/find without a query answers the finder
// prompt, GET find/SKILL.md the finder skill. Install before `start()`;
// replies may change while it runs.

#include "fakes/site/fake_site.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quv::fakes {

class FakeSiteFind {
public:
    struct Reply {
        int status { 200 };
        std::string body;
        httplib::Headers headers;
        // Nothing is sent before it has passed.
        std::chrono::milliseconds delay { 0 };
    };

    explicit FakeSiteFind(FakeSite& site);

    // Suggestions (JSON objects of the finder's answer) for a phrase.
    void add_suggestions(const std::string& phrase, nlohmann::json suggestions);
    // The suggestions for a phrase (and its type: "any", "skill" or "mcp") as
    // the site's search of its catalog finds them, after those added.
    using CatalogSearch = std::function<nlohmann::json(const std::string& q, const std::string& type)>;
    void set_catalog_search(CatalogSearch search);
    // Every search answers this instead.
    void set_search_reply(Reply reply);
    void set_prompt_reply(Reply reply);
    void set_skill_reply(Reply reply);

    // The "needs" and "agent" values of every search, in order.
    std::vector<std::string> searches() const;
    std::vector<std::string> agents() const;

    // The finder skill as the site serves it.
    static std::string valid_skill();

private:
    struct State {
        mutable std::mutex lock;
        nlohmann::json suggestions = nlohmann::json::object();
        CatalogSearch catalog_search;
        std::optional<Reply> search;
        Reply prompt;
        Reply skill;
        std::vector<std::string> searches;
        std::vector<std::string> agents;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace quv::fakes
