#include "util/http/shared_transport.h"

#include <map>

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace quv::util::http {

namespace {

constexpr std::size_t idle_handles_kept = 8;

struct StoreDeleter {
    void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
using Store = std::unique_ptr<X509_STORE, StoreDeleter>;

// libcurl's built-in CA bundle and CA folder, as it would read them itself.
struct SystemAuthorities {
    std::string bundle;
    std::string folder;
    // The bundle's certificates, parsed once; null when it did not read.
    Store certificates;
};

SystemAuthorities read_system_authorities()
{
    SystemAuthorities found;
    CurlEasy probe(curl_easy_init());
    char* text = nullptr;
    if (probe && curl_easy_getinfo(probe.get(), CURLINFO_CAINFO, &text) == CURLE_OK && text)
        found.bundle = text;
    text = nullptr;
    if (probe && curl_easy_getinfo(probe.get(), CURLINFO_CAPATH, &text) == CURLE_OK && text)
        found.folder = text;
    Store store(X509_STORE_new());
    if (store && !found.bundle.empty() && X509_STORE_load_file(store.get(), found.bundle.c_str()) == 1)
        found.certificates = std::move(store);
    ERR_clear_error();
    return found;
}

// Kept for the life of the process, past the end of `main`, since detached
// threads may still be in a transfer then.
const SystemAuthorities& system_authorities()
{
    static const auto* authorities = new SystemAuthorities(read_system_authorities());
    return *authorities;
}

// A store like the one libcurl builds for a verifying transfer: the system's
// bundle, its CA folder looked up by hash, the extra authorities, trusted
// certificates tried first and any of them accepted as an anchor.
Store build_store(const ExtraCa* extra)
{
    const auto& system = system_authorities();
    if (!system.certificates)
        return nullptr;
    Store store(X509_STORE_new());
    if (!store)
        return nullptr;
    STACK_OF(X509_OBJECT)* objects = X509_STORE_get0_objects(system.certificates.get());
    for (int i = 0; i < sk_X509_OBJECT_num(objects); ++i)
        if (X509* certificate = X509_OBJECT_get0_X509(sk_X509_OBJECT_value(objects, i)))
            X509_STORE_add_cert(store.get(), certificate);
    if (!system.folder.empty())
        X509_STORE_load_path(store.get(), system.folder.c_str());
    if (extra)
        extra->add_to(store.get());
    X509_STORE_set_flags(store.get(), X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
    // Duplicates between the bundle and the extra file are refused with an
    // error that means nothing here.
    ERR_clear_error();
    return store;
}

template<typename T> void set_easy_option(CURL* handle, CURLoption option, T value)
{
    static_cast<void>(curl_easy_setopt(handle, option, value));
}

} // namespace

std::shared_ptr<SharedTransport> SharedTransport::trusting(std::shared_ptr<const ExtraCa> extra)
{
    // Like the authorities, kept past the end of `main`.
    static auto* mutex = new std::mutex;
    static auto* transports = new std::map<std::string, std::shared_ptr<SharedTransport>>;
    std::string key = extra ? extra->fingerprint() : std::string();
    std::lock_guard lock(*mutex);
    auto& transport = (*transports)[key];
    if (!transport)
        transport = std::make_shared<SharedTransport>(extra);
    return transport;
}

SharedTransport::SharedTransport(std::shared_ptr<const ExtraCa> extra)
    : m_extra(std::move(extra))
    , m_share(curl_share_init())
{
    if (!m_share)
        return;
    curl_share_setopt(m_share, CURLSHOPT_LOCKFUNC, &SharedTransport::lock);
    curl_share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, &SharedTransport::unlock);
    curl_share_setopt(m_share, CURLSHOPT_USERDATA, this);
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
}

SharedTransport::~SharedTransport()
{
    m_idle.clear();
    if (m_share)
        curl_share_cleanup(m_share);
    if (X509_STORE* const* store = m_store.get())
        X509_STORE_free(*store);
}

X509_STORE* SharedTransport::store() const
{
    return m_store.get_or_init([this] { return build_store(m_extra.get()).release(); });
}

void SharedTransport::lock(CURL*, curl_lock_data data, curl_lock_access, void* self)
{
    static_cast<SharedTransport*>(self)->m_share_locks[data].lock();
}

void SharedTransport::unlock(CURL*, curl_lock_data data, void* self)
{
    static_cast<SharedTransport*>(self)->m_share_locks[data].unlock();
}

CurlEasy SharedTransport::take()
{
    CurlEasy handle;
    {
        std::lock_guard lock(m_idle_mutex);
        if (!m_idle.empty()) {
            handle = std::move(m_idle.back());
            m_idle.pop_back();
        }
    }
    if (handle)
        curl_easy_reset(handle.get());
    else
        handle.reset(curl_easy_init());
    return handle;
}

void SharedTransport::give_back(CurlEasy handle)
{
    std::lock_guard lock(m_idle_mutex);
    if (m_idle.size() < idle_handles_kept)
        m_idle.push_back(std::move(handle));
}

void SharedTransport::prepare(CURL* handle) const
{
    if (m_share)
        set_easy_option(handle, CURLOPT_SHARE, m_share);
    // The authorities are set by the handshake, which builds the store the
    // first time, so that a transfer that never gets that far (no network,
    // a refused connection) does not read the system's bundle; libcurl
    // itself reads no bundle or folder.
    set_easy_option(handle, CURLOPT_CAINFO, static_cast<const char*>(nullptr));
    set_easy_option(handle, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    set_easy_option(handle, CURLOPT_SSL_CTX_FUNCTION, &SharedTransport::use_store);
    set_easy_option(handle, CURLOPT_SSL_CTX_DATA, const_cast<SharedTransport*>(this));
}

CURLcode SharedTransport::use_store(CURL*, void* ssl_context, void* self)
{
    auto* context = static_cast<SSL_CTX*>(ssl_context);
    const auto& transport = *static_cast<SharedTransport*>(self);
    if (X509_STORE* store = transport.store()) {
        SSL_CTX_set1_cert_store(context, store);
        return CURLE_OK;
    }
    // The system's bundle did not read when the store was built: each
    // handshake reads the bundle and folder again, as libcurl would, and
    // fails with libcurl's code for an unreadable bundle.
    const auto& system = system_authorities();
    const char* bundle = system.bundle.empty() ? nullptr : system.bundle.c_str();
    const char* folder = system.folder.empty() ? nullptr : system.folder.c_str();
    bool loaded = (!bundle && !folder) || SSL_CTX_load_verify_locations(context, bundle, folder) == 1;
    ERR_clear_error();
    if (!loaded)
        return CURLE_SSL_CACERT_BADFILE;
    if (transport.m_extra)
        transport.m_extra->add_to(SSL_CTX_get_cert_store(context));
    return CURLE_OK;
}

} // namespace quv::util::http
