#pragma once

// The site's communities on a `FakeSite`: api/communities lists the
// directory (secret communities left out; "q" matches names, "category" and
// "before" filter, "sira" is taken and ignored), the signed-in user's lists
// ("mine" = "uye", "davet" or "istek") and takes new communities (201 {id,
// slug}, 409 "alinmis" for a taken slug); api/communities/{key} answers one
// community by slug or id with the caller's membership and permissions,
// and its chat's "slow" mode as added.
// api/communities/{key}/chat answers the chat's messages (all, "after" or
// "before" an id) with the caller's read mark and takes "gonder" (201
// {message}), "okundu" and "sikayet"; {key}/rozetler answers the
// community's "badges" as added (with ?ben=1 its "my_badges");
// {key}/members also takes the caller's own membership actions ("katil",
// "istek", "istek-iptal", "ayril", "sessiz") and answers the membership
// after them. A member's card is "unread" while the chat holds others'
// messages after their read mark; the site's notifications count those
// communities, and a profile lists its person's memberships. Pictures are served under m/u/ and
// m/c/ as added. Creating, the personal lists, the chat and the member
// lists need the session cookie, else 401.
// What the site does now carries its clock: a membership is dated when it
// takes its state (a founder's when the community is founded), an audit
// entry when it is written, and an ownership offer lapses a week after it
// is made.
// The management side: a community's `transfer` shows on its page;
// {key}/members pages through one list (?state=, ?rol=ekip for the team
// only, ?before= the cursor of the previous page) and applies member
// actions (POST {action, user, role, perms}), keeping each body as sent;
// a role or permission change is written to the audit log, and a new
// moderator given no permissions starts with 15.
// Moderation: {key}/chat takes "sil" on a chat message (204, no body) and
// writes the audit log that {key}/denetim pages through, newest first;
// topic moderation goes to `FakeSiteTopics`, whose hook can write the log
// through `log_action`. {key}/icgoru answers the insights it is given (else
// counts the period) and {key}/iz keeps each visit body. An owner or moderator changes the details
// (POST {key}, each body kept as sent; a name another community holds is
// "ayrilmis") and the pictures (m/community/{key}/avatar|cover keeps the
// bytes and answers their /m/c/ link; DELETE api/media?community=… removes
// one); the owner deletes the community (DELETE {key}). Install before
// `start()`.

#include "fakes/site/fake_site.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quv::fakes {

class FakeSiteCommunities {
public:
    explicit FakeSiteCommunities(FakeSite& site);

    // A community as the site keeps it (id, slug, name, visibility, …),
    // with `members` mapping user ids to their membership {state, role,
    // muted, joined_at (milliseconds, or none)}, and the site's words of its page's tabs in `tabs` when they
    // are not the four every community has.
    void add(nlohmann::json community);
    // The query strings api/communities was listed with, in order.
    std::vector<std::string> list_queries() const;
    // How many people one page of a member list holds (50 by default).
    void set_member_page_size(std::size_t size);
    // The bodies of the member actions, as sent.
    std::vector<std::string> member_actions() const;
    // Appends an entry to the audit log of the community `key`.
    void log_action(const std::string& key, const nlohmann::json& actor, const std::string& action,
        const nlohmann::json& target);
    // How many entries one page of the audit log holds (50 by default).
    void set_audit_page_size(std::size_t size);
    // What {key}/icgoru answers, and the periods it was asked for. Until
    // insights are given, it counts the period (fake_site_insights.h) from
    // the reads of the community's page, its members' joins, leaves and
    // requests, its chat and what `board` tells of its board (asked without
    // the lock, with the community's id and slug).
    void set_insights(nlohmann::json insights);
    using BoardRecords = std::function<nlohmann::json(const std::vector<std::string>& keys)>;
    void read_boards_with(BoardRecords board);
    std::vector<std::string> insight_periods() const;
    // The visit bodies, as sent.
    std::vector<std::string> visits() const;
    // The bodies of the detail changes, as sent.
    std::vector<std::string> edits() const;
    // The community as kept now (slug or id), null once it is gone.
    nlohmann::json community(const std::string& key) const;
    // The card of the community `key` that api/me names as the site's
    // official one ({id, slug, name, about, avatar, cover, members}), as the
    // directory shows it now; null once it is gone.
    nlohmann::json official_card(const std::string& key) const;

    // Someone else writes `text` in the chat of the community `key`
    // (sender {id, name, handle}).
    void write_chat(const std::string& key, nlohmann::json sender, std::string text);

    // A picture at `path` ("m/u/…" or "m/c/…"), served as `content_type`.
    void add_picture(std::string path, std::string bytes, std::string content_type);
    // The bytes kept at `path` (with or without its leading "/"), none when absent.
    std::optional<std::string> picture(const std::string& path) const;

    // How a read mark or a report is acknowledged: a JSON body, no body at
    // all, or an HTML page (as a captive portal in between answers).
    enum class Acknowledgement { json, empty, html };
    void acknowledge_with(Acknowledgement form);
    // The "sikayet" bodies the chat received, in order.
    std::vector<nlohmann::json> chat_reports() const;

private:
    void serve_members(FakeSite& site);
    void serve_chat(FakeSite& site);
    void serve_reports(FakeSite& site);
    void serve_management(FakeSite& site);

    struct Clubs {
        mutable std::mutex lock;
        nlohmann::json communities = nlohmann::json::array();
        std::vector<std::string> list_queries;
        std::size_t member_page_size = 50;
        std::vector<std::string> member_actions;
        Acknowledgement acknowledgement = Acknowledgement::json;
        std::vector<nlohmann::json> chat_reports;
        std::size_t audit_page_size = 50;
        nlohmann::json insights = nlohmann::json::object();
        BoardRecords board;
        std::vector<std::string> insight_periods;
        std::vector<std::string> visits;
        std::vector<std::string> edits;
        std::map<std::string, std::pair<std::string, std::string>> pictures;
        int issued = 0;
    };
    std::shared_ptr<Clubs> m_clubs = std::make_shared<Clubs>();
};

// An open community, "Rust people" (c1), that the signed-in account (u1, Ada)
// owns, with one plain member, Bora, who can be made a moderator.
nlohmann::json owned_community();

} // namespace quv::fakes
