/*
 * Plays the communities of the site: their list, pages, chat, members, audit log, figures and
 * pictures, each community being one JSON object in a shared list. Handlers find a community by
 * slug or id, read or change its JSON under one lock, and shape the answer for the caller through
 * helpers such as `card` and `page`. Changes of membership are also recorded for the insights, and
 * chosen ones in the audit log. The methods at the end let a test fill the list, tune the answers
 * and read back what the application sent. A community needs its id, slug, name and visibility
 * before any answer shows it.
 */
#include "fakes/site/fake_site_communities.h"

#include "fakes/site/fake_site_clock.h"
#include "fakes/site/fake_site_insights.h"

#include <algorithm>
#include <map>
#include <set>

#include <fmt/format.h>

namespace quv::fakes {

namespace {

// How long an ownership offer stays open.
constexpr std::int64_t offer_lasts = 7 * site_clock::day_ms;

void answer_json(httplib::Response& response, const nlohmann::json& body, int status = 200)
{
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

// Someone signed out gets the empty id, which the helpers below take like any other: it finds no
// membership, so the answer is the one for a stranger.
std::string user_id(const std::optional<nlohmann::json>& user)
{
    return user ? user->value("id", "") : "";
}

// The entry is looked up with `contains` first because `[]` on a const object must not be given a
// missing key. The result is null for a stranger, and cards pass that on as `me`.
nlohmann::json membership(const nlohmann::json& community, const std::string& user)
{
    const auto& members = community["members"];
    return members.contains(user) ? members[user] : nlohmann::json();
}

// Lowers ASCII letters and leaves other bytes alone, so UTF-8 text stays intact but its non-ASCII
// letters compare with their case.
std::string lowered(std::string text)
{
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// An entry under "members" is not enough: requests, invitations and bans ("istek", "davet",
// "yasakli") are kept in the same map and differ by state.
bool is_member(const nlohmann::json& community, const std::string& user)
{
    auto me = membership(community, user);
    return me.is_object() && me.value("state", "") == "uye";
}

// Whether a member has chat messages of others after their read mark.
bool unread_chat(const nlohmann::json& community, const std::string& user)
{
    if (!is_member(community, user))
        return false;
    // A missing mark, or one that is not a number, counts as 0. With a mark of 3, message 4 from
    // someone else is unread, while message 4 by the user is not.
    auto marks = community.value("read", nlohmann::json::object());
    auto mark = marks.contains(user) && marks[user].is_number() ? marks[user].get<long long>() : 0;
    for (const auto& message : community.value("chat", nlohmann::json::array())) {
        auto sender = message.value("sender", nlohmann::json::object());
        auto id = message.value("id", nlohmann::json());
        if (sender.is_object() && sender.value("id", "") != user && id.is_number() && id.get<long long>() > mark)
            return true;
    }
    return false;
}

// The communities on a person's profile: those they are a member of, with their role.
nlohmann::json profile_communities(const nlohmann::json& communities, const std::string& user)
{
    // Takes communities of every visibility, so a "gizli" one shows here although the public list
    // leaves it out.
    auto joined = nlohmann::json::array();
    for (const auto& community : communities)
        if (is_member(community, user))
            joined.push_back({ { "id", community["id"] }, { "slug", community["slug"] }, { "name", community["name"] },
                { "avatar", community.value("avatar", nlohmann::json()) },
                { "role", membership(community, user).value("role", nlohmann::json()) } });
    return joined;
}

// What lists show of a community, seen by `user`. The membership map is reduced to its size and
// the caller's own entry, so the other people in it stay out of the answer. Optional members fall
// back to null, so their keys are present in every card.
nlohmann::json card(const nlohmann::json& community, const std::string& user)
{
    return { { "id", community["id"] }, { "slug", community["slug"] }, { "name", community["name"] },
        { "about", community.value("about", nlohmann::json()) },
        { "avatar", community.value("avatar", nlohmann::json()) },
        { "cover", community.value("cover", nlohmann::json()) }, { "members", community["members"].size() },
        { "visibility", community["visibility"] },
        { "category", community.value("category", nlohmann::json()) },
        { "mark", community.value("mark", nlohmann::json()) }, { "me", membership(community, user) },
        { "unread", unread_chat(community, user) } };
}

// Extends the card with what the community's own screen needs. `can` is worked out for the caller:
// a stranger may join an "acik" community, may only ask to enter an "onayli" one, and gets neither
// in a "gizli" one.
nlohmann::json page(const nlohmann::json& community, const std::string& user)
{
    auto body = card(community, user);
    // The unread flag belongs to lists; the page does without it.
    body.erase("unread");
    auto me = membership(community, user);
    bool member = is_member(community, user);
    // The role counts only together with the state "uye", so an entry that holds "sahip" in
    // another state gives no owner rights.
    bool owner = member && me.value("role", "") == "sahip";
    body["rules"] = community.value("rules", nlohmann::json());
    body["agents"] = community.value("agents", nlohmann::json::array());
    body["created_at"] = community.value("created_at", nlohmann::json());
    // The site turns on a community's own tabs (the official community's
    // news, picks, publishers, updates and support); the others have the four.
    body["tabs"] = community.value("tabs", nlohmann::json { "konular", "sohbet", "uyeler", "hakkinda" });
    body["slow"] = community.value("slow", nlohmann::json());
    body["owner"] = community.value("owner", nlohmann::json());
    body["transfer"] = community.value("transfer", nlohmann::json());
    body["can"] = { { "post", member }, { "chat", member }, { "manage", owner },
        { "join", !member && community["visibility"] == "acik" },
        { "request", !member && community["visibility"] == "onayli" }, { "owner", owner },
        { "perms", owner ? 127 : 0 } };
    return body;
}

// The community of a slug or id, as const as the list it is found in.
template<typename Json> Json* find(Json& communities, const std::string& key)
{
    // The result points into the list itself, so changes through it are kept. It holds only while
    // the caller has the lock and nothing is added to or erased from the list.
    for (auto& community : communities)
        if (community["slug"] == key || community["id"] == key)
            return &community;
    return nullptr;
}

// One answer of the chat with everything that fits, oldest first, hence `more` is false.
// `last_read` is the caller's own mark, null before the first one.
nlohmann::json chat_page(
    const nlohmann::json& community, const httplib::Request& request, const std::string& user)
{
    // -1 stands for a parameter that was not sent. `after` wins when both come: after=5 gives the
    // ids from 6 on, before=5 alone gives those below 5, and neither gives the whole chat.
    auto after = request.has_param("after") ? std::stoll(request.get_param_value("after")) : -1;
    auto before = request.has_param("before") ? std::stoll(request.get_param_value("before")) : -1;
    auto items = nlohmann::json::array();
    // Each message is copied, because "mine" depends on who asks and must not end up in the stored
    // chat.
    for (auto message : community["chat"]) {
        auto id = message["id"].get<long long>();
        if ((after >= 0 && id <= after) || (after < 0 && before >= 0 && id >= before))
            continue;
        message["mine"] = message["sender"]["id"] == user;
        items.push_back(std::move(message));
    }
    const auto& marks = community["read"];
    auto me = membership(community, user);
    return { { "items", items }, { "more", false },
        { "last_read", marks.contains(user) ? marks[user] : nlohmann::json() },
        { "slow", community.value("slow", nlohmann::json()) },
        { "mod", me.is_object() && me.value("role", "") == "sahip" } };
}

// Answers an accepted call in the form the test chose: JSON, an HTML page, or status 200 with no
// body. The application can thus be tried against each of them.
void acknowledge(httplib::Response& response, FakeSiteCommunities::Acknowledgement form)
{
    using Form = FakeSiteCommunities::Acknowledgement;
    if (form == Form::json)
        return answer_json(response, { { "ok", true } });
    response.status = 200;
    if (form == Form::html)
        response.set_content("<!doctype html><p>tamam</p>", "text/html");
}

// One person of a member list as the site sends it; `joined_at` is when
// their membership took its state (joined, asked, was invited or banned),
// none for a membership a test gave without one.
// A membership's role word: a member's role when a test gave none, null for
// a request to join, which holds no role yet.
nlohmann::json role_word(const nlohmann::json& membership)
{
    return membership.contains("role") ? membership["role"] : nlohmann::json("uye");
}

// The name falls back to the id when the membership has none, and missing times and permissions
// are sent as null, so the keys are always there. `membership` must have a state.
nlohmann::json person(const std::string& id, const nlohmann::json& membership)
{
    return { { "id", id }, { "name", membership.value("name", id) },
        { "role", role_word(membership) }, { "state", membership["state"] },
        { "joined_at", membership.value("joined_at", nlohmann::json()) },
        { "perms", membership.value("perms", nlohmann::json()) } };
}

// Appends an entry to a community's audit log, numbered from 1.
void append_audit(nlohmann::json& community, const nlohmann::json& actor, const std::string& action,
    const nlohmann::json& target, const nlohmann::json& target_user = nullptr,
    const nlohmann::json& detail = nullptr)
{
    // `[]` creates the member as null when the community has no log yet, and the next step turns
    // that into an array. The first entry then gets size 0 + 1 = 1, and the ids rise from there,
    // which the paging of the log relies on.
    auto& log = community["audit"];
    if (!log.is_array())
        log = nlohmann::json::array();
    log.push_back({ { "id", log.size() + 1 },
        { "actor",
            { { "id", actor.value("id", "") }, { "name", actor.value("name", "") }, { "handle", nullptr } } },
        { "action", action }, { "target", target }, { "target_user", target_user }, { "detail", detail },
        { "at", site_clock::milliseconds() } });
}

// The person a member action names, as the audit log shows them.
nlohmann::json audit_person(const nlohmann::json& members, const std::string& id)
{
    // `id` must be in `members`, since `[]` on a const object may not be given a missing key;
    // `apply_action` checks that before it gets here.
    const auto& membership = members[id];
    return { { "id", id }, { "name", membership.value("name", id) },
        { "handle", membership.value("handle", nlohmann::json()) } };
}

// Applies one member action; the answer is the person's state after it.
// Role and permission changes are written to the audit log as `actor`'s.
nlohmann::json apply_action(nlohmann::json& community, const nlohmann::json& actor, const nlohmann::json& body)
{
    // Null is returned for an unknown action word, and for a role or permission change that names
    // someone without an entry. The caller turns null into a 400, so a successful action has to
    // return an object.
    auto& members = community["members"];
    std::string action = body.value("action", "");
    std::string user = body.value("user", "");
    // Taken before the change, so that it can be compared with the state afterwards.
    bool was_member = is_member(community, user);
    auto now = site_clock::milliseconds();
    // An offer is only noted, together with the moment it runs out; the roles stay as they are.
    // `now` is in milliseconds, so `until` lies 7 * 86'400'000 = 604'800'000 later.
    if (action == "devir")
        community["transfer"] = { { "to", user }, { "until", now + offer_lasts } };
    else if (action == "devir-iptal")
        community["transfer"] = nullptr;
    else if (action == "kabul" || action == "davet")
        members[user] = { { "state", action == "kabul" ? "uye" : "davet" }, { "role", "uye" }, { "muted", false },
            { "joined_at", now } };
    else if (action == "yasakla")
        members[user] = { { "state", "yasakli" }, { "role", "uye" }, { "muted", false }, { "joined_at", now } };
    else if (action == "reddet" || action == "at" || action == "yasak-kaldir")
        members.erase(user);
    else if (action == "rol" || action == "izin") {
        // Without this check the `[]` below would create an entry for a person the community does
        // not know.
        if (!members.contains(user))
            return nullptr;
        if (body.contains("role"))
            members[user]["role"] = body["role"];
        // A new moderator starts with the first four permissions unless others are given.
        bool made_moderator = action == "rol" && body.value("role", "") == "yonetici";
        // 15 is 1 + 2 + 4 + 8, the four lowest bits. A "rol" to "yonetici" without "perms" stores
        // 15; a "rol" back to "uye" without them stores null and so takes the old permissions
        // away.
        members[user]["perms"] = body.value("perms", made_moderator ? nlohmann::json(15) : nlohmann::json());
        // The person goes into `target_user`, so `target` stays null. `detail` names the new role
        // for "rol" and is null for "izin".
        append_audit(community, actor, action, nullptr, audit_person(members, user),
            action == "rol" ? body.value("role", nlohmann::json()) : nlohmann::json());
    } else
        return nullptr;
    // Records only a real change of membership. "kabul" on a request goes from false to true and
    // counts as "join", "at" on a member counts as "leave", and "davet" to a stranger changes
    // nothing and is not recorded.
    if (is_member(community, user) != was_member)
        insights::record(community, was_member ? "leave" : "join", user, now);
    // The transfer is always part of the answer, so the result is an object even when the person
    // was removed and has no state to report.
    nlohmann::json result { { "transfer", community.value("transfer", nlohmann::json()) } };
    if (members.contains(user)) {
        result["state"] = members[user]["state"];
        result["role"] = members[user]["role"];
        result["perms"] = members[user].value("perms", nlohmann::json());
    }
    return result;
}

// The caller's role in the community when they are a member: "sahip",
// "yonetici" or "uye"; empty otherwise.
std::string role_of(const nlohmann::json& community, const std::optional<nlohmann::json>& user)
{
    // `me` is a copy, so reading a missing "role" with `[]` adds a null to the copy and leaves the
    // community untouched. A null role gives the empty word.
    auto me = membership(community, user_id(user));
    if (!me.is_object() || me.value("state", "") != "uye" || !me["role"].is_string())
        return "";
    return me["role"];
}

// Tells the two kinds of action on the members route apart by their word: these five concern the
// caller, the rest concern the person named in "user". A body that is not an object is not an own
// action.
bool is_own_action(const nlohmann::json& body)
{
    static const std::set<std::string> words = { "katil", "istek", "istek-iptal", "ayril", "sessiz" };
    return body.is_object() && words.contains(body.value("action", ""));
}

// Changes the caller's own membership; the answer is the membership after
// it, with a null state once there is none.
nlohmann::json apply_own_action(
    nlohmann::json& community, const nlohmann::json& user, const nlohmann::json& body)
{
    // Works on the entry under the caller's own id and takes no "user" from the body.
    // `is_own_action` must have accepted the body first, as "action" is read here without a check.
    auto& members = community["members"];
    std::string id = user.value("id", "");
    std::string action = body["action"];
    bool was_member = is_member(community, id);
    auto now = site_clock::milliseconds();
    // Joining and asking write a whole new entry, so an earlier state, role or mute is gone. The
    // last branch is left for "sessiz", which only changes the mute of an existing entry and does
    // nothing for a stranger.
    if (action == "katil")
        members[id] = { { "state", "uye" }, { "role", "uye" }, { "muted", false },
            { "name", user.value("name", id) }, { "joined_at", now } };
    else if (action == "istek")
        members[id] = { { "state", "istek" }, { "role", nullptr }, { "muted", false },
            { "name", user.value("name", id) }, { "joined_at", now } };
    else if (action == "istek-iptal" || action == "ayril")
        members.erase(id);
    else if (members.contains(id))
        members[id]["muted"] = body.value("on", false);
    // "katil" by a stranger is recorded as "join", "ayril" by a member as "leave". A request
    // leaves the membership as it was, so it is recorded on its own; withdrawing it is not
    // recorded.
    if (is_member(community, id) != was_member)
        insights::record(community, was_member ? "leave" : "join", id, now);
    else if (action == "istek")
        insights::record(community, "request", id, now);
    // After leaving there is no entry to read, so the nulls are written out and the answer keeps
    // its three keys.
    if (!members.contains(id))
        return { { "state", nullptr }, { "role", nullptr }, { "muted", false } };
    const auto& me = members[id];
    return { { "state", me["state"] }, { "role", me.value("role", nlohmann::json()) },
        { "muted", me.value("muted", false) } };
}

} // namespace

// Installs every route at once, so it has to run before the server starts. The handlers share
// `m_clubs` by pointer and hold the site by reference; the server runs them on its own threads,
// which is why each takes the lock before it touches the list.
FakeSiteCommunities::FakeSiteCommunities(FakeSite& site)
{
    auto& routes = site.server().routes();
    auto clubs = m_clubs;
    routes.Get(
        "/api/communities", [clubs, &site](const httplib::Request& request, httplib::Response& response) {
            auto user = site.user_of(request);
            std::lock_guard guard(clubs->lock);
            // Keeps the raw text after "?", not yet decoded, so a test can check exactly what was
            // asked. A request without a query is kept as an empty string.
            auto query = request.target.find('?');
            clubs->list_queries.push_back(query == std::string::npos ? "" : request.target.substr(query + 1));
            auto items = nlohmann::json::array();
            // The value of `mine` is a membership state: "uye" lists the communities joined,
            // "istek" those asked to enter. Hidden communities are included here, and the search
            // parameters are not looked at.
            if (request.has_param("mine")) {
                if (!user)
                    return answer_json(response, { { "error", "oturum" } }, 401);
                auto word = request.get_param_value("mine");
                for (const auto& community : clubs->communities)
                    if (auto me = membership(community, user_id(user));
                        me.is_object() && me.value("state", "") == word)
                        items.push_back(card(community, user_id(user)));
                return answer_json(response, { { "items", items }, { "next", nullptr } });
            }
            auto q = lowered(request.get_param_value("q"));
            auto category = request.get_param_value("category");
            auto before = request.get_param_value("before");
            // `before` is the id of the last community the caller has seen, and everything up to
            // and including it is skipped. With c1, c2, c3 and before=c2 the answer holds c3; an
            // id that is not in the list gives an empty answer.
            bool started = before.empty();
            for (const auto& community : clubs->communities) {
                if (!started) {
                    started = community["id"] == before;
                    continue;
                }
                if (community["visibility"] == "gizli")
                    continue;
                // The search looks for the text anywhere in the name, with both sides lowered;
                // other members such as "about" are not searched.
                if (!q.empty() && lowered(community["name"]).find(q) == std::string::npos)
                    continue;
                if (!category.empty() && community.value("category", nlohmann::json()) != category)
                    continue;
                items.push_back(card(community, user_id(user)));
            }
            answer_json(response, { { "items", items }, { "next", nullptr } });
        });
    routes.Post(
        "/api/communities", [clubs, &site](const httplib::Request& request, httplib::Response& response) {
            auto user = site.user_of(request);
            if (!user)
                return answer_json(response, { { "error", "oturum" } }, 401);
            auto body = nlohmann::json::parse(request.body, nullptr, false);
            // The parser is told not to throw, so broken JSON arrives as a value that is no object
            // and is refused here. That test must come first: `[]` on an object gives null for a
            // missing key, but on a text or a number it throws.
            if (!body.is_object() || !body["slug"].is_string() || !body["name"].is_string())
                return answer_json(response, { { "error", "gecersiz" } }, 400);
            std::lock_guard guard(clubs->lock);
            // `find` compares ids too, so a new slug may equal neither the slug nor the id of an
            // existing community; otherwise one key could mean two communities.
            if (find(clubs->communities, body["slug"]))
                return answer_json(response, { { "error", "alinmis" } }, 409);
            // The counter also numbers uploaded pictures, so after "club1" and one upload the next
            // community is "club3".
            std::string id = fmt::format("club{}", ++clubs->issued);
            std::string me = user_id(user);
            // The founder joins the community the moment it is founded.
            auto now = site_clock::milliseconds();
            clubs->communities.push_back({ { "id", id }, { "slug", body["slug"] }, { "name", body["name"] },
                { "about", body["about"] }, { "category", body["category"] },
                { "visibility", body["visibility"] }, { "agents", body["agents"] }, { "created_at", now },
                { "owner", { { "id", me }, { "name", user->value("name", "") } } },
                { "members",
                    { { me,
                        { { "state", "uye" }, { "role", "sahip" }, { "muted", false },
                            { "name", user->value("name", me) },
                            { "handle", user->value("handle", nlohmann::json()) }, { "joined_at", now } } } } },
                { "read", nlohmann::json::object() }, { "chat", nlohmann::json::array() } });
            insights::record(clubs->communities.back(), "join", me, now);
            answer_json(response, { { "id", id }, { "slug", body["slug"] } }, 201);
        });
    // The pattern has to match the whole path and its class has no slash, so
    // "/api/communities/rust/chat" does not end up here.
    routes.Get(R"(/api/communities/([A-Za-z0-9_-]+))",
        [clubs, &site](const httplib::Request& request, httplib::Response& response) {
            auto user = site.user_of(request);
            std::lock_guard guard(clubs->lock);
            auto* community = find(clubs->communities, request.matches[1]);
            if (!community)
                return answer_json(response, { { "error", "bulunamadi" } }, 404);
            // Reading the page changes the community: every visit is recorded, with an empty user
            // id when the visitor is signed out.
            insights::record(*community, "view", user_id(user), site_clock::milliseconds());
            answer_json(response, page(*community, user_id(user)));
        });
    site.tell_about_users("communities", [clubs](const std::string& user) {
        std::lock_guard guard(clubs->lock);
        return profile_communities(clubs->communities, user);
    });
    // Counts communities and not messages: five unread messages in one and a single one in another
    // give 2.
    site.tell_about_users("topluluk", [clubs](const std::string& user) {
        std::lock_guard guard(clubs->lock);
        auto count = std::count_if(clubs->communities.begin(), clubs->communities.end(),
            [&](const nlohmann::json& community) { return unread_chat(community, user); });
        return nlohmann::json(count);
    });
    serve_members(site);
    serve_chat(site);
    serve_reports(site);
    serve_management(site);
    routes.Get(R"(/api/communities/([A-Za-z0-9_-]+)/rozetler)",
        [clubs](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard guard(clubs->lock);
            const auto* community = find(clubs->communities, request.matches[1]);
            if (!community)
                return answer_json(response, { { "error", "bulunamadi" } }, 404);
            // The caller's own badges and progress there.
            if (request.get_param_value("ben") == "1")
                return answer_json(response, community->value("my_badges", nlohmann::json::object()));
            answer_json(response, community->value("badges", nlohmann::json::object()));
        });
    // Pictures are kept without the leading slash, so it is cut before the lookup:
    // "/m/c/club1/x.png" is found under "m/c/club1/x.png".
    routes.Get(R"(/m/[uc]/.+)", [clubs](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard guard(clubs->lock);
        auto picture = clubs->pictures.find(request.path.substr(1));
        if (picture == clubs->pictures.end())
            return answer_json(response, { { "error", "bulunamadi" } }, 404);
        response.set_content(picture->second.first, picture->second.second);
    });
}

// Reading and writing the chat. One POST route takes four actions: "gonder" and "sil" have answers
// of their own, while "okundu" and "sikayet" are only acknowledged, in the form the test set.
void FakeSiteCommunities::serve_chat(FakeSite& site)
{
    auto& routes = site.server().routes();
    auto clubs = m_clubs;
    routes.Get(R"(/api/communities/([A-Za-z0-9_-]+)/chat)",
        [clubs, &site](const httplib::Request& request, httplib::Response& response) {
            auto user = site.user_of(request);
            if (!user)
                return answer_json(response, { { "error", "oturum" } }, 401);
            std::lock_guard guard(clubs->lock);
            const auto* community = find(clubs->communities, request.matches[1]);
            if (!community)
                return answer_json(response, { { "error", "bulunamadi" } }, 404);
            answer_json(response, chat_page(*community, request, user_id(user)));
        });
    routes.Post(R"(/api/communities/([A-Za-z0-9_-]+)/chat)",
        [clubs, &site](const httplib::Request& request, httplib::Response& response) {
            auto user = site.user_of(request);
            if (!user)
                return answer_json(response, { { "error", "oturum" } }, 401);
            auto body = nlohmann::json::parse(request.body, nullptr, false);
            std::lock_guard guard(clubs->lock);
            auto* community = find(clubs->communities, request.matches[1]);
            if (!community)
                return answer_json(response, { { "error", "bulunamadi" } }, 404);
            // A body that is not a JSON object leaves the action empty, which matches none of the
            // words and ends in the 400 below.
            auto action = body.is_object() ? body.value("action", "") : "";
            if (action == "gonder") {
                auto& chat = (*community)["chat"];
                nlohmann::json message = { { "id", static_cast<long long>(chat.size()) + 1 },
                    { "text", body["text"] }, { "at", site_clock::text() },
                    { "sender", { { "id", user_id(user) }, { "name", user->value("name", "") } } } };
                // Stored before "mine" is added, so the flag goes only into the sender's answer
                // and the chat stays the same for everyone.
                chat.push_back(message);
                message["mine"] = true;
                return answer_json(response, { { "message", message } }, 201);
            }
            if (action == "sil") {
                auto& chat = (*community)["chat"];
                for (auto message = chat.begin(); message != chat.end(); ++message)
                    if ((*message)["id"] == body["id"]) {
                        // Erasing invalidates the iterator, so the loop must not go on; the return
                        // right after it sees to that.
                        chat.erase(message);
                        append_audit(*community, *user, "mesaj-sil", nullptr);
                        response.status = 204;
                        return;
                    }
                return answer_json(response, { { "error", "bulunamadi" } }, 404);
            }
            // The mark is read again by `chat_page` as `last_read` and by `unread_chat`, so a
            // later list shows the community as read up to this id.
            if (action == "okundu")
                (*community)["read"][user_id(user)] = body["id"];
            else if (action == "sikayet")
                clubs->chat_reports.push_back(body);
            else
                return answer_json(response, { { "error", "gecersiz" } }, 400);
            acknowledge(response, clubs->acknowledgement);
        });
}

void FakeSiteCommunities::serve_members(FakeSite& site)
{
    auto& routes = site.server().routes();
    auto clubs = m_clubs;
    routes.Get(R"(/api/communities/([A-Za-z0-9_-]+)/members)",
        [clubs, &site](const httplib::Request& request, httplib::Response& response) {
            // Any signed-in user gets the list; the session is only checked for being there.
            if (!site.user_of(request))
                return answer_json(response, { { "error", "oturum" } }, 401);
            std::lock_guard guard(clubs->lock);
            const auto* community = find(clubs->communities, request.matches[1]);
            if (!community)
                return answer_json(response, { { "error", "bulunamadi" } }, 404);
            auto state = request.get_param_value("state");
            bool team = request.get_param_value("rol") == "ekip";
            // Here `before` is a count of people already sent, not an id. With five matches and a
            // page size of 2, the first answer says next "2", the second "4", and the third holds
            // one person and a null `next`.
            std::size_t skip
                = request.has_param("before") ? std::stoul(request.get_param_value("before")) : 0;
            auto items = nlohmann::json::array();
            std::size_t seen = 0;
            nlohmann::json next = nullptr;
            // The entries come sorted by id, as the JSON object keeps its keys in order. That
            // makes the offset name the same place on the next call, as long as nobody enters or
            // leaves.
            for (const auto& [id, membership] : (*community)["members"].items()) {
                if (membership["state"] != state || (team && role_word(membership) == "uye"))
                    continue;
                // Comes after the filter, so `skip` counts matching people only.
                if (seen++ < skip)
                    continue;
                // Tested before adding, so `next` is set only when one more matching person
                // exists; a page that ends exactly with the last one has none.
                if (items.size() == clubs->member_page_size) {
                    next = std::to_string(skip + items.size());
                    break;
                }
                items.push_back(person(id, membership));
            }
            answer_json(response, { { "items", items }, { "next", next } });
        });
    routes.Post(R"(/api/communities/([A-Za-z0-9_-]+)/members)",
        [clubs, &site](const httplib::Request& request, httplib::Response& response) {
            auto user = site.user_of(request);
            if (!user)
                return answer_json(response, { { "error", "oturum" } }, 401);
            std::lock_guard guard(clubs->lock);
            // Noted before the lookup and the parsing, so a test also sees calls that end in 404
            // or 400. Calls from someone signed out are not noted.
            clubs->member_actions.push_back(request.body);
            auto* community = find(clubs->communities, request.matches[1]);
            if (!community)
                return answer_json(response, { { "error", "bulunamadi" } }, 404);
            auto body = nlohmann::json::parse(request.body, nullptr, false);
            auto result = is_own_action(body) ? apply_own_action(*community, *user, body)
                                              : apply_action(*community, *user, body);
            if (result.is_null())
                return answer_json(response, { { "error", "gecersiz" } }, 400);
            answer_json(response, result);
        });
}

// The audit log, the figures and the visits of a community.
void FakeSiteCommunities::serve_reports(FakeSite& site)
{
    auto& routes = site.server().routes();
    auto clubs = m_clubs;
    routes.Get(R"(/api/communities/([A-Za-z0-9_-]+)/denetim)",
        [clubs](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard guard(clubs->lock);
            const auto* community = find(clubs->communities, request.matches[1]);
            if (!community)
                return answer_json(response, { { "error", "bulunamadi" } }, 404);
            std::int64_t before
                = request.has_param("before") ? std::stoll(request.get_param_value("before")) : 0;
            auto items = nlohmann::json::array();
            nlohmann::json next = nullptr;
            const auto& log = community->value("audit", nlohmann::json::array());
            // Newest first, by walking the log from its end.
            for (auto entry = log.rbegin(); entry != log.rend(); ++entry) {
                // 0 means that no `before` was sent; entries start at 1, so it never stands for a
                // real one.
                if (before && (*entry)["id"].get<std::int64_t>() >= before)
                    continue;
                // `next` is the id of the last entry sent, and the next call asks for those below
                // it. With five entries and a page size of 2 the answers hold 5 and 4 (next "4"),
                // 3 and 2 (next "2"), then 1 with a null `next`.
                if (items.size() == clubs->audit_page_size) {
                    next = std::to_string(items.back()["id"].get<std::int64_t>());
                    break;
                }
                items.push_back(*entry);
            }
            answer_json(response, { { "items", items }, { "next", next } });
        });
    routes.Get(R"(/api/communities/([A-Za-z0-9_-]+)/icgoru)",
        [clubs](const httplib::Request& request, httplib::Response& response) {
            // The community and the reader are copied out, so that counting, and the call to the
            // test's own function, run after the lock is released.
            nlohmann::json community;
            BoardRecords board;
            auto period = request.get_param_value("gun");
            {
                std::lock_guard guard(clubs->lock);
                clubs->insight_periods.push_back(period);
                // Figures set by the test win over counted ones. They are answered before the
                // community is looked up, so they are given for any key.
                if (!clubs->insights.empty())
                    return answer_json(response, clubs->insights);
                const auto* kept = find(clubs->communities, request.matches[1]);
                if (!kept)
                    return answer_json(response, { { "error", "bulunamadi" } }, 404);
                community = *kept;
                board = clubs->board;
            }
            auto records = board ? board({ community.value("id", ""), community.value("slug", "") })
                                 : nlohmann::json::object();
            // Only "7" and "90" are taken as numbers. Anything else, an empty or unreadable text
            // included, means 30 days and never reaches `stoi`.
            int days = period == "7" || period == "90" ? std::stoi(period) : 30;
            answer_json(response, insights::counted(community, records, days, site_clock::milliseconds()));
        });
    routes.Post(R"(/api/communities/([A-Za-z0-9_-]+)/iz)",
        [clubs](const httplib::Request& request, httplib::Response& response) {
            // The body is kept as it came, without looking the community up, and the answer has no
            // content.
            std::lock_guard guard(clubs->lock);
            clubs->visits.push_back(request.body);
            response.status = 204;
        });
}

// Changes that need a role in the community: editing, deleting, and setting or removing its
// pictures.
void FakeSiteCommunities::serve_management(FakeSite& site)
{
    auto& routes = site.server().routes();
    auto clubs = m_clubs;
    // Finds the community a manager acts on, or answers why not.
    auto managed = [clubs, &site](const httplib::Request& request, httplib::Response& response,
                       bool owner_only) -> nlohmann::json* {
        // The caller must hold the lock and keep it while using the result, which points into the
        // list. On null the response has already been written, so the handler just returns.
        auto user = site.user_of(request);
        if (!user) {
            site.refuse(request, response);
            return nullptr;
        }
        auto* community = find(clubs->communities, request.matches[1]);
        if (!community) {
            answer_json(response, { { "error", "bulunamadi" } }, 404);
            return nullptr;
        }
        auto role = role_of(*community, user);
        // "sahip" always passes. "yonetici" passes unless `owner_only` is set, so such a user may
        // edit but gets 403 on a deletion; "uye" and strangers get 403 on both.
        if (role != "sahip" && (owner_only || role != "yonetici")) {
            answer_json(response, { { "error", "yetki" } }, 403);
            return nullptr;
        }
        return community;
    };
    routes.Post(R"(/api/communities/([A-Za-z0-9_-]+))",
        [clubs, managed](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard guard(clubs->lock);
            auto* community = managed(request, response, false);
            if (!community)
                return;
            // Kept once the right to edit is settled but before the body is checked, so a
            // malformed edit shows up in `edits()` while a forbidden one does not.
            clubs->edits.push_back(request.body);
            auto body = nlohmann::json::parse(request.body, nullptr, false);
            if (!body.is_object())
                return answer_json(response, { { "error", "gecersiz" } }, 400);
            // The community itself is left out by its address, so sending the unchanged name back
            // is accepted. The names are compared exactly, case included.
            if (body.contains("name"))
                for (const auto& other : clubs->communities)
                    if (&other != community && other["name"] == body["name"])
                        return answer_json(response, { { "error", "ayrilmis" } }, 400);
            // Only the members sent are replaced: {"about": "x"} leaves the rules and the name
            // alone. A null is stored as null and does not remove the key.
            for (const auto& [key, value] : body.items())
                (*community)[key] = value;
            answer_json(response, { { "ok", true } });
        });
    routes.Delete(R"(/api/communities/([A-Za-z0-9_-]+))",
        [clubs, managed](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard guard(clubs->lock);
            auto* community = managed(request, response, true);
            if (!community)
                return;
            auto& all = clubs->communities;
            // The distance from the first element is the index: for the third community it is 2.
            // `community` is invalid after the erase and must not be used again.
            all.erase(all.begin() + (community - &all[0]));
            response.status = 204;
        });
    routes.Post(R"(/m/community/([A-Za-z0-9_-]+)/(avatar|cover))",
        [clubs, managed](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard guard(clubs->lock);
            auto* community = managed(request, response, false);
            if (!community)
                return;
            // Has to come before the lookup of the extension, as `at()` throws for a content type
            // that is not in the table.
            if (!picture_matches_type(request))
                return answer_json(response, { { "error", "gorsel" } }, 422);
            static const std::map<std::string, std::string> extensions
                = { { "image/png", "png" }, { "image/jpeg", "jpg" }, { "image/webp", "webp" } };
            std::string kind = request.matches[2];
            // For the community "club1" and a counter at 1, an avatar in PNG gets
            // "m/c/club1/avatar-00000002.png". The rising number gives every upload a new address,
            // so a cached older picture is not shown for it.
            auto path = fmt::format("m/c/{}/{}-{:08x}.{}", (*community)["id"].get<std::string>(), kind,
                ++clubs->issued, extensions.at(request.get_header_value("Content-Type")));
            clubs->pictures[path] = { request.body, request.get_header_value("Content-Type") };
            (*community)[kind] = "/" + path;
            answer_json(response, { { "url", "/" + path } }, 201);
        });
    // Removal shares one route with other owners of pictures, so it is registered with the site
    // under the query key "community". The user comes from there, and the role is checked here
    // with the same two words as for an upload.
    site.on_media_removal("community",
        [clubs](const nlohmann::json& user, const httplib::Request& request, httplib::Response& response) {
            std::lock_guard guard(clubs->lock);
            auto* community = find(clubs->communities, request.get_param_value("community"));
            if (!community)
                return answer_json(response, { { "error", "bulunamadi" } }, 404);
            auto role = role_of(*community, user);
            if (role != "sahip" && role != "yonetici")
                return answer_json(response, { { "error", "yetki" } }, 403);
            auto kind = request.get_param_value("kind");
            // The link starts with a slash and the key does not, hence `substr(1)`. With no
            // picture set there is nothing to erase, and the call still succeeds.
            if (auto link = community->value(kind, nlohmann::json()); link.is_string())
                clubs->pictures.erase(link.get<std::string>().substr(1));
            (*community)[kind] = nullptr;
            response.status = 204;
        });
}

std::vector<std::string> FakeSiteCommunities::edits() const
{
    std::lock_guard guard(m_clubs->lock);
    return m_clubs->edits;
}

// A copy, so a test can look at it while the server goes on changing the original. Null when no
// community has this slug or id.
nlohmann::json FakeSiteCommunities::community(const std::string& key) const
{
    std::lock_guard guard(m_clubs->lock);
    const auto* found = find(m_clubs->communities, key);
    return found ? *found : nlohmann::json();
}

nlohmann::json FakeSiteCommunities::official_card(const std::string& key) const
{
    std::lock_guard guard(m_clubs->lock);
    const auto* found = find(m_clubs->communities, key);
    if (!found)
        return nullptr;
    // Made for the empty user id, so nothing in it depends on a caller. The loop then keeps seven
    // members of the card and leaves out "me", "unread" and the rest; "members" is the count and
    // not the map.
    auto shown = card(*found, "");
    nlohmann::json official = nlohmann::json::object();
    for (const char* member : { "id", "slug", "name", "about", "avatar", "cover", "members" })
        official[member] = shown[member];
    return official;
}

// Writes an entry as if `actor` had acted, without carrying the action out. An unknown key is
// ignored.
void FakeSiteCommunities::log_action(const std::string& key, const nlohmann::json& actor,
    const std::string& action, const nlohmann::json& target)
{
    std::lock_guard guard(m_clubs->lock);
    if (auto* community = find(m_clubs->communities, key))
        append_audit(*community, actor, action, target);
}

void FakeSiteCommunities::set_audit_page_size(std::size_t size)
{
    std::lock_guard guard(m_clubs->lock);
    m_clubs->audit_page_size = size;
}

// The reader is asked at every answer of the figures with the community's id and slug. Without
// one, the figures are counted over an empty set of records.
void FakeSiteCommunities::read_boards_with(BoardRecords board)
{
    std::lock_guard guard(m_clubs->lock);
    m_clubs->board = std::move(board);
}

// An empty value, such as null or {}, brings the counted figures back.
void FakeSiteCommunities::set_insights(nlohmann::json insights)
{
    std::lock_guard guard(m_clubs->lock);
    m_clubs->insights = std::move(insights);
}

// One entry for each request in order, an empty string where no period was sent.
std::vector<std::string> FakeSiteCommunities::insight_periods() const
{
    std::lock_guard guard(m_clubs->lock);
    return m_clubs->insight_periods;
}

std::vector<std::string> FakeSiteCommunities::visits() const
{
    std::lock_guard guard(m_clubs->lock);
    return m_clubs->visits;
}

void FakeSiteCommunities::set_member_page_size(std::size_t size)
{
    std::lock_guard guard(m_clubs->lock);
    m_clubs->member_page_size = size;
}

std::vector<std::string> FakeSiteCommunities::member_actions() const
{
    std::lock_guard guard(m_clubs->lock);
    return m_clubs->member_actions;
}

// Fills in the containers the handlers index without asking: `card` and `chat_page` read
// "members", "read" and "chat" from a const object, where a missing key is not allowed.
void FakeSiteCommunities::add(nlohmann::json community)
{
    std::lock_guard guard(m_clubs->lock);
    for (const char* key : { "members", "read" })
        if (!community.contains(key))
            community[key] = nlohmann::json::object();
    if (!community.contains("chat"))
        community["chat"] = nlohmann::json::array();
    m_clubs->communities.push_back(std::move(community));
}

// Adds a message from someone else, numbered and stamped like one sent through the route, so it
// can make the chat unread for the members. An unknown key is ignored.
void FakeSiteCommunities::write_chat(const std::string& key, nlohmann::json sender, std::string text)
{
    std::lock_guard guard(m_clubs->lock);
    auto* community = find(m_clubs->communities, key);
    if (!community)
        return;
    auto& chat = (*community)["chat"];
    chat.push_back({ { "id", static_cast<long long>(chat.size()) + 1 }, { "text", std::move(text) },
        { "at", site_clock::text() }, { "sender", std::move(sender) } });
}

std::optional<std::string> FakeSiteCommunities::picture(const std::string& path) const
{
    std::lock_guard guard(m_clubs->lock);
    // Takes the path with or without the leading slash, so the link from a community's "avatar"
    // can be passed as it is.
    auto kept = m_clubs->pictures.find(path.starts_with('/') ? path.substr(1) : path);
    if (kept == m_clubs->pictures.end())
        return std::nullopt;
    return kept->second.first;
}

// The path is stored as given and must come without a leading slash ("m/u/…"), because the route
// and `picture()` cut it before they look.
void FakeSiteCommunities::add_picture(std::string path, std::string bytes, std::string content_type)
{
    std::lock_guard guard(m_clubs->lock);
    m_clubs->pictures[std::move(path)] = { std::move(bytes), std::move(content_type) };
}

void FakeSiteCommunities::acknowledge_with(Acknowledgement form)
{
    std::lock_guard guard(m_clubs->lock);
    m_clubs->acknowledgement = form;
}

std::vector<nlohmann::json> FakeSiteCommunities::chat_reports() const
{
    std::lock_guard guard(m_clubs->lock);
    return m_clubs->chat_reports;
}

std::vector<std::string> FakeSiteCommunities::list_queries() const
{
    std::lock_guard guard(m_clubs->lock);
    return m_clubs->list_queries;
}

// A ready example for tests: an open community owned by "u1", with "bora" as an ordinary member.
// It has no chat and no read marks of its own; `add` supplies them empty.
nlohmann::json owned_community()
{
    return { { "id", "c1" }, { "slug", "rust" }, { "name", "Rust people" }, { "about", "Crabs" },
        { "rules", "Be kind." }, { "visibility", "acik" }, { "owner", { { "id", "u1" }, { "name", "Ada" } } },
        { "members",
            { { "u1", { { "state", "uye" }, { "role", "sahip" }, { "name", "Ada" } } },
                { "bora", { { "state", "uye" }, { "role", "uye" }, { "name", "Bora" }, { "handle", "bora" } } } } } };
}

} // namespace quv::fakes
