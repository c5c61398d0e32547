#pragma once

// The one client of the site's interface. It builds every request (headers,
// session cookie, body caps), sends it once through its transport, lets every
// answer renew or end the session, and turns every failure into a
// `SiteError`. It keeps at most one session, sealed on disk in
// site/session.bin under a key of the vault, and counts the changes of the
// signed-in state so that the command layer knows when to tell the window.
// Safe to share between threads; no lock is held while a request is in
// flight.

#include "site/client/stored.h"
#include "site/error/site_error.h"
#include "site/models/me.h"
#include "site/models/session_status.h"
#include "site/transport/transport.h"
#include "site/vault/keyed/key_store.h"
#include "util/json/read.h"
#include "util/result/result.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quv::site::client {

using error::FieldTable;
using error::SiteError;

template<typename T> using SiteResult = Result<T, SiteError>;

// Byte caps of JSON request bodies.
inline constexpr std::size_t default_body_cap = 16'384;
inline constexpr std::size_t product_body_cap = 5'000'000;
inline constexpr std::size_t visit_body_cap = 1'024;

using WallClock = std::function<std::chrono::system_clock::time_point()>;

// Reads a 2xx answer's body as one JSON document of `T`; anything else (not
// JSON, empty, another shape, trailing text) is server "bad-response".
template<typename T> SiteResult<T> decode(const transport::Response& response)
{
    auto record = util::json::read_text<T>(response.body);
    if (!record)
        return fail(SiteError::bad_response(response.status));
    return std::move(*record);
}

class SiteClient {
public:
    // Loads the stored session; every problem with it (missing, unreadable,
    // sealed under another key, expired) leaves the client signed out,
    // silently. Trailing slashes of the base URL are dropped.
    SiteClient(std::unique_ptr<transport::Transport> transport, std::string_view base_url,
        const std::filesystem::path& support_folder, std::shared_ptr<vault::keyed::KeyStore> keys,
        WallClock clock = std::chrono::system_clock::now);

    SiteClient(const SiteClient&) = delete;
    SiteClient& operator=(const SiteClient&) = delete;

    const std::string& base_url() const { return m_base_url; }
    const std::filesystem::path& session_file() const { return m_session_file; }

    // --- requests -------------------------------------------------------

    // Sends `method` to base URL + "/" + `path` (no leading slash; it may
    // carry a query). A JSON body longer than `cap` bytes is refused as
    // tooLarge before anything is sent.
    SiteResult<transport::Response> request(transport::Method method, std::string_view path,
        const std::optional<nlohmann::json>& body, std::size_t cap, FieldTable table = {});

    // A JSON body the caller has written already (compact, keys in byte
    // order), moved into the request as it is: for bodies too large to copy
    // or write twice. tooLarge above `cap`, before anything is sent.
    SiteResult<transport::Response> post_written(
        std::string_view path, std::string body, std::size_t cap, FieldTable table = {});

    // A raw upload (pictures): POST with the caller's content type, no cap.
    SiteResult<transport::Response> post_bytes(
        std::string_view path, std::string_view content_type, std::string body);

    template<typename T> SiteResult<T> get_json(std::string_view path)
    {
        auto response = QUV_TRY(request(transport::Method::Get, path, std::nullopt, 0));
        return decode<T>(response);
    }

    template<typename T>
    SiteResult<T> post_json(std::string_view path, const nlohmann::json& body, FieldTable table = {})
    {
        auto response = QUV_TRY(request(transport::Method::Post, path, body, default_body_cap, table));
        return decode<T>(response);
    }

    // --- session --------------------------------------------------------

    // A copy of the token; none when signed out. The expiry is not looked at.
    // A saved session that waits for the keyring is opened first.
    std::optional<std::string> token();
    // Answers at once, never waiting for the keyring: a saved session that
    // waits for it is reported as pending.
    models::SessionStatus status() const;

    // Waits until the keyring has decided (at most the key store's limit)
    // and the saved session that waited for it is opened. True when `status`
    // now says what it could not say before the decision (no keyring, or
    // how the saved session came out), so that the window must be told.
    // False when the quit came before the decision: the saved session then
    // stays pending, and its file as it is.
    bool settle_keyring();

    // Moves whenever the signed-in state or the stored user changes; read
    // before and after an operation to know whether to emit "site-session".
    std::uint64_t change_count() const { return m_changes.load(); }

    // Takes a new or renewed token; the stored user survives only a renewal
    // of the same token.
    void store_token(std::string_view token, std::uint64_t lifetime_seconds);
    // Signs out and deletes the session file.
    void clear_session();
    // Applies the "quv_session" cookies of an answer, in order.
    void capture_cookie(const transport::Headers& headers);
    // Signs out only if the session still holds the token that was refused.
    void drop_if_token(std::string_view token);
    // Takes the token from the web sign-in window for 30 days; internal
    // "session-format" when it is not a session token.
    SiteResult<void> adopt_token(std::string_view token);

    // Reads api/me and keeps the stored user in step with it.
    SiteResult<models::Me> me();
    // `me`, failing as unauthenticated when the site knows no user.
    SiteResult<models::Me> signed_in();

private:
    SiteResult<transport::Response> send(transport::Method method, std::string_view path,
        std::optional<std::string> body, std::size_t cap, FieldTable table);
    SiteResult<transport::Response> exchange(
        transport::Request request, const std::optional<std::string>& sent, FieldTable table);
    void load_session();
    // The session file's session when it opens, reads and has not expired.
    std::optional<Stored> saved_session();
    void open_waiting_session();
    // Seals and writes the session; called with the session lock held. A
    // failure is reported on standard error and the session lives on in
    // memory.
    void save_session(const Stored& session);
    // Signs out with the session lock held.
    void clear_locked();
    std::int64_t now_ms() const;

    std::string m_base_url;
    std::unique_ptr<transport::Transport> m_transport;
    std::filesystem::path m_session_file;
    std::shared_ptr<vault::keyed::KeyStore> m_keys;
    WallClock m_clock;
    // A holder that failed leaves the session as it was; it is used all the
    // same, so a plain mutex suits it.
    mutable std::mutex m_session_lock;
    std::optional<Stored> m_session;
    std::atomic<std::uint64_t> m_changes { 0 };
    // Whether a saved session had to wait for the keyring when the client
    // was built; set then only.
    bool m_saved_waited = false;
    // Until it is opened, or a sign-in or sign-out makes it moot.
    std::atomic<bool> m_saved_waiting { false };
    // One opening at a time; a later caller finds it done.
    std::mutex m_saved_opening;
};

} // namespace quv::site::client
