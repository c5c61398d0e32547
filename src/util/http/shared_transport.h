#pragma once

// What every HTTP client of the process shares with the clients that trust
// the same authorities: one certificate store, so that the system's CA bundle
// is parsed once per process rather than on every TLS handshake; one cache of
// TLS sessions and name look-ups; and the idle transfer handles with the
// connections they keep open. Clients that trust different authorities never
// share a connection. The store is built by the first TLS handshake, so that
// neither making a client at start-up nor a transfer that fails before it
// reaches a server costs anything.

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <curl/curl.h>
#include <openssl/x509.h>

#include "util/http/curl_handle.h"
#include "util/http/extra_ca.h"
#include "util/sync/once_value.h"

namespace quv::util::http {

class SharedTransport {
public:
    // The one for the system's authorities plus `extra` (none: the system's
    // alone), made on first use. libcurl must have been started.
    [[nodiscard]] static std::shared_ptr<SharedTransport> trusting(std::shared_ptr<const ExtraCa> extra);

    // An idle handle, reset, or a new one; empty when libcurl cannot make one.
    [[nodiscard]] CurlEasy take();
    // Keeps a finished handle, with its open connections, for the next
    // transfer; a few are kept, the rest closed.
    void give_back(CurlEasy handle);

    // Sets the options that make a transfer use what is shared. Call after
    // every reset, before the transfer starts.
    void prepare(CURL* handle) const;

    explicit SharedTransport(std::shared_ptr<const ExtraCa> extra);
    ~SharedTransport();
    SharedTransport(const SharedTransport&) = delete;
    SharedTransport& operator=(const SharedTransport&) = delete;

private:
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self);
    static void unlock(CURL*, curl_lock_data data, void* self);
    static CURLcode use_store(CURL*, void* ssl_context, void* self);
    // Null when the system's bundle could not be read.
    X509_STORE* store() const;

    std::shared_ptr<const ExtraCa> m_extra;
    mutable util::sync::OnceValue<X509_STORE*> m_store;
    CURLSH* m_share;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> m_share_locks;

    std::mutex m_idle_mutex;
    std::vector<CurlEasy> m_idle;
};

} // namespace quv::util::http
