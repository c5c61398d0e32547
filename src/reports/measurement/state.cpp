/*
 * Maps the measurement state and its flags to JSON and keeps the event queue within its bound. The
 * field tables serve the state file, which uses the members' own names, while `write_value` gives
 * the front end its separate spelling.
 */
#include "reports/measurement/state.h"

#include <algorithm>

#include "util/json/read.h"

namespace quv::reports::measurement {
namespace {

using util::json::field;
using util::json::Presence::defaulted;

constexpr util::json::Record<Presence, 2> presence_record { "struct Presence",
    {
        field<&Presence::agent>("agent"),
        field<&Presence::via>("via"),
    } };

// A new member of `State` needs a line here and a higher count in the type.
constexpr util::json::Record<State, 9> state_record { "struct State",
    {
        field<&State::enabled>("enabled", defaulted),
        field<&State::deletion_pending>("deletion_pending", defaulted),
        field<&State::inventory>("inventory", defaulted),
        field<&State::seen>("seen", defaulted),
        field<&State::queue>("queue", defaulted),
        field<&State::batch_len>("batch_len", defaulted),
        field<&State::attempt>("attempt", defaulted),
        field<&State::next_attempt_at>("next_attempt_at", defaulted),
        field<&State::forgotten_at>("forgotten_at", defaulted),
    } };

} // namespace

const util::json::Table<Presence> Presence::json_table = presence_record;

const util::json::Table<State> State::json_table = state_record;

void write_value(util::json::Ordered& out, const Status& status)
{
    out = util::json::Ordered::object();
    out["enabled"] = status.enabled;
    out["deletionPending"] = status.deletion_pending;
    out["registered"] = status.registered;
}

State state_of_text(std::string_view text)
{
    // One failure discards the whole text: the default state has sharing off and an empty queue.
    auto read = util::json::read_text<State>(text);
    return read ? std::move(*read) : State {};
}

void cap_queue(State& state)
{
    auto& queue = state.queue;
    if (queue.size() <= max_queued_events)
        return;
    // The batch in flight must be resent as it was, so the oldest events
    // behind it are the ones that go.
    std::size_t in_flight = std::min<std::uint64_t>(state.batch_len, queue.size());
    // With 20,005 events and a batch of 100, the excess is 5 and the events at positions 100 to
    // 104 go. With a batch of 20,003 just 2 are removable, so the queue stays above its bound
    // until the batch is settled.
    std::size_t removable = queue.size() - in_flight;
    std::size_t excess = std::min(queue.size() - max_queued_events, removable);
    auto first = queue.begin() + static_cast<std::ptrdiff_t>(in_flight);
    queue.erase(first, first + static_cast<std::ptrdiff_t>(excess));
}

} // namespace quv::reports::measurement
