#pragma once

// The upload of kept task reports: the due entries of the outbox go to the
// site's `benchmarkresults` in signed batches, and each entry records
// whether it was taken, refused for good or must wait for its next try.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "reports/entry.h"
#include "reports/inbox_state.h"
#include "reports/locked.h"
#include "reports/transport.h"
#include "util/result/result.h"

namespace quv::site::vault::keyed {
class KeyStore;
}

namespace quv::reports {

inline constexpr std::string_view upload_off_text = "Report upload is turned off.";

inline constexpr std::size_t max_batch_entries = 50;
inline constexpr std::size_t max_batch_bytes = 245'760;
// A pending report older than this is no longer worth sending.
inline constexpr std::int64_t report_expiry_ms = 603'000'000;
// Refusals (400, 413, 422) an entry outlives; the next one gives it up.
inline constexpr std::uint32_t max_refusals = 7;

// What a sender works with besides the time.
struct Sender {
    ReportsLock& reports;
    SenderLock& sender;
    const Transport& transport;
    site::vault::keyed::KeyStore& keys;
};

// How many entries from the front of `due` go into one batch: the first
// always, then as many as keep the batch within both limits.
[[nodiscard]] std::size_t next_batch_size(std::span<const Entry> due);

// {"reports":[…],"schema":"quv.benchmark-result/1"}, each report as kept.
[[nodiscard]] std::string batch_body(std::span<const Entry> batch);

// Sends what is due at `now` and records the outcomes. Waits for the sender
// lock and holds it throughout; holds the store lock only to read and write
// files, so that the store stays usable while requests are under way, and
// applies the outcomes by report id to the outbox as it then is. Stops early
// when upload is switched off meanwhile. Failures of the site or of the
// registration are no error of the call: they are kept in the entries and in
// the answer's `error`.
[[nodiscard]] Result<SyncReport> sync(const Sender& with, std::int64_t now);

} // namespace quv::reports
