/*
 * Sends the due outbox entries to the site in signed batches and records what became of each. A
 * run sorts the entries under the store lock, sends with that lock released, then locks again and
 * merges the outcomes by id into a freshly read outbox. The sender lock is held throughout, so
 * runs sharing it do not overlap. Errors met while sending go into the report; failures to lock or
 * save are returned.
 */
#include "reports/upload.h"

#include <algorithm>
#include <unordered_map>

#include <fmt/format.h>

#include "reports/registration.h"
#include "reports/retry_time.h"
#include "util/json/read.h"

namespace quv::reports {
namespace {

// The wait for entries not yet tried when a failure other than a refusal or a 429 ends the run.
constexpr std::int64_t stopped_delay_ms = 60'000;

bool refusal(std::uint16_t status)
{
    return status == 400 || status == 413 || status == 422;
}

bool batch_succeeded(std::uint16_t status)
{
    return status >= 200 && status <= 299;
}

// A missing key, a negative number or another type counts as 0.
std::uint64_t count_of(const nlohmann::json& answer, const char* key)
{
    auto found = answer.find(key);
    if (found == answer.end() || !found->is_number_unsigned())
        return 0;
    return found->get<std::uint64_t>();
}

bool expired(std::int64_t now, std::int64_t at)
{
    std::int64_t age = 0;
    // If the subtraction overflows, the sign of `at` decides: far in the past is expired, far in
    // the future is not. An age exactly at the limit is not expired.
    return __builtin_sub_overflow(now, at, &age) ? at < 0 : age > report_expiry_ms;
}

// Step one of a run, under the store lock: entries from before a forget
// request stay here, old ones expire, and the due ones are copied out.
struct Sorted {
    std::vector<Entry> settled;
    std::vector<Entry> due;
};

// Pending entries whose next try lies ahead go into neither list, so the merge in `sync` leaves
// them as stored.
Sorted sort_out(std::vector<Entry> entries, std::int64_t forgotten_at, std::int64_t now, SyncReport& report)
{
    Sorted sorted;
    for (auto& entry : entries) {
        if (entry.status != EntryStatus::pending)
            continue;
        std::int64_t at = entry.report.facts().at;
        // Tested before expiry, so an old entry from before the forget request becomes local
        // instead of rejected. Either time at or before the request is enough.
        if (entry.received_at <= forgotten_at || at <= forgotten_at) {
            entry.status = EntryStatus::local;
            entry.next_attempt_at.reset();
            sorted.settled.push_back(std::move(entry));
        } else if (expired(now, at)) {
            entry.status = EntryStatus::rejected;
            entry.error = "expired";
            ++report.rejected;
            sorted.settled.push_back(std::move(entry));
        } else if (!entry.next_attempt_at || *entry.next_attempt_at <= now) {
            sorted.due.push_back(std::move(entry));
        }
    }
    return sorted;
}

// Takes the store lock just for this look, so it is not held during a send. A failure to lock
// counts as uploads being off.
bool still_uploading(ReportsLock& reports)
{
    auto store = lock_store(reports);
    return store && (*store)->upload_enabled();
}

void mark_sent(std::span<Entry> batch, std::int64_t now)
{
    for (auto& entry : batch) {
        entry.status = EntryStatus::sent;
        ++entry.attempts;
        entry.sent_at = now;
        entry.next_attempt_at.reset();
        entry.error.reset();
    }
}

void mark_failed(std::span<Entry> batch, std::optional<PostAnswer> answer, const std::string& failure,
    std::int64_t now, SyncReport& report)
{
    for (auto& entry : batch) {
        ++entry.attempts;
        entry.error = failure;
        // `attempts` counts failures of every kind, so earlier network errors also bring an entry
        // closer to rejection on a refusal.
        if (answer && refusal(answer->status) && entry.attempts > max_refusals) {
            entry.status = EntryStatus::rejected;
            ++report.rejected;
        } else if (answer && answer->status == 429) {
            entry.next_attempt_at = later_by(now, throttle_wait_ms(answer->retry_after));
        } else {
            // The count is already raised, so the first failure waits 60,000 << 1 ms, two minutes,
            // and the third eight. From the ninth on the six-hour cap holds.
            entry.next_attempt_at = later_by(now, backoff_ms(entry.attempts));
        }
    }
}

// The batches of one run, until the due entries are gone or a failure other
// than a refusal stops it.
void send_due(const Sender& with, std::int64_t now, std::span<Entry> rest, SyncReport& report)
{
    // Every batch is signed with these credentials, so nothing is sent without them. A quit during
    // registration leaves no error in the report.
    auto credentials = register_install(with.reports, with.transport, with.keys, now);
    if (!credentials && with.transport.stopped())
        return;
    if (!credentials) {
        report.error = credentials.error();
        return;
    }
    const std::string url = with.transport.site().url("benchmarkresults");
    // Asked before each batch, so turning uploads off during a run stops it before the next send.
    while (!rest.empty() && !with.transport.stopped() && still_uploading(with.reports)) {
        // Both spans view the caller's due entries, so the marks made below are seen by `sync`. A
        // batch of a non-empty rest holds at least one entry, which keeps the loop advancing.
        auto batch = rest.first(next_batch_size(rest));
        rest = rest.subspan(batch.size());
        report.attempted += batch.size();
        std::string body = batch_body(batch);
        // Signed before the body is moved into the request, over the very text that is sent.
        auto headers = signature_headers(*credentials, body);
        auto sent = with.transport.post_with_retry(url, std::move(body), std::move(headers));
        if (sent && batch_succeeded(sent->status)) {
            // A 2xx status alone settles the batch; an unreadable body only leaves these two
            // counts unchanged.
            if (auto answer = util::json::read_text<nlohmann::json>(sent->body);
                answer && answer->is_object()) {
                report.accepted += count_of(*answer, "accepted");
                report.duplicate += count_of(*answer, "duplicate");
            }
            mark_sent(batch, now);
            report.sent += batch.size();
            continue;
        }
        // The entries of a send cut by the quit stay due as they were.
        if (!sent && with.transport.stopped()) {
            report.attempted -= batch.size();
            return;
        }
        std::optional<PostAnswer> answer = sent ? std::optional(std::move(*sent)) : std::nullopt;
        std::string failure = answer
            ? fmt::format("{} answered {}.", with.transport.site().host, answer->status)
            : std::move(sent).error();
        mark_failed(batch, answer, failure, now, report);
        if (answer && answer->status == 401) {
            // The site no longer knows this install: register anew next time.
            if (auto forgotten = forget_refused_install(with.reports, now); !forgotten) {
                report.error = forgotten.error();
                return;
            }
        }
        report.error = failure;
        // A refusal concerns only this batch, so the next one is still tried.
        if (answer && refusal(answer->status))
            continue;
        std::int64_t delay = answer && answer->status == 429
            ? later_by(now, throttle_wait_ms(answer->retry_after))
            : later_by(now, stopped_delay_ms);
        // The untried entries are put off without raising their attempts. After a 500 at 1,000,000
        // they wait until 1,060,000, while a batch that failed for the first time waits until
        // 1,120,000.
        for (auto& entry : rest)
            entry.next_attempt_at = std::max(entry.next_attempt_at.value_or(delay), delay);
        return;
    }
}

} // namespace

std::size_t next_batch_size(std::span<const Entry> due)
{
    if (due.empty())
        return 0;
    // The 64 bytes cover the 48 of the surrounding JSON, and each entry adds one for its comma.
    // The first entry is taken without a size check, so one over the limit goes alone instead of
    // blocking the queue.
    std::size_t bytes = 64 + due.front().report.text().size() + 1;
    std::size_t taken = 1;
    while (taken < due.size() && taken < max_batch_entries) {
        bytes += due[taken].report.text().size() + 1;
        if (bytes > max_batch_bytes)
            break;
        ++taken;
    }
    return taken;
}

std::string batch_body(std::span<const Entry> batch)
{
    std::string body = R"({"reports":[)";
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (i > 0)
            body += ',';
        body += batch[i].report.text();
    }
    body += R"(],"schema":"quv.benchmark-result/1"})";
    return body;
}

Result<SyncReport> sync(const Sender& with, std::int64_t now)
{
    // Held to the end, so a second run cannot read the same entries as due while this one is
    // sending them.
    std::lock_guard sending(with.sender);
    SyncReport report { .at = now };
    Sorted sorted;
    {
        // The scope ends before the sending starts, which frees the store for the ingest and for
        // the checks between batches.
        auto store = QUV_TRY(lock_store(with.reports));
        if (!store->upload_enabled())
            return fail(std::string(upload_off_text));
        sorted = sort_out(store->outbox(), store->measurement_state().forgotten_at, now, report);
    }
    if (!sorted.due.empty())
        send_due(with, now, sorted.due, report);

    // The map points into the two lists of `sorted`, which must not grow or shrink from here on.
    std::unordered_map<std::string, Entry*> outcomes;
    for (auto* list : { &sorted.settled, &sorted.due })
        for (auto& entry : *list)
            outcomes.insert_or_assign(entry.report.facts().id, &entry);
    auto store = QUV_TRY(lock_store(with.reports));
    // Read again: the ingest may have added entries meanwhile.
    auto entries = store->outbox();
    // Only entries still in the outbox are replaced, so new ones stay untouched and ones removed
    // meanwhile do not come back.
    for (auto& entry : entries)
        if (auto outcome = outcomes.find(entry.report.facts().id); outcome != outcomes.end())
            entry = std::move(*outcome->second);
    // Counted after the merge, so it includes entries not yet due and those added during the run.
    report.pending = static_cast<std::uint64_t>(
        std::ranges::count(entries, EntryStatus::pending, [](const Entry& entry) { return entry.status; }));
    // The outbox is saved first, so a run is recorded as the last sync only once its outcomes are
    // stored.
    QUV_TRY(store->save_outbox(std::move(entries), now));
    auto inbox = store->inbox_state();
    inbox.last_sync = report;
    QUV_TRY(store->save_inbox_state(inbox));
    return report;
}

} // namespace quv::reports
