/*
 * Sends what measurement has due: either the request to delete what was shared or the queued
 * events in batches. The state is read under the store lock, the lock is released for each
 * request, and the outcome is written to the state as it then stands. Success settles the
 * back-off, failure lengthens it, and a stopped transport leaves the state as it was, so that
 * shutting down does not count as a failed try. Both paths sign their requests with the install
 * credentials.
 */
#include "reports/measurement_post.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include <fmt/format.h>

#include "reports/measurement/event.h"
#include "reports/registration.h"
#include "reports/retry_time.h"
#include "util/json/read.h"

namespace quv::reports {
namespace {

using measurement::State;

bool success(std::uint16_t status)
{
    return status >= 200 && status <= 299;
}

// One more failed try: a minute doubled per earlier failure up to six hours,
// or the wait the site asked for with a 429.
void back_off(State& state, std::int64_t now, std::optional<std::uint64_t> retry_after)
{
    // Stops at the largest value; wrapping to zero would make the subtraction below wrap too.
    if (state.attempt < std::numeric_limits<std::uint32_t>::max())
        ++state.attempt;
    // The failure is already counted, so the first one passes 0 and the third passes 2.
    std::int64_t wait = retry_after ? throttle_wait_ms(retry_after) : backoff_ms(state.attempt - 1);
    state.next_attempt_at = later_by(now, wait);
}

void settle(State& state)
{
    // With `batch_len` at zero the next batch is cut afresh, up to the full count.
    state.attempt = 0;
    state.batch_len = 0;
    state.next_attempt_at = 0;
}

// Changes the state as it is on file now and saves it.
template<typename Change> Status update_state(ReportsLock& reports, Change&& change)
{
    // Read again under the lock because the lock was free during the request and events may have
    // been queued meanwhile. A change that fails returns before anything is saved.
    auto store = QUV_TRY(lock_store(reports));
    auto state = store->measurement_state();
    QUV_TRY(change(*store, state));
    return store->save_measurement_state(std::move(state));
}

bool confirmed(const PostAnswer& answer)
{
    // A success status alone is not enough: the body must be a JSON object whose "ok" is the
    // boolean true, or the deletion stays pending.
    if (!success(answer.status))
        return false;
    auto body = util::json::read_text<nlohmann::json>(answer.body);
    if (!body || !body->is_object())
        return false;
    auto ok = body->find("ok");
    return ok != body->end() && *ok == true;
}

Status post_deletion(
    ReportsLock& reports, const Transport& transport, site::vault::keyed::KeyStore& keys, std::int64_t now)
{
    std::optional<Credentials> credentials;
    {
        // The lock covers just this block, so the store is free while the request runs. Switching
        // uploads off and removing the projects is repeated at each try.
        auto store = QUV_TRY(lock_store(reports));
        QUV_TRY(store->set_upload_enabled(false));
        QUV_TRY(store->remove_measurement_projects());
        // An `install.bin` that cannot be opened (a locked keyring, most
        // often) gives none and keeps the deletion pending below.
        credentials = store->credentials(keys);
    }
    std::optional<std::uint64_t> retry_after;
    if (credentials) {
        std::string body = "{}";
        auto headers = signature_headers(*credentials, body);
        auto answer
            = transport.post_with_retry(transport.site().url("api/olcum/sil"), body, std::move(headers));
        if (!answer && transport.stopped())
            return {};
        // A refused signature ends the matter like a confirmation: these credentials can no longer
        // ask for anything.
        if (answer && (confirmed(*answer) || signature_refused(answer->status, answer->body))) {
            auto store = QUV_TRY(lock_store(reports));
            QUV_TRY(store->forget_credentials());
        } else if (answer && answer->status == 429) {
            retry_after = answer->retry_after;
        }
    }
    return update_state(reports, [&](Reports& store, State& state) -> Status {
        // Credentials still on file mean that the deletion was not settled, whether the site
        // failed to confirm or the file could not be opened. With none left, or none from the
        // start, there is nothing more to ask for.
        if (store.registered()) {
            back_off(state, now, retry_after);
        } else {
            state.deletion_pending = false;
            settle(state);
        }
        return {};
    });
}

// The events of the next batch from the front of the queue, within the
// count and byte limits; an event too large for any batch is dropped.
struct Batch {
    // Kept beside the text so that `remove_sent` can find the events again after the request.
    std::vector<nlohmann::json> events;
    std::string body;
};

Batch take_batch(State& state)
{
    // A batch already under way keeps its count, so a resend holds the same events.
    std::size_t limit = state.batch_len ? state.batch_len : max_events_per_batch;
    Batch batch;
    // The 11 bytes of the opening text and the 2 of the closing one. Each event adds one for a
    // comma, which the first does not need: two events of 100 bytes count as 215 and make 214.
    std::size_t size = 13;
    batch.body = R"({"events":[)";
    for (const auto& event : state.queue) {
        if (batch.events.size() >= limit)
            break;
        std::string text = event.dump();
        // Ends the batch instead of skipping the event, which keeps the order; an empty batch from
        // a queue that is not empty means the front event alone is too large.
        if (size + text.size() + 1 > max_event_batch_bytes)
            break;
        size += text.size() + 1;
        if (!batch.events.empty())
            batch.body += ',';
        batch.body += text;
        batch.events.push_back(event);
    }
    batch.body += "]}";
    return batch;
}

// Drops the sent events from the queue, each once, wherever they now are.
void remove_sent(State& state, const std::vector<nlohmann::json>& sent)
{
    // Compared by value, since positions may have shifted during the request. Of two equal events
    // in the queue, one sent event removes one.
    for (const auto& event : sent)
        if (auto found = std::ranges::find(state.queue, event); found != state.queue.end())
            state.queue.erase(found);
}

Status post_events(
    ReportsLock& reports, const Transport& transport, site::vault::keyed::KeyStore& keys, std::int64_t now)
{
    auto credentials = register_install(reports, transport, keys, now);
    if (!credentials && transport.stopped())
        return {};
    if (!credentials)
        return update_state(reports, [&](Reports&, State& state) -> Status {
            back_off(state, now, std::nullopt);
            return {};
        });
    const std::string url = transport.site().url("api/olcum");
    // `sent` counts requests, so dropping an oversized event does not use up a batch.
    for (int sent = 0; sent < max_event_batches_per_call && !transport.stopped();) {
        Batch batch;
        {
            // Read anew for each batch, so that switching measurement off takes effect between two
            // of them.
            auto store = QUV_TRY(lock_store(reports));
            auto state = store->measurement_state();
            if (!state.enabled)
                return {};
            if (state.queue.empty()) {
                // A back-off left from earlier failures is cleared, or it would hold up the next
                // event queued; without one there is nothing to save.
                if (state.attempt == 0)
                    return {};
                settle(state);
                return store->save_measurement_state(std::move(state));
            }
            batch = take_batch(state);
            if (batch.events.empty()) {
                fmt::print(stderr, "QUV skills dropped a measurement event too large to send ({} bytes).\n",
                    state.queue.front().dump().size());
                state.queue.erase(state.queue.begin());
                state.batch_len = 0;
                QUV_TRY(store->save_measurement_state(std::move(state)));
                continue;
            }
            if (state.batch_len != batch.events.size()) {
                // Saved first, so that a batch sent again holds the same
                // events even when more are queued meanwhile.
                state.batch_len = batch.events.size();
                QUV_TRY(store->save_measurement_state(std::move(state)));
            }
        }
        ++sent;
        // Signed before the body is moved into the request, as the signature needs its exact text.
        auto headers = signature_headers(*credentials, batch.body);
        auto answer = transport.post_with_retry(url, std::move(batch.body), std::move(headers));
        // With 400, 413 and 415 the site rejects the content itself, so these events are dropped
        // like accepted ones and do not block the queue.
        if (answer
            && (success(answer->status) || answer->status == 400 || answer->status == 413
                || answer->status == 415)) {
            QUV_TRY(update_state(reports, [&](Reports&, State& state) -> Status {
                remove_sent(state, batch.events);
                settle(state);
                return {};
            }));
            continue;
        }
        if (!answer && transport.stopped())
            return {};
        // The events stay queued and `batch_len` is kept, so the next try begins with the same
        // batch.
        return update_state(reports, [&](Reports& store, State& state) -> Status {
            // Without the refused credentials the next try has to go through `register_install`
            // again, and the inventory is queued once more for it.
            if (answer && signature_refused(answer->status, answer->body)) {
                QUV_TRY(store.forget_credentials());
                QUV_TRY(measurement::requeue_inventory(state, now));
            }
            // A wait named by the site is honoured for 429 alone; other failures follow the
            // growing back-off.
            bool throttled = answer && answer->status == 429;
            back_off(state, now, throttled ? answer->retry_after : std::nullopt);
            return {};
        });
    }
    return {};
}

} // namespace

Status post_measurement(
    ReportsLock& reports, const Transport& transport, site::vault::keyed::KeyStore& keys, std::int64_t now)
{
    State state;
    {
        auto store = QUV_TRY(lock_store(reports));
        state = store->measurement_state();
    }
    // A try is due from the very millisecond of `next_attempt_at`; after a success it is 0 and
    // holds nothing back.
    if ((!state.enabled && !state.deletion_pending) || state.next_attempt_at > now)
        return {};
    // A pending deletion goes first, and no events are sent in the same call even if measurement
    // is on.
    if (state.deletion_pending)
        return post_deletion(reports, transport, keys, now);
    return post_events(reports, transport, keys, now);
}

} // namespace quv::reports
