/*
 * Builds measurement events as JSON and works out which installs must be announced again. The
 * re-queue goes through the queued events in order, lets the first mention of each reference
 * decide, and sets the new events ahead of the old ones. The state changes only after every event
 * has been built, so a failure leaves it as it was.
 */
#include "reports/measurement/event.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "util/crypto/uuid.h"

namespace quv::reports::measurement {
namespace {

// How far back re-queued installs may be dated: seven days less a minute.
constexpr std::int64_t requeue_reach_ms = 604'740'000;

enum class Mention {
    // The event announces the item as present.
    present,
    // The event names the item without announcing it.
    named,
    other,
};

Mention mention_of(const std::string& type)
{
    if (type == "install" || type == "task_end" || type == "skill_activated")
        return Mention::present;
    if (type == "error" || type == "feedback" || type == "uninstall")
        return Mention::named;
    return Mention::other;
}

// The smallest integer `at` of the queue.
std::optional<std::int64_t> oldest_at(const std::vector<nlohmann::json>& queue)
{
    std::optional<std::int64_t> oldest;
    for (const auto& queued : queue) {
        if (!queued.is_object())
            continue;
        auto at = queued.find("at");
        if (at == queued.end() || !at->is_number_integer())
            continue;
        // An unsigned value beyond the signed range is capped; a plain cast would turn it negative
        // and make it the oldest.
        std::int64_t value = at->is_number_unsigned()
            ? static_cast<std::int64_t>(std::min<std::uint64_t>(at->get<std::uint64_t>(), INT64_MAX))
            : at->get<std::int64_t>();
        oldest = oldest ? std::min(*oldest, value) : value;
    }
    return oldest;
}

} // namespace

Result<nlohmann::json> event(
    std::string_view kind, std::string_view reference, const Presence& presence, std::int64_t at)
{
    auto id = QUV_TRY(util::crypto::Uuid::generate_v4());
    nlohmann::json skill = { { "id", reference }, { "installed_via", presence.via } };
    return nlohmann::json {
        { "id", id.simple() },
        { "type", kind },
        { "at", at },
        { "agent", presence.agent },
        { "skills", nlohmann::json::array({ std::move(skill) }) },
    };
}

quv::Status requeue_inventory(State& state, std::int64_t now)
{
    // Begins with the whole inventory; the queued events then take references out or put them in.
    PresenceMap pending = state.inventory;
    std::set<std::string, std::less<>> handled;
    for (const auto& queued : state.queue) {
        if (!queued.is_object())
            continue;
        auto type = queued.find("type");
        auto skills = queued.find("skills");
        if (type == queued.end() || !type->is_string() || skills == queued.end() || !skills->is_array())
            continue;
        Mention mention = mention_of(type->get_ref<const std::string&>());
        if (mention == Mention::other)
            continue;
        for (const auto& skill : *skills) {
            if (!skill.is_object())
                continue;
            auto id = skill.find("id");
            if (id == skill.end() || !id->is_string())
                continue;
            const auto& reference = id->get_ref<const std::string&>();
            // Later events for the same reference have no say: with an install followed by an
            // uninstall, the install already announces it.
            if (!handled.insert(reference).second)
                continue;
            if (mention == Mention::present) {
                pending.erase(reference);
            } else if (auto known = state.seen.find(reference); known != state.seen.end()) {
                // An error or uninstall that comes first would name an item nothing has announced,
                // so an install is added even if the inventory no longer holds it.
                pending.insert_or_assign(reference, known->second);
            }
        }
    }

    // With now at 1,000,000,000 and the oldest event at 100,000,000, the limit of 395,260,000
    // wins. Without a dated event the installs get now.
    std::int64_t at = std::max(oldest_at(state.queue).value_or(now), now - requeue_reach_ms);
    std::vector<nlohmann::json> front;
    front.reserve(pending.size() + state.queue.size());
    // Each goes in front of the last, so the highest reference ends up first.
    for (auto entry = pending.rbegin(); entry != pending.rend(); ++entry)
        front.push_back(QUV_TRY(event("install", entry->first, entry->second, at)));
    std::ranges::move(state.queue, std::back_inserter(front));
    state.queue = std::move(front);
    // The queue has a new front, so the old length would cover other events.
    state.batch_len = 0;
    return {};
}

} // namespace quv::reports::measurement
