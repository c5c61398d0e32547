#pragma once

// What the application keeps for measurement, the opt-in sharing of install
// and use events with the site: `measurement.json` with its event queue and
// inventory, and the flags the front end is shown.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/json/record.h"

namespace quv::reports::measurement {

inline constexpr std::string_view via_app = "uygulama";
inline constexpr std::string_view via_found = "elle";
inline constexpr std::string_view via_agent = "otonom";

inline constexpr std::string_view sharing_off_text = "Measurement sharing is off.";
inline constexpr std::string_view nothing_seen_text = "No shared install or use was found for this skill.";

// Where an item was found and how it came there.
struct Presence {
    // An agent id as `core::agent_id` gives it.
    std::string agent;
    // `via_app`, `via_found` or `via_agent`.
    std::string via;

    friend bool operator==(const Presence&, const Presence&) = default;

    static const util::json::Table<Presence> json_table;
};

// Item references to their presence, in byte order of the reference.
using PresenceMap = std::map<std::string, Presence>;

// The content of `measurement.json`. Every key may be missing; times are
// milliseconds since the Unix epoch.
struct State {
    bool enabled { false };
    // The user asked the site to forget what was shared and it has not
    // confirmed yet.
    bool deletion_pending { false };
    // What the agents held at the last inventory.
    PresenceMap inventory;
    // Every item ever found or reported, with its last presence.
    PresenceMap seen;
    // Events not yet accepted by the site, oldest first; objects with their
    // keys in byte order.
    std::vector<nlohmann::json> queue;
    // Events of the batch last sent or being sent, at the front of the queue.
    std::uint64_t batch_len { 0 };
    // Consecutive failed sends.
    std::uint32_t attempt { 0 };
    std::int64_t next_attempt_at { 0 };
    std::int64_t forgotten_at { 0 };

    friend bool operator==(const State&, const State&) = default;

    static const util::json::Table<State> json_table;
};

// The flags the front end is shown.
struct Status {
    bool enabled { false };
    bool deletion_pending { false };
    // Install credentials exist, sealed or in their older plain form.
    bool registered { false };

    friend bool operator==(const Status&, const Status&) = default;
};

// The state of a file's text; anything that does not read gives the default.
[[nodiscard]] State state_of_text(std::string_view text);

// The bounds kept whenever the state and the project list are saved: the
// oldest queued events behind the batch in flight, and the oldest projects,
// go first.
inline constexpr std::size_t max_queued_events = 20'000;
inline constexpr std::size_t max_projects = 100;
void cap_queue(State& state);

// `enabled`, `deletionPending`, `registered`.
void write_value(util::json::Ordered& out, const Status& status);

} // namespace quv::reports::measurement
