#pragma once

// The site's communities on a `FakeSite`: api/communities lists the
// directory (secret communities left out; "q" matches names, "category" and
// "before" filter, "sira" is taken and ignored), the signed-in user's lists
// ("mine" = "uye", "davet" or "istek") and takes new communities (201 {id,
// slug}, 409 "alinmis" for a taken slug); api/communities/{key} answers one
// community by slug or id with the caller's membership and permissions.
// api/communities/{key}/chat answers the chat's messages (all, "after" or
// "before" an id) with the caller's read mark and takes "gonder" (201
// {message}), "okundu" and "sikayet". Creating, the personal lists, the
// chat and the member lists need the session cookie, else 401.
// The management side: a community's `transfer` shows on its page;
// {key}/members pages through one list (?state=, ?rol=ekip for the team
// only, ?before= the cursor of the previous page) and applies member
// actions (POST {action, user, role, perms}), keeping each body as sent.
// Install before `start()`.

#include "fakes/site/fake_site.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quv::fakes {

class FakeSiteCommunities {
public:
    explicit FakeSiteCommunities(FakeSite& site);

    // A community as the site keeps it (id, slug, name, visibility, …),
    // with `members` mapping user ids to their membership {state, role,
    // muted}.
    void add(nlohmann::json community);
    // The query strings api/communities was listed with, in order.
    std::vector<std::string> list_queries() const;
    // How many people one page of a member list holds (50 by default).
    void set_member_page_size(std::size_t size);
    // The bodies of the member actions, as sent.
    std::vector<std::string> member_actions() const;

    // How the site acknowledges a read mark or a report: a JSON body, no
    // body at all, or an HTML page.
    enum class Acknowledgement { json, empty, html };
    void acknowledge_with(Acknowledgement form);
    // The "sikayet" bodies the chat received, in order.
    std::vector<nlohmann::json> chat_reports() const;

private:
    void serve_members(FakeSite& site);
    void serve_chat(FakeSite& site);

    struct Clubs {
        mutable std::mutex lock;
        nlohmann::json communities = nlohmann::json::array();
        std::vector<std::string> list_queries;
        std::size_t member_page_size = 50;
        std::vector<std::string> member_actions;
        Acknowledgement acknowledgement = Acknowledgement::json;
        std::vector<nlohmann::json> chat_reports;
        int issued = 0;
    };
    std::shared_ptr<Clubs> m_clubs = std::make_shared<Clubs>();
};

} // namespace quv::fakes
