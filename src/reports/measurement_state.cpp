// The measurement operations of the report store.

#include <system_error>

#include "core/agents/agent_id.h"
#include "core/created/paths.h"
#include "core/files/os_error.h"
#include "core/files/path_text.h"
#include "core/files/write_atomic.h"
#include "reports/measurement/event.h"
#include "reports/measurement/scan.h"
#include "reports/reports.h"
#include "util/json/read.h"

namespace quv::reports {
namespace {

constexpr const char* state_name = "measurement.json";
constexpr const char* projects_name = "measurement-projects.json";

} // namespace

// The file is read again on each call, so the operations below edit their own copy, and nothing
// they change lasts until save_measurement_state writes it back.
measurement::State Reports::measurement_state() const
{
    return measurement::state_of_text(read_state_file(state_name));
}

Status Reports::save_measurement_state(measurement::State state) const
{
    // The cap is applied at the save, so the operations here push events without checking the
    // queue's length.
    measurement::cap_queue(state);
    return write_pretty(state_name, util::json::to_json(state));
}

measurement::Status Reports::measurement_status() const
{
    auto state = measurement_state();
    return { .enabled = state.enabled, .deletion_pending = state.deletion_pending, .registered = registered() };
}

Result<measurement::Status> Reports::set_measurement_enabled(bool enabled) const
{
    auto state = measurement_state();
    // Sharing cannot be turned on while a deletion is still to be sent. Turning it off goes
    // through in that state.
    if (enabled && state.deletion_pending)
        return fail(std::string(deletion_pending_text));
    if (enabled != state.enabled) {
        state.enabled = enabled;
        QUV_TRY(save_measurement_state(std::move(state)));
    }
    return measurement_status();
}

// Starts from a default state instead of clearing the old one, so the queue, inventory and seen
// items are not carried over. Only the retry timing of a pending request is.
Result<measurement::Status> Reports::request_measurement_forget(std::int64_t now) const
{
    auto old = measurement_state();
    measurement::State fresh;
    // Without a registration there is no deletion to ask for, and the state is just reset.
    fresh.deletion_pending = registered();
    fresh.forgotten_at = now;
    if (old.deletion_pending) {
        // A repeated request keeps the retry timing of the one pending.
        fresh.attempt = old.attempt;
        fresh.next_attempt_at = old.next_attempt_at;
    }
    // The state is saved first. If a later step fails, the pending deletion is already on disk and
    // the call can be repeated.
    QUV_TRY(save_measurement_state(std::move(fresh)));
    QUV_TRY(set_upload_enabled(false));
    QUV_TRY(remove_measurement_projects());
    return measurement_status();
}

Status Reports::observe_app_install(std::string_view reference, std::string_view agent, std::int64_t now) const
{
    auto agent_id = core::agent_id(agent);
    // An unknown agent, like sharing being off, counts as success with nothing recorded.
    if (!agent_id)
        return {};
    auto state = measurement_state();
    if (!state.enabled)
        return {};
    measurement::Presence presence { std::string(*agent_id), std::string(measurement::via_app) };
    state.queue.push_back(QUV_TRY(measurement::event("install", reference, presence, now)));
    // The reference goes into the inventory along with its event, so the next record_inventory
    // that finds it does not queue a second install.
    state.inventory.insert_or_assign(std::string(reference), presence);
    state.seen.insert_or_assign(std::string(reference), presence);
    return save_measurement_state(std::move(state));
}

Status Reports::queue_feedback(
    std::string_view reference, const std::optional<std::string>& agent, bool useful, std::int64_t now) const
{
    auto state = measurement_state();
    if (!state.enabled)
        return fail(std::string(measurement::sharing_off_text));
    // Looks in `seen`, not in the inventory: record_inventory leaves uninstalled items in `seen`,
    // so feedback on them is still accepted.
    auto known = state.seen.find(std::string(reference));
    if (known == state.seen.end())
        return fail(std::string(measurement::nothing_seen_text));
    measurement::Presence presence = known->second;
    if (agent) {
        // An agent that is not recognised leaves the one from `seen` in place, and `via` stays as
        // seen in either case.
        if (auto agent_id = core::agent_id(*agent))
            presence.agent = *agent_id;
    }
    auto vote = QUV_TRY(measurement::event("feedback", reference, presence, now));
    vote["useful"] = useful;
    state.queue.push_back(std::move(vote));
    return save_measurement_state(std::move(state));
}

std::vector<std::filesystem::path> Reports::measurement_projects() const
{
    auto read = util::json::read_text<std::vector<std::string>>(read_state_file(projects_name));
    // A list that cannot be parsed counts as empty.
    if (!read)
        return {};
    return { read->begin(), read->end() };
}

Status Reports::observe_project(const std::filesystem::path& path) const
{
    if (!measurement_state().enabled)
        return {};
    auto projects = measurement_projects();
    for (const auto& known : projects) {
        if (core::created::same_path(known, path))
            return {};
    }
    projects.push_back(path);
    // New projects are added at the end, so the oldest are dropped from the front. With one too
    // many, the erased range is just the first entry.
    if (projects.size() > measurement::max_projects)
        projects.erase(projects.begin(),
            projects.end() - static_cast<std::ptrdiff_t>(measurement::max_projects));
    util::json::Ordered list = util::json::Ordered::array();
    for (const auto& project : projects)
        list.push_back(QUV_TRY(core::path_text(project)));
    return write_pretty(projects_name, list);
}

Status Reports::remove_measurement_projects() const
{
    std::error_code error;
    // Removing a file that does not exist sets no error, so a forget can be repeated.
    std::filesystem::remove(m_state / projects_name, error);
    if (error)
        return fail(core::os_error_text(error));
    return {};
}

// Compares the snapshot with the saved inventory: references that are new queue an install, those
// that are gone an uninstall.
Status Reports::record_inventory(measurement::inventory::Snapshot snapshot, std::int64_t now) const
{
    auto state = measurement_state();
    if (!state.enabled)
        return {};
    auto& found = snapshot.found;
    // For an agent whose scan was incomplete, a missing item proves nothing. Its earlier items are
    // carried over, or they would be queued as uninstalled. try_emplace leaves alone what the scan
    // did find.
    for (const auto& [reference, presence] : state.inventory) {
        if (snapshot.incomplete.contains(presence.agent))
            found.try_emplace(reference, presence);
    }
    if (found == state.inventory)
        return {};
    for (const auto& [reference, presence] : found) {
        if (!state.inventory.contains(reference)) {
            // An agent that reported installing the item itself knows better
            // than a plain find.
            auto known = state.seen.find(reference);
            bool by_agent = known != state.seen.end() && known->second.via == measurement::via_agent
                && presence.via == measurement::via_found;
            // The event must be built before `seen` is overwritten below, because `known` points
            // at the earlier presence there.
            state.queue.push_back(
                QUV_TRY(measurement::event("install", reference, by_agent ? known->second : presence, now)));
        }
        state.seen.insert_or_assign(reference, presence);
    }
    // Needs the old inventory, so it has to run before `found` replaces it.
    for (const auto& [reference, presence] : state.inventory) {
        if (!found.contains(reference))
            state.queue.push_back(QUV_TRY(measurement::event("uninstall", reference, presence, now)));
    }
    state.inventory = std::move(found);
    return save_measurement_state(std::move(state));
}

} // namespace quv::reports
