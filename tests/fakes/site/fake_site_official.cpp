/*
 * Answers the publisher directory, follows, update posts, news, badges, picks and benchmark routes
 * from one state in memory. The constructor registers the handlers, each holding a shared pointer
 * to that state, while the setters and getters reach the same state from the test under the same
 * lock. A setter therefore takes effect with the next request. Follows change the follower counts
 * the directory shows, and an announcement is accepted only after link_skill() has tied the skill
 * to the signed-in user. Some handlers also keep a reference to the site, which has to outlive
 * them.
 */
#include "fakes/site/fake_site_official.h"

#include "fakes/site/fake_site_clock.h"

#include <algorithm>
#include <cctype>

namespace quv::fakes {

namespace {

void answer_json(httplib::Response& response, const nlohmann::json& body, int status = 200)
{
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

// Looks only for the cookie's name, not for a session the site knows; handlers that need to know
// who is asking use site.user_of() instead.
bool has_session(const httplib::Request& request)
{
    return request.get_header_value("Cookie").find("quv_session=") != std::string::npos;
}

std::string lowered(std::string text)
{
    // The lambda takes an unsigned char because tolower is undefined for negative values, which
    // plain char can give for bytes beyond ASCII.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A page of the library search (sira=kutuphane): the leaderboard's tools
// whose title holds "q" (any case) and, with "ajan", that were scored on
// that agent, 40 a page from "sayfa".
nlohmann::json library_page(const nlohmann::json& market, const httplib::Request& request)
{
    constexpr std::size_t page_size = 40;
    auto q = lowered(request.get_param_value("q"));
    auto agent = request.get_param_value("ajan");
    std::size_t page = request.has_param("sayfa") ? std::stoul(request.get_param_value("sayfa")) : 1;
    auto items = nlohmann::json::array();
    std::size_t found = 0;
    for (const auto& row : market.value("board", nlohmann::json::array())) {
        // An empty "q" is found at position 0 of every title, so it filters nothing out.
        if (lowered(row.value("title", "")).find(q) == std::string::npos)
            continue;
        if (!agent.empty() && !row.value("scores", nlohmann::json::object()).contains(agent))
            continue;
        // Counts matches, not rows, so pages stay full whatever the filters drop. The 40th match
        // has found 39 and 39 / 40 + 1 = 1; the 41st has 40 and lands on page 2.
        if (found++ / page_size + 1 == page)
            items.push_back(row);
    }
    return { { "at", market.value("at", nlohmann::json()) }, { "agents", market.value("agents", nlohmann::json::array()) },
        { "items", items } };
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The "<=" keeps a trailing empty part: "a," gives "a" and "", and an empty text gives one
    // empty part rather than none.
    while (start <= text.size()) {
        auto end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Picks the posts whose `key` equals `value`, in the order kept; a post without the key counts as
// having an empty one. The copies lose the two keys the site keeps to itself but still hold
// "status", which the public listings remove themselves.
nlohmann::json posts_where(const nlohmann::json& posts, const std::string& key, const std::string& value)
{
    nlohmann::json items = nlohmann::json::array();
    for (const auto& post : posts)
        if (post.value(key, "") == value) {
            auto shown = post;
            shown.erase("user");
            shown.erase("community");
            items.push_back(std::move(shown));
        }
    return items;
}

// A publisher's followers: those the site counts for them, and the account
// when it follows them.
nlohmann::json shown_publisher(nlohmann::json publisher, const std::set<std::string>& followed)
{
    // Worked out on a copy for each answer, so the stored count never drifts: 10 stored followers
    // show as 11 while followed and as 10 again after.
    auto followers = publisher.value("followers", 0) + (followed.count(publisher["id"].get<std::string>()) ? 1 : 0);
    publisher["followers"] = followers;
    return publisher;
}

int tier_of(const nlohmann::json& publisher)
{
    return publisher.value("tier", 0);
}

// The directory under one filter: partners (tier 3 and up) or approved
// publishers (tier 2) alone, the newest first, the most followed first, or
// all of them as kept.
nlohmann::json directory(const nlohmann::json& publishers, const std::string& filter)
{
    auto rows = nlohmann::json::array();
    // Each half of the condition binds only under its own filter, so any other filter value lets
    // every row through.
    for (const auto& publisher : publishers)
        if ((filter != "partner" || tier_of(publisher) >= 3) && (filter != "onayli" || tier_of(publisher) == 2))
            rows.push_back(publisher);
    if (filter == "yeni" || filter == "takip") {
        const char* key = filter == "yeni" ? "since" : "followers";
        // The stable sort leaves publishers with equal values in the order kept, and a missing
        // value sorts as 0, behind any positive one. Under "takip" the rows need to come from
        // shown_publisher(), or the follows made here would not affect the order.
        std::stable_sort(rows.begin(), rows.end(), [key](const nlohmann::json& a, const nlohmann::json& b) {
            return a.value(key, std::int64_t { 0 }) > b.value(key, std::int64_t { 0 });
        });
    }
    return rows;
}

// "yeni" and "takip" only reorder the rows, so they have no count of their own. Tiers 3, 2 and 0
// give "hepsi" 3, "partner" 1 and "onayli" 1.
nlohmann::json directory_counts(const nlohmann::json& publishers)
{
    return { { "hepsi", publishers.size() }, { "partner", directory(publishers, "partner").size() },
        { "onayli", directory(publishers, "onayli").size() } };
}

} // namespace

void FakeSiteOfficial::serve_updates(FakeSite& site)
{
    auto& routes = site.server().routes();
    auto follows = m_follows;
    routes.Get("/api/guncellemeler", [follows, &site](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard guard(follows->lock);
        // The parameters are tried in this order, so "ben" wins over "skill", and "topluluk" is
        // read only when both are absent. Only the user's own list needs a session and keeps
        // "status".
        if (request.has_param("ben")) {
            auto user = site.user_of(request);
            if (!user)
                return answer_json(response, { { "error", "oturum" } }, 401);
            return answer_json(response, { { "items", posts_where(follows->posts, "user", user->value("id", "")) } });
        }
        if (request.has_param("skill")) {
            auto items = posts_where(follows->posts, "skill", request.get_param_value("skill"));
            for (auto& item : items)
                item.erase("status");
            return answer_json(response, { { "items", items } });
        }
        auto items = posts_where(follows->posts, "community", request.get_param_value("topluluk"));
        for (auto& item : items)
            item.erase("status");
        answer_json(response, { { "items", items } });
    });
    routes.Post("/api/guncellemeler", [follows, &site](const httplib::Request& request, httplib::Response& response) {
        auto user = site.user_of(request);
        if (!user)
            return answer_json(response, { { "error", "oturum" } }, 401);
        auto body = nlohmann::json::parse(request.body, nullptr, false);
        // On this non-const object, [] adds a null for a missing key, so an absent "skill" or
        // "note" fails the string test and ends as 400.
        if (!body.is_object() || !body["skill"].is_string() || !body["note"].is_string())
            return answer_json(response, { { "error", "gecersiz" } }, 400);
        std::lock_guard guard(follows->lock);
        // Kept before the ownership and version checks, so announcements() also lists those
        // refused with 404 or 409, but not those answered 401 or 400.
        follows->announcements.push_back(request.body);
        std::string skill = body["skill"];
        auto linked = follows->skills.find(skill);
        if (linked == follows->skills.end() || (*linked)["user"] != user->value("id", ""))
            return answer_json(response, { { "error", "yok" } }, 404);
        std::string version = body.value("version", "1.0.0");
        // The posts are read as const, where [] needs the key to exist, so each post given to
        // add_update() has to carry "skill" and "v" too.
        for (const auto& post : follows->posts)
            if (post["skill"] == skill && post["v"] == version)
                return answer_json(response, { { "error", "var" } }, 409);
        // The title is the skill's id without its first two characters, so a linked id needs at
        // least two. User and community are copied from the link, and the post shows in the
        // matching listings at once, although its state is still waiting.
        follows->posts.push_back({ { "skill", skill }, { "title", skill.substr(2) }, { "v", version },
            { "note", body["note"] }, { "at", site_clock::seconds() }, { "auto", 0 }, { "state", "bekliyor" },
            { "queued", true }, { "status", "inceleme" }, { "user", (*linked)["user"] },
            { "community", (*linked)["community"] } });
        answer_json(response, { { "status", "inceleme" }, { "version", version }, { "verified", false } });
    });
}

FakeSiteOfficial::FakeSiteOfficial(FakeSite& site, nlohmann::json publishers)
{
    m_follows->publishers = std::move(publishers);
    auto& routes = site.server().routes();
    auto follows = m_follows;
    routes.Get("/api/yayincilar", [follows](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard guard(follows->lock);
        // "sayfa" is only recorded for directory_queries(); each answer holds all the filtered
        // rows, and the null "next" ends the paging.
        follows->directory_queries.push_back(
            "filtre=" + request.get_param_value("filtre") + "&sayfa=" + request.get_param_value("sayfa"));
        nlohmann::json shown = nlohmann::json::array();
        // The follows are added before filtering and counting, so both the order by followers and
        // the numbers shown include them.
        for (const auto& publisher : follows->publishers)
            shown.push_back(shown_publisher(publisher, follows->followed));
        answer_json(response, { { "items", directory(shown, request.get_param_value("filtre")) }, { "next", nullptr },
                                  { "counts", directory_counts(shown) } });
    });
    routes.Post("/api/follows", [follows](const httplib::Request& request, httplib::Response& response) {
        if (!has_session(request))
            return answer_json(response, { { "error", "giris" } }, 401);
        auto body = nlohmann::json::parse(request.body, nullptr, false);
        if (!body.is_object() || !body["user"].is_string() || !body["on"].is_boolean())
            return answer_json(response, { { "error", "gecersiz" } }, 400);
        std::lock_guard guard(follows->lock);
        std::string user = body["user"];
        // One set serves all accounts, and repeating a follow changes nothing, so the count rises
        // by 1 at most.
        if (body["on"].get<bool>())
            follows->followed.insert(user);
        else
            follows->followed.erase(user);
        // The value for someone outside the directory, 1 or 0 by the follow alone; a listed
        // publisher's count replaces it below.
        nlohmann::json followers = follows->followed.count(user) ? 1 : 0;
        for (const auto& publisher : follows->publishers)
            if (publisher["id"] == user)
                followers = shown_publisher(publisher, follows->followed)["followers"];
        answer_json(response, { { "following", follows->followed.count(user) > 0 }, { "followers", followers } });
    });
    routes.Get("/api/follows", [&site, follows](const httplib::Request& request, httplib::Response& response) {
        auto me = site.user_of(request);
        if (!me)
            return answer_json(response, { { "error", "giris" } }, 401);
        std::lock_guard guard(follows->lock);
        auto users = split(request.get_param_value("users"), ',');
        // Keeps the ids as asked, followed or not; without "users" that is one empty id.
        follows->asked.push_back(users);
        nlohmann::json following = nlohmann::json::array();
        for (const auto& user : users)
            if (follows->followed.count(user))
                following.push_back(user);
        answer_json(response, { { "following", following }, { "me", (*me)["id"] } });
    });
    routes.Get("/api/onerilenler", [follows](const httplib::Request&, httplib::Response& response) {
        std::lock_guard guard(follows->lock);
        answer_json(response, follows->picks);
    });
    routes.Get("/api/yenilikler", [follows](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard guard(follows->lock);
        // A missing or non-numeric "sayfa" reads as 0 and is refused like a page past the end.
        // Pages count from 1 and the vector from 0, hence the page - 1 below.
        auto page = std::atoi(request.get_param_value("sayfa").c_str());
        if (page < 1 || static_cast<std::size_t>(page) > follows->news.size())
            return answer_json(response, { { "error", "sayfa" } }, 400);
        answer_json(response, follows->news[page - 1]);
    });
    routes.Get("/api/rozetler", [follows](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard guard(follows->lock);
        auto user = request.get_param_value("user");
        answer_json(response, follows->badges.value(user, nlohmann::json { { "items", nlohmann::json::array() } }));
    });
    routes.Get("/api/benchmark", [follows](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard guard(follows->lock);
        // The order of the cases matters: until a market board is set, both the plain request and
        // "kutuphane" fall through to the 400 below, while "sonuclar" answers an empty object
        // until set_benchmark() is called.
        if (!request.has_param("sira") && follows->market)
            return answer_json(response, *follows->market);
        if (request.get_param_value("sira") == "kutuphane" && follows->market)
            return answer_json(response, library_page(*follows->market, request));
        if (request.get_param_value("sira") != "sonuclar")
            return answer_json(response, { { "error", "gecersiz" } }, 400);
        answer_json(response, follows->benchmark);
    });
    serve_updates(site);
}

void FakeSiteOfficial::set_badges(const std::string& user, nlohmann::json answer)
{
    std::lock_guard guard(m_follows->lock);
    m_follows->badges[user] = std::move(answer);
}

void FakeSiteOfficial::set_picks(nlohmann::json answer)
{
    std::lock_guard guard(m_follows->lock);
    m_follows->picks = std::move(answer);
}

void FakeSiteOfficial::set_benchmark(nlohmann::json answer)
{
    std::lock_guard guard(m_follows->lock);
    m_follows->benchmark = std::move(answer);
}

void FakeSiteOfficial::set_benchmark_market(nlohmann::json answer)
{
    std::lock_guard guard(m_follows->lock);
    // Setting the board opens two answers at once, the board itself and the library search over
    // its "board" rows.
    m_follows->market = std::move(answer);
}

void FakeSiteOfficial::set_news(std::vector<nlohmann::json> pages)
{
    std::lock_guard guard(m_follows->lock);
    // Replaces all pages, so page numbers start again from the new list.
    m_follows->news = std::move(pages);
}

void FakeSiteOfficial::add_update(nlohmann::json post)
{
    std::lock_guard guard(m_follows->lock);
    m_follows->posts.push_back(std::move(post));
}

void FakeSiteOfficial::link_skill(const std::string& user, const std::string& skill, const std::string& community)
{
    std::lock_guard guard(m_follows->lock);
    // A skill has one link, and linking it again replaces the user and community. Posts already
    // announced keep the community they were given.
    m_follows->skills[skill] = { { "user", user }, { "community", community } };
}

std::vector<std::string> FakeSiteOfficial::announcements() const
{
    std::lock_guard guard(m_follows->lock);
    return m_follows->announcements;
}

std::vector<std::vector<std::string>> FakeSiteOfficial::asked() const
{
    std::lock_guard guard(m_follows->lock);
    return m_follows->asked;
}

std::vector<std::string> FakeSiteOfficial::directory_queries() const
{
    std::lock_guard guard(m_follows->lock);
    return m_follows->directory_queries;
}

} // namespace quv::fakes
