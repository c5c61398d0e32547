#pragma once

// The site's official module on a `FakeSite`: api/yayincilar answers one
// page of a fixed publisher directory under its filter ("filtre": partner,
// onayli, yeni, takip or hepsi), with the count of each filter and each
// publisher's followers counting the follows made here; api/follows takes
// follow changes (POST {on, user}) and answers which of the asked users are
// followed (GET ?users=a,b). Follows need the session cookie. api/yenilikler answers the
// news pages it is given (?sayfa=N, from 1). api/guncellemeler keeps update
// posts: POST {note, skill, version} announces a version of a skill linked
// to the signed-in user (404 "yok" otherwise, 409 "var" for a version
// already announced) and the post, stamped in seconds by the site's clock,
// goes to review; GET lists the user's own
// (?ben=1, with their status), a skill's (?skill=) or a community's
// (?topluluk=). api/rozetler?user= answers the badges set for that user
// ({"items":[]} otherwise), api/benchmark?sira=sonuclar the benchmark
// summary set, api/benchmark the market board set and
// api/benchmark?sira=kutuphane the board's tools that match "q" and "ajan",
// 40 a page. Install before `start()`.

#include "fakes/site/fake_site.h"

#include <memory>
#include <mutex>
#include <optional>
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

    // The answers of api/yenilikler?sayfa=1, 2, …; a page past them is 400.
    void set_news(std::vector<nlohmann::json> pages);
    // An update post the site has published, as api/guncellemeler lists it
    // ({skill, title, v, note, at, state, before, after, …}), with the
    // "community" key whose listing shows it and the "user" who announced it,
    // which the site keeps to itself.
    void add_update(nlohmann::json post);
    // Lets `user` announce versions of `skill`, whose posts show in
    // `community` when given.
    void link_skill(const std::string& user, const std::string& skill, const std::string& community = "");
    // The bodies of the announcements, as sent.
    std::vector<std::string> announcements() const;
    // The answer of api/rozetler?user=`user`.
    void set_badges(const std::string& user, nlohmann::json answer);
    // The answer of api/onerilenler (the team's picks); {"items": []} until set.
    void set_picks(nlohmann::json answer);
    // The answer of api/benchmark?sira=sonuclar.
    void set_benchmark(nlohmann::json answer);
    // The answer of api/benchmark without "sira" (the market board); a 400 until set.
    void set_benchmark_market(nlohmann::json answer);

private:
    void serve_updates(FakeSite& site);

    struct State {
        mutable std::mutex lock;
        nlohmann::json publishers;
        std::set<std::string> followed;
        std::vector<std::vector<std::string>> asked;
        std::vector<std::string> directory_queries;
        std::vector<nlohmann::json> news;
        // skill -> {user, community}
        nlohmann::json skills = nlohmann::json::object();
        nlohmann::json posts = nlohmann::json::array();
        std::vector<std::string> announcements;
        nlohmann::json badges = nlohmann::json::object();
        nlohmann::json benchmark = nlohmann::json::object();
        std::optional<nlohmann::json> market;
        nlohmann::json picks = { { "items", nlohmann::json::array() } };
    };
    std::shared_ptr<State> m_follows = std::make_shared<State>();
};

} // namespace quv::fakes
