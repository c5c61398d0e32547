/*
 * Gets the install its credentials and drops them when the site refuses them. register_install
 * looks in the store first, asks the site only when nothing is stored and no wait is running, and
 * stores what comes back: credentials after a 201, a retry time after a 429.
 * forget_refused_install removes the credentials, which sends the next register_install back to
 * the site.
 */
#include "reports/registration.h"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

#include "reports/measurement/event.h"
#include "reports/normalize.h"
#include "reports/retry_time.h"
#include "site/vault/keyed/key_store.h"
#include "util/json/read.h"

namespace quv::reports {
namespace {

// Exactly 64 hex digits in either case, the text of 32 bytes; 63 digits or a single other
// character fail.
bool hex_secret(const Credentials& credentials)
{
    return credentials.secret.size() == 64 && std::ranges::all_of(credentials.secret, [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

} // namespace

Result<Credentials> register_install(
    ReportsLock& reports, const Transport& transport, site::vault::keyed::KeyStore& keys, std::int64_t now)
{
    {
        auto store = QUV_TRY(lock_store(reports));
        if (auto stored = store->credentials(keys))
            return std::move(*stored);
        // With a stored time of 5,000, a call at 4,999 stops here and one at 5,000 asks.
        if (now < store->registration_retry_at())
            return fail(std::string(waiting_to_register_text));
    }
    auto answer = QUV_TRY(transport.post_with_retry(transport.site().url("api/olcum/kayit"), "{}", {}));
    if (answer.status == 201) {
        auto issued = util::json::read_text<Credentials>(answer.body);
        if (!issued || !issued->valid() || !hex_secret(*issued))
            return fail(std::string(unexpected_registration_text));
        auto store = QUV_TRY(lock_store(reports));
        // Credentials that cannot be sealed still serve this run: failing
        // here would register another install at every send. Without a
        // keyring, or with one the quit left undecided, nothing is new to say.
        if (auto saved = store->save_credentials(keys, *issued);
            !saved && !keys.deciding() && !keys.unavailable())
            fmt::print(stderr, "QUV skills keeps the install's registration for this run only: {}\n", saved.error());
        return std::move(*issued);
    }
    // Only a 429 leaves a wait behind. It counts from the caller's `now`, and the call still ends
    // in the failure below.
    if (answer.status == 429) {
        auto store = QUV_TRY(lock_store(reports));
        QUV_TRY(store->save_registration_retry(later_by(now, throttle_wait_ms(answer.retry_after))));
    }
    return fail(fmt::format("{} did not register this app ({}).", transport.site().host, answer.status));
}

Status forget_refused_install(ReportsLock& reports, std::int64_t now)
{
    auto store = QUV_TRY(lock_store(reports));
    auto state = store->measurement_state();
    if (state.enabled) {
        // Requeued and saved before the credentials go: an error here returns with them still
        // stored, so a later refusal can repeat both steps.
        QUV_TRY(measurement::requeue_inventory(state, now));
        QUV_TRY(store->save_measurement_state(std::move(state)));
    }
    return store->forget_credentials();
}

util::http::Headers signature_headers(const Credentials& credentials, std::string_view body)
{
    return {
        { std::string(install_header), credentials.install },
        { std::string(signature_header), sign(credentials.secret, body) },
    };
}

} // namespace quv::reports
