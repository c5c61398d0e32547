/*
 * Serves the people search, the people page, connections, mutes and blocks, and settings from the
 * shared `People` record. Relations are stored once per direction, under each viewer's id, so a
 * change to a connection has to write both sides, while a mute or block is written only under the
 * person who set it. Handlers resolve the session before taking the lock, then read or change the
 * record and build the answer under it. Records that do not exist yet appear as null on first
 * access, which is why several steps check for an object first.
 */
#include "fakes/site/fake_site_people.h"

#include "fakes/site/fake_site_clock.h"
#include "fakes/site/fake_site_people_rules.h"

#include <fmt/format.h>

namespace quv::fakes {

namespace {

using people_rules::answer_json;
using people_rules::lowered;
using people_rules::relation;
using people_rules::text_of;

constexpr std::size_t directory_page_size = 2;

// One card of the people page, as the site marks it up.
std::string card_html(const nlohmann::json& profile)
{
    auto id = text_of(profile, "id");
    // A profile without a handle is linked by its id instead.
    auto handle = text_of(profile, "handle");
    return fmt::format(
        "<article class=\"xcard\" data-follow=\"{}\" data-mate=\"{}\">\n"
        "  <h3 class=\"xcard__name\"><a href=\"/u/{}\">{}</a></h3>\n"
        "  <b data-followers>{}</b>\n"
        "</article>\n",
        id, text_of(profile, "mate"), handle.empty() ? id : handle, text_of(profile, "name"),
        profile.value("followers", 0));
}

} // namespace

void FakeSitePeople::serve_relations(FakeSite& site)
{
    auto& routes = site.server().routes();
    auto people = m_people;
    // Called with the lock held.
    auto settings_of = [people](const std::string& id) -> nlohmann::json& {
        // A first access creates a null entry, which is filled with the defaults and stayed with
        // from then on, so later patches build on it. The reference leads into the stored record
        // and must not be used after the lock is released.
        auto& settings = people->settings[id];
        if (settings.is_null())
            settings = { { "profile_public", 1 }, { "discoverable", 1 }, { "allow_connect", 2 },
                { "allow_message", 2 }, { "show_activity", 15 }, { "notify_app", 127 }, { "notify_mail", 0 },
                { "mail_news", 0 }, { "verified", true }, { "publisher", false } };
        return settings;
    };
    routes.Get("/api/search", [&site, people](const httplib::Request& request, httplib::Response& response) {
        if (!site.user_of(request))
            return site.refuse(request, response);
        // Query, names and handles are all lowered, so case does not matter. An empty query is
        // found in every string, so it lists everyone and sets "suggest".
        auto q = lowered(request.get_param_value("q"));
        std::lock_guard guard(people->lock);
        nlohmann::json cards = nlohmann::json::array();
        for (const auto& profile : people->profiles)
            if (lowered(text_of(profile, "name")).find(q) != std::string::npos
                || lowered(text_of(profile, "handle")).find(q) != std::string::npos)
                cards.push_back({ { "id", profile["id"] }, { "name", profile["name"] },
                    { "url", "/u/" + text_of(profile, "id") }, { "tier", 1 } });
        answer_json(response, { { "people", cards }, { "suggest", q.empty() } });
    });
    // The people page answers 204 to a session it does not know.
    routes.Get("/people", [&site, people](const httplib::Request& request, httplib::Response& response) {
        auto user = site.user_of(request);
        if (!user) {
            response.status = 204;
            return;
        }
        std::size_t first = 0;
        if (request.has_param("after")) {
            auto cursor = request.get_param_value("after");
            // The number between the dots is the index of the next profile: for "1.2.u7" the text
            // after the first dot is "2.u7", and `stoul` stops at the second dot and gives 2.
            first = std::stoul(cursor.substr(cursor.find('.') + 1));
        }
        std::lock_guard guard(people->lock);
        std::string page = "<!doctype html><main class=\"people\">\n";
        auto& profiles = people->profiles;
        std::size_t at = first;
        // The first bound ends the list and the second ends the page; an index past the last
        // profile gives a page with no cards and no cursor.
        for (; at < profiles.size() && at < first + directory_page_size; ++at)
            page += card_html(profiles[at]);
        // With five profiles the first page shows indexes 0 and 1 and points to 2, the next points
        // to 4, and the last shows one card and no cursor. Reaching this with profiles left means
        // at least one card was added, so `at - 1` is a valid index.
        if (at < profiles.size())
            page += fmt::format("<div data-people-more=\"1.{}.{}\"></div>\n", at, text_of(profiles[at - 1], "id"));
        page += "</main>";
        response.set_content(page, "text/html; charset=utf-8");
    });
    routes.Get("/api/connections", [&site, people](const httplib::Request& request, httplib::Response& response) {
        auto user = site.user_of(request);
        if (!user)
            return site.refuse(request, response);
        auto viewer = text_of(*user, "id");
        std::lock_guard guard(people->lock);
        if (request.has_param("users")) {
            nlohmann::json states = nlohmann::json::object();
            auto users = request.get_param_value("users");
            // For "u1,u2" the pieces start at 0 and 3; the last has no comma, so its end is the
            // size, 5, and the next start of 6 ends the loop. An empty parameter still gives one
            // entry, for the empty id.
            for (std::size_t start = 0; start <= users.size();) {
                auto comma = std::min(users.find(',', start), users.size());
                auto id = users.substr(start, comma - start);
                states[id] = relation(people->connections, viewer, id);
                start = comma + 1;
            }
            return answer_json(response, { { "states", states }, { "me", viewer } });
        }
        auto list = request.get_param_value("list");
        nlohmann::json items = nlohmann::json::array();
        // "list" is compared with the relation as the viewer sees it, so "in" lists requests
        // received and "out" those sent.
        for (const auto& profile : people->profiles)
            if (auto id = text_of(profile, "id"); relation(people->connections, viewer, id) == list)
                items.push_back({ { "id", id }, { "name", profile["name"] },
                    { "at", people->connected_at[viewer].value(id, nlohmann::json()) } });
        answer_json(response, { { "items", items }, { "next", nullptr } });
    });
    routes.Post("/api/connections", [&site, people](const httplib::Request& request, httplib::Response& response) {
        auto user = site.user_of(request);
        if (!user)
            return site.refuse(request, response);
        auto viewer = text_of(*user, "id");
        auto body = nlohmann::json::parse(request.body, nullptr, false);
        auto other = text_of(body, "user");
        auto action = text_of(body, "action");
        std::lock_guard guard(people->lock);
        // Either entry may be created here as null. Creating the second leaves the first reference
        // valid, because JSON objects keep their entries in place.
        auto& mine = people->connections[viewer];
        auto& theirs = people->connections[other];
        // The two sides get opposite words: when u1 asks u2, u1 holds "out" and u2 holds "in", and
        // only the side holding "in" can accept.
        if (action == "request") {
            mine[other] = "out";
            theirs[viewer] = "in";
        } else if (action == "accept" && relation(people->connections, viewer, other) == "in") {
            mine[other] = "on";
            theirs[viewer] = "on";
        } else if (mine.is_object() && theirs.is_object()) {
            // Both directions go together, or one person would still see a relation the other no
            // longer has. The check for objects is needed because erasing a key from null throws.
            mine.erase(other);
            theirs.erase(viewer);
        }
        // Read once so both sides carry the same time, which is stamped after a removal too.
        auto now = site_clock::milliseconds();
        people->connected_at[viewer][other] = now;
        people->connected_at[other][viewer] = now;
        answer_json(response, { { "state", relation(people->connections, viewer, other) } });
    });
    routes.Get("/api/blocks", [&site, people](const httplib::Request& request, httplib::Response& response) {
        auto user = site.user_of(request);
        if (!user)
            return site.refuse(request, response);
        std::lock_guard guard(people->lock);
        nlohmann::json items = nlohmann::json::array();
        // Someone who has set nothing has a null entry here, which iterates as empty and gives an
        // empty list.
        for (const auto& [id, kind] : people->blocks[text_of(*user, "id")].items())
            items.push_back({ { "id", id }, { "kind", kind }, { "at", "2026-01-01T00:00:00Z" } });
        answer_json(response, { { "items", items }, { "next", nullptr } });
    });
    routes.Post("/api/blocks", [&site, people](const httplib::Request& request, httplib::Response& response) {
        auto user = site.user_of(request);
        if (!user)
            return site.refuse(request, response);
        auto body = nlohmann::json::parse(request.body, nullptr, false);
        std::lock_guard guard(people->lock);
        auto& mine = people->blocks[text_of(*user, "id")];
        auto other = text_of(body, "user");
        // The body must be known to be an object before "kind" is looked up, as a lookup by key
        // throws on other types. A kind that is missing or null means the mute or block is lifted.
        if (body.is_object() && body["kind"].is_string())
            mine[other] = body["kind"];
        else if (mine.is_object())
            mine.erase(other);
        // Answers the state after the change: the stored kind, or null once it is removed.
        answer_json(response, { { "kind", mine.contains(other) ? mine[other] : nlohmann::json() } });
    });
    routes.Get("/api/settings", [&site, people, settings_of](const httplib::Request& request, httplib::Response& response) {
        auto user = site.user_of(request);
        if (!user)
            return site.refuse(request, response);
        std::lock_guard guard(people->lock);
        answer_json(response, settings_of(text_of(*user, "id")));
    });
    routes.Post("/api/settings", [&site, people, settings_of](const httplib::Request& request, httplib::Response& response) {
        auto user = site.user_of(request);
        if (!user)
            return site.refuse(request, response);
        auto patch = nlohmann::json::parse(request.body, nullptr, false);
        std::lock_guard guard(people->lock);
        auto& settings = settings_of(text_of(*user, "id"));
        // Recorded before the check below, so a test also sees a body that was not an object and
        // changed nothing.
        people->settings_patches.push_back(patch);
        // The update replaces only the keys sent: {"notify_mail": 1} leaves the other settings
        // alone, and the answer is the whole record. Anything but an object would make it throw.
        if (patch.is_object())
            settings.update(patch);
        answer_json(response, settings);
    });
}

} // namespace quv::fakes
