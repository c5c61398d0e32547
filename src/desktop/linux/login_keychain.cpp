/*
 * Fetches vault keys from the login keyring through libsecret and makes those that are missing on
 * request. A request tries the in-memory cache first, then the keyring, and only then generates a
 * key, which is stored before it is handed out. The cache lock spans all three steps, and both
 * keyring calls share one cancellable that the quit token triggers.
 */
#include "desktop/linux/login_keychain.h"

#include <algorithm>
#include <memory>
#include <string>

#include <fmt/format.h>
#include <libsecret/secret.h>

namespace quv::site::vault::keychain {

namespace {

const SecretSchema* vault_schema()
{
    // With DONT_MATCH_NAME a lookup matches on the service and account attributes alone, so the
    // schema name plays no part in finding an item.
    static const SecretSchema schema = {
        .name = "com.quvskills.desktop.vault",
        .flags = SECRET_SCHEMA_DONT_MATCH_NAME,
        .attributes = {
            { "service", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { "account", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING },
        },
    };
    return &schema;
}

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
struct ValueUnref {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;
using ValuePtr = std::unique_ptr<SecretValue, ValueUnref>;

std::string keyring_failure(const ErrorPtr& error)
{
    return fmt::format("Secret Service: {}", error ? error->message : "unknown error");
}

Result<std::optional<keyed::Key>> read_item(const std::string& purpose, GCancellable* cancel)
{
    GError* raw_error = nullptr;
    const std::string service_name(service);
    ValuePtr value(secret_password_lookup_binary_sync(vault_schema(), cancel, &raw_error, "service",
        service_name.c_str(), "account", purpose.c_str(), nullptr));
    // Takes ownership before any return, so the error is freed on every path.
    ErrorPtr error(raw_error);
    if (error)
        return fail(keyring_failure(error));
    // No value and no error means that the keyring has no such item, which is an empty success
    // rather than a failure.
    if (!value)
        return std::optional<keyed::Key> {};
    gsize length = 0;
    const gchar* data = secret_value_get(value.get(), &length);
    // The copy below reads exactly key_size bytes, so a shorter item would be read past its end.
    if (length != keyed::key_size)
        return fail("the keyring key has an unexpected size");
    keyed::Key key {};
    std::copy_n(reinterpret_cast<const std::uint8_t*>(data), keyed::key_size, key.begin());
    return std::optional<keyed::Key>(key);
}

Status add_item(const std::string& purpose, const keyed::Key& key, GCancellable* cancel)
{
    ValuePtr value(secret_value_new(reinterpret_cast<const gchar*>(key.data()),
        static_cast<gssize>(key.size()), "application/octet-stream"));
    GError* raw_error = nullptr;
    const std::string service_name(service);
    const std::string label(item_label);
    secret_password_store_binary_sync(vault_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.get(),
        cancel, &raw_error, "service", service_name.c_str(), "account", purpose.c_str(), nullptr);
    ErrorPtr error(raw_error);
    if (error)
        return fail(keyring_failure(error));
    return {};
}

} // namespace

// m_calls is declared before m_cancel_on_quit and so exists by now. This matters because a stop
// already requested runs the callback inside this constructor.
LoginKeychain::LoginKeychain(std::stop_token quit)
    : m_cancel_on_quit(std::move(quit), CancelCalls { m_calls.get() })
{
}

Result<std::optional<keyed::Key>> LoginKeychain::key(std::string_view purpose, keyed::Create create)
{
    auto cache = m_cache.lock();
    if (!cache)
        return fail("key cache unavailable");
    if (auto cached = (*cache)->find(purpose); cached != (*cache)->end())
        return std::optional<keyed::Key>(cached->second);

    std::string account(purpose);
    auto stored = QUV_TRY(read_item(account, m_calls.get()));
    if (stored) {
        (*cache)->emplace(account, *stored);
        return stored;
    }
    // A missing key is not cached, so the next request asks the keyring again.
    if (create == keyed::Create::No)
        return std::optional<keyed::Key> {};
    auto fresh = QUV_TRY(keyed::new_key());
    // Stored before it is cached: if the keyring refuses, the new key is dropped and the caller
    // gets the error, never a key that would be lost on exit.
    QUV_TRY(add_item(account, fresh, m_calls.get()));
    (*cache)->emplace(std::move(account), fresh);
    return std::optional<keyed::Key>(fresh);
}

} // namespace quv::site::vault::keychain
