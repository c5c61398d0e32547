#pragma once

// The vault's keys as items of the user's login keyring (the Secret Service):
// service "com.quvskills.desktop.vault", one item per purpose with the
// purpose as its account. One object serves the whole process; it caches
// every key it reads or makes, so the keyring is asked at most once per
// purpose and two first sealings for one purpose cannot make two keys.
// Tests use an in-memory store instead: this one talks to the real keyring.

#include "site/vault/keyed/key_store.h"
#include "util/http/quit.h"
#include "util/sync/poisonable.h"

#include <map>
#include <stop_token>
#include <string>

#include <gio/gio.h>

#include "desktop/linux/gobject_ptr.h"

namespace quv::site::vault::keychain {

inline constexpr std::string_view service = "com.quvskills.desktop.vault";
inline constexpr std::string_view item_label = "QUV skills";

class LoginKeychain final : public keyed::KeyStore {
public:
    // Once `quit` is asked (the process's quit by default), a keyring call
    // under way ends at once and every later one fails before it starts,
    // so that a keyring that never answers cannot hold the way out. Keys
    // already read are still answered from the cache.
    explicit LoginKeychain(std::stop_token quit = util::http::quit_token());
    LoginKeychain(const LoginKeychain&) = delete;
    LoginKeychain& operator=(const LoginKeychain&) = delete;

    // Errors: "key cache unavailable" (a holder of the cache failed),
    // "the keyring key has an unexpected size" (the item is left as it
    // is), "Secret Service: " and the keyring's own description (a call
    // the quit cut included).
    Result<std::optional<keyed::Key>> key(std::string_view purpose, keyed::Create create) override;

private:
    struct CancelCalls {
        GCancellable* calls;
        void operator()() const { g_cancellable_cancel(calls); }
    };

    desktop::linux_host::GObjectPtr<GCancellable> m_calls { g_cancellable_new() };
    std::stop_callback<CancelCalls> m_cancel_on_quit;
    // Held for the whole lookup, keyring calls included, so that all keyring
    // access of the process is serialised.
    util::sync::Poisonable<std::map<std::string, keyed::Key, std::less<>>> m_cache;
};

} // namespace quv::site::vault::keychain
