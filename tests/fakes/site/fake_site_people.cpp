#include "fakes/site/fake_site_people.h"

#include "fakes/site/fake_site_people_rules.h"

#include <algorithm>

namespace quv::fakes {

namespace {

using people_rules::answer_json;
using people_rules::lowered;
using people_rules::text_of;

constexpr std::size_t showcase_size = 6;

// The privacy setting "profile_public" of `id`: everyone (1, the default)
// or the owner alone (0).
bool profile_public(const FakeSitePeople::People& people, const std::string& id)
{
    auto settings = people.settings.find(id);
    return settings == people.settings.end() || !settings->is_object() || settings->value("profile_public", 1) != 0;
}

// What a profile tells `viewer` of their relation to `other`: the
// connection state between them and the viewer's own mute or block.
nlohmann::json relation_record(const FakeSitePeople::People& people, const std::string& viewer, const std::string& other)
{
    nlohmann::json mine;
    if (auto marks = people.blocks.find(viewer); marks != people.blocks.end() && marks->contains(other))
        mine = (*marks)[other];
    return { { "state", people_rules::relation(people.connections, viewer, other) }, { "mine", mine } };
}

} // namespace

FakeSitePeople::FakeSitePeople(FakeSite& site)
{
    auto& routes = site.server().routes();
    auto people = m_people;
    // The profile of `id` (or whose handle is `key`), created for a signed-in
    // user the first time; null when nobody matches. Called with the lock held.
    auto find = [people](const std::string& key) -> nlohmann::json* {
        for (auto& profile : people->profiles)
            if (text_of(profile, "id") == key || lowered(text_of(profile, "handle")) == lowered(key))
                return &profile;
        return nullptr;
    };
    auto own = [people, find](const nlohmann::json& user) -> nlohmann::json& {
        std::string id = text_of(user, "id");
        if (auto* profile = find(id))
            return *profile;
        people->profiles.push_back({ { "id", id }, { "name", text_of(user, "name") } });
        return people->profiles.back();
    };
    // The profile as the site answers it: with the communities the person
    // belongs to now, and each picked skill with its catalog row. Called
    // without the lock, since the memberships and the catalog are other
    // features'.
    auto answer_profile = [&site](httplib::Response& response, nlohmann::json body) {
        if (auto communities = site.user_fact("communities", text_of(body, "id")); !communities.is_null())
            body["communities"] = std::move(communities);
        if (body.contains("picks") && body["picks"].is_array())
            for (auto& pick : body["picks"])
                if (auto row = site.skill_row(text_of(pick, "slug")); row.is_object())
                    for (const char* key : { "type", "title", "description", "stars" })
                        if (row.contains(key))
                            pick[key] = row[key];
        answer_json(response, body);
    };

    routes.Get("/api/profil", [&site, people, find, own, answer_profile](const httplib::Request& request,
                                    httplib::Response& response) {
        auto user = site.user_of(request);
        nlohmann::json body;
        {
            std::lock_guard guard(people->lock);
            if (request.has_param("u")) {
                auto* profile = find(request.get_param_value("u"));
                if (!profile)
                    return answer_json(response, { { "error", "yok" } }, 404);
                body = *profile;
                body["me"] = user && text_of(*user, "id") == text_of(body, "id");
            } else {
                if (!user)
                    return site.refuse(request, response);
                body = own(*user);
                body["me"] = true;
            }
            // Whether the profile is open is the owner's privacy setting; a
            // closed one is shown to its owner alone.
            body["open"] = profile_public(*people, text_of(body, "id"));
            if (!body["open"].get<bool>() && !body["me"].get<bool>())
                return answer_json(response, { { "error", "yok" } }, 404);
            // The relation is the viewer's own: a signed-in viewer of someone
            // else's profile is told theirs, whoever the person is (the site's
            // team included); a signed-out one is told none.
            body["rel"] = user && !body["me"].get<bool>()
                ? relation_record(*people, text_of(*user, "id"), text_of(body, "id"))
                : nlohmann::json();
        }
        answer_profile(response, std::move(body));
    });
    routes.Post("/api/profil", [&site, people, find, own, answer_profile](const httplib::Request& request,
                                     httplib::Response& response) {
        auto user = site.user_of(request);
        if (!user)
            return site.refuse(request, response);
        auto body = nlohmann::json::parse(request.body, nullptr, false);
        if (!body.is_object())
            return answer_json(response, { { "error", "gecersiz" } }, 400);
        nlohmann::json answer;
        {
            std::lock_guard guard(people->lock);
            auto& profile = own(*user);
            if (text_of(body, "action") == "handle") {
                std::string handle = text_of(body, "handle");
                auto* holder = find(handle);
                if (holder && holder != &profile)
                    return answer_json(response, { { "error", "alinmis" } }, 409);
                profile["handle"] = handle;
            } else {
                for (const char* key : { "motto", "mate", "bio", "links", "agents" })
                    profile[key] = body[key];
            }
            // The site answers a change with the whole profile, as it reads it.
            answer = profile;
            answer["me"] = true;
            answer["open"] = profile_public(*people, text_of(answer, "id"));
        }
        answer_profile(response, std::move(answer));
    });
    site.on_shelf_change("on", [people, own](const nlohmann::json& user, const nlohmann::json& body,
                                  httplib::Response& response) {
        std::lock_guard guard(people->lock);
        auto& picks = own(user)["picks"];
        if (!picks.is_array())
            picks = nlohmann::json::array();
        nlohmann::json pick = { { "slug", text_of(body, "skill") } };
        auto at = std::find(picks.begin(), picks.end(), pick);
        if (body["on"] != true) {
            if (at != picks.end())
                picks.erase(at);
        } else if (at == picks.end()) {
            if (picks.size() == showcase_size)
                return answer_json(response, { { "error", "vitrin-dolu" } }, 422);
            picks.push_back(pick);
        }
        answer_json(response, { { "ok", true } });
    });
    routes.Post(R"(/m/(avatar|cover))", [&site, people, own](const httplib::Request& request,
                                             httplib::Response& response) {
        auto user = site.user_of(request);
        if (!user)
            return site.refuse(request, response);
        std::string kind = request.matches[1];
        if (!picture_matches_type(request))
            return answer_json(response, { { "error", "gorsel" } }, 422);
        auto type = request.get_header_value("Content-Type");
        std::lock_guard guard(people->lock);
        auto& profile = own(*user);
        std::string url = "/m/u/" + text_of(profile, "id") + "/" + kind + "." + type.substr(6);
        profile[kind] = url;
        answer_json(response, { { "url", url } }, 201);
    });
    site.on_media_removal("", [people, own](const nlohmann::json& user, const httplib::Request& request,
                                  httplib::Response& response) {
        std::lock_guard guard(people->lock);
        own(user).erase(request.get_param_value("kind"));
        response.status = 204;
    });
    serve_relations(site);
    serve_messages(site);
}

void FakeSitePeople::add_person(nlohmann::json profile)
{
    std::lock_guard guard(m_people->lock);
    m_people->profiles.push_back(std::move(profile));
}

void FakeSitePeople::set_undo_window(std::chrono::milliseconds window)
{
    std::lock_guard guard(m_people->lock);
    m_people->undo_window = window;
}

std::vector<nlohmann::json> FakeSitePeople::message_reports() const
{
    std::lock_guard guard(m_people->lock);
    return m_people->message_reports;
}

std::vector<nlohmann::json> FakeSitePeople::settings_patches() const
{
    std::lock_guard guard(m_people->lock);
    return m_people->settings_patches;
}

nlohmann::json FakeSitePeople::person(const std::string& id) const
{
    std::lock_guard guard(m_people->lock);
    for (const auto& profile : m_people->profiles)
        if (text_of(profile, "id") == id)
            return profile;
    return nullptr;
}

} // namespace quv::fakes
