#pragma once

// The site's people on a `FakeSite`: profiles by id or handle (handles
// matched case-insensitively; a signed-in viewer of another's profile is
// told their relation to the person, the connection state and their own
// mute or block, a signed-out one none) and the own profile with its edit
// and handle
// (api/profil, listing the communities the site's memberships give and each
// pick's catalog row; a change answers the whole profile, whether it is open
// included), pins to the showcase (api/shelf, six at most), picture
// uploads (m/avatar, m/cover; the bytes must begin as the content type's
// picture) and removals (api/media); the people search (api/search), the
// people page in pages of two cards (people, 204 to a session the site does
// not know), connections with their states (api/connections), mutes and
// blocks (api/blocks), the settings (api/settings) and direct messages
// (api/messages: a first message to someone not connected waits in their
// box of requests, and until they accept it whatever its sender writes
// there is refused with 403 "istek-bekliyor"; one to a connection opens
// the conversation at once; a message can be taken back within the undo window,
// after which the site answers 404; a conversation counts as unread for
// whoever has not marked the other side's latest message read, and the
// notifications' "dm" counts those conversations; "dm-from" tells whose
// they are). Calls that need an
// account answer 401 and clear the cookie when the session is not one the
// site knows. Install before `start()`.

#include "fakes/site/fake_site.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quv::fakes {

class FakeSitePeople {
public:
    explicit FakeSitePeople(FakeSite& site);

    // A person the site knows; `profile` holds at least "id".
    void add_person(nlohmann::json profile);
    // The stored profile of `id`, or null.
    nlohmann::json person(const std::string& id) const;
    // How long a sent message may be taken back; a minute by default.
    void set_undo_window(std::chrono::milliseconds window);
    // The bodies of the reports of conversations, in order.
    std::vector<nlohmann::json> message_reports() const;
    // The settings patches as sent, in order.
    std::vector<nlohmann::json> settings_patches() const;
    // Messages carry the wall-clock time they were written at instead of a
    // fixed time.
    void use_clock_times();
    // `from` writes to `to` in their conversation (opened when there is
    // none); answering a request accepts it. False when `to` never wrote.
    bool write(const std::string& from, const std::string& to, const std::string& text);
    // Connects `a` and `b`, as after a connection request one of them
    // accepted.
    void connect(const std::string& a, const std::string& b);
    // Connects `a` and `b` and opens their conversation; `write` then adds
    // its messages.
    void open_conversation(const std::string& a, const std::string& b);

    struct People {
        mutable std::mutex lock;
        nlohmann::json profiles = nlohmann::json::array();
        // Viewer id to {other id: "out", "in" or "on"}.
        nlohmann::json connections = nlohmann::json::object();
        // Viewer id to {other id: when the relation last changed, in
        // milliseconds since the epoch}.
        nlohmann::json connected_at = nlohmann::json::object();
        // Viewer id to {other id: "sessiz" or "engel"}.
        nlohmann::json blocks = nlohmann::json::object();
        // Viewer id to the settings record.
        nlohmann::json settings = nlohmann::json::object();
        // {id, a (who wrote first), b, state, messages [{id, from, text, sent}],
        // read {user id: the id of the last message they read}}.
        nlohmann::json conversations = nlohmann::json::array();
        std::int64_t messages = 0;
        std::chrono::milliseconds undo_window = std::chrono::minutes(1);
        bool clock_times = false;
        std::vector<nlohmann::json> message_reports;
        std::vector<nlohmann::json> settings_patches;
    };

private:
    void connect_locked(const std::string& a, const std::string& b);
    void serve_relations(FakeSite& site);
    void serve_messages(FakeSite& site);

    std::shared_ptr<People> m_people = std::make_shared<People>();
};

} // namespace quv::fakes
