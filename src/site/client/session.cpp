#include "core/files/read_optional.h"
#include "site/client/session_cookie.h"
#include "site/client/site_client.h"
#include "site/vault/keyed/seal.h"
#include "site/vault/write_file.h"

#include <cstdio>
#include <limits>

#include <fmt/format.h>

namespace quv::site::client {

namespace {

using error::Kind;

constexpr std::int64_t max_ms = std::numeric_limits<std::int64_t>::max();

// The whole file, or none for any failure (a missing file included).
std::optional<std::string> read_file(const std::filesystem::path& path)
{
    auto bytes = core::read_optional(path);
    if (!bytes || !*bytes)
        return std::nullopt;
    return std::move(**bytes);
}

// A lifetime so long that the expiry would leave the signed range ends at the
// range's end; such a session stays usable until the site ends it.
std::int64_t expiry_after(std::int64_t now, std::uint64_t lifetime_seconds)
{
    constexpr std::uint64_t max_seconds = static_cast<std::uint64_t>(max_ms) / 1000;
    if (lifetime_seconds > max_seconds)
        return max_ms;
    auto lifetime = static_cast<std::int64_t>(lifetime_seconds) * 1000;
    return now > max_ms - lifetime ? max_ms : now + lifetime;
}

} // namespace

std::int64_t SiteClient::now_ms() const
{
    auto since_epoch
        = std::chrono::duration_cast<std::chrono::milliseconds>(m_clock().time_since_epoch()).count();
    return since_epoch < 0 ? 0 : since_epoch;
}

std::optional<Stored> SiteClient::saved_session()
{
    auto content = read_file(m_session_file);
    if (!content || !content->starts_with(vault::keyed::sealed_header))
        return std::nullopt;
    auto sealed = std::string_view(*content).substr(vault::keyed::sealed_header.size());
    auto plain = vault::keyed::open(*m_keys, session_purpose, sealed);
    if (!plain)
        return std::nullopt;
    auto stored
        = read_session_record(std::string_view(reinterpret_cast<const char*>(plain->data()), plain->size()));
    if (!stored || stored->expires_at <= now_ms())
        return std::nullopt;
    return std::move(*stored);
}

void SiteClient::load_session()
{
    // Building the client never waits for a keyring that has not answered
    // yet: a saved session then waits, and the first caller that needs it
    // opens it.
    if (m_keys->deciding()) {
        auto content = read_file(m_session_file);
        m_saved_waited = content && content->starts_with(vault::keyed::sealed_header);
        m_saved_waiting = m_saved_waited;
        return;
    }
    m_session = saved_session();
}

void SiteClient::open_waiting_session()
{
    if (!m_saved_waiting)
        return;
    std::lock_guard opening(m_saved_opening);
    if (!m_saved_waiting)
        return;
    // Opening waits for the keyring, without the session lock, so that
    // `status` answers meanwhile.
    auto saved = saved_session();
    // A keyring that is still undecided (the quit came first) opened
    // nothing: the saved session is neither there nor gone.
    if (m_keys->deciding())
        return;
    std::lock_guard guard(m_session_lock);
    // A sign-in or sign-out meanwhile is the user's later word.
    if (m_saved_waiting.exchange(false))
        m_session = std::move(saved);
}

bool SiteClient::settle_keyring()
{
    open_waiting_session();
    // Waits for the decision, which the quit may cut short.
    bool missing = m_keys->unavailable().has_value();
    if (m_keys->deciding())
        return false;
    return m_saved_waited || missing;
}

void SiteClient::save_session(const Stored& session)
{
    auto record = write_session_record(session);
    auto saved = vault::keyed::seal(*m_keys, session_purpose, record).and_then([&](const auto& sealed) {
        return vault::write_file(
            m_session_file, std::string_view(reinterpret_cast<const char*>(sealed.data()), sealed.size()));
    });
    // The session keeps working in memory; the user learns why it will not
    // survive a restart. Without a keyring the key store has said so once;
    // one still undecided was cut short by the quit, and the run is over.
    if (!saved && !m_keys->deciding() && !m_keys->unavailable())
        fmt::print(stderr, "QUV skills could not save the site session: {}\n", saved.error());
}

std::optional<std::string> SiteClient::token()
{
    open_waiting_session();
    std::lock_guard guard(m_session_lock);
    if (!m_session)
        return std::nullopt;
    return m_session->token;
}

models::SessionStatus SiteClient::status() const
{
    // A keyring still deciding counts as there, so that the page promises
    // nothing less until it has given up.
    bool keyring = m_keys->deciding() || !m_keys->unavailable();
    std::lock_guard guard(m_session_lock);
    if (!m_session)
        return { .keyring = keyring, .pending = m_saved_waiting };
    return models::SessionStatus { .signed_in = true, .user = m_session->user, .keyring = keyring };
}

void SiteClient::store_token(std::string_view token, std::uint64_t lifetime_seconds)
{
    std::lock_guard guard(m_session_lock);
    Stored next { .token = std::string(token), .expires_at = expiry_after(now_ms(), lifetime_seconds) };
    if (m_session && m_session->token == token)
        next.user = m_session->user;
    save_session(next);
    bool was_signed_out = !m_session;
    m_session = std::move(next);
    m_saved_waiting = false;
    if (was_signed_out)
        ++m_changes;
}

void SiteClient::clear_session()
{
    std::lock_guard guard(m_session_lock);
    clear_locked();
}

void SiteClient::clear_locked()
{
    m_saved_waiting = false;
    if (m_session) {
        m_session.reset();
        ++m_changes;
    }
    std::error_code ignored;
    std::filesystem::remove(m_session_file, ignored);
}

void SiteClient::capture_cookie(const transport::Headers& headers)
{
    for (const auto& header : headers) {
        if (header.name != "set-cookie")
            continue;
        auto effect = session_cookie_effect(header.value);
        if (std::holds_alternative<ClearSession>(effect))
            clear_session();
        else if (auto* store = std::get_if<StoreSession>(&effect))
            store_token(store->token, store->lifetime_seconds);
    }
}

void SiteClient::drop_if_token(std::string_view refused)
{
    // A token stored since the refused request was sent must survive.
    std::lock_guard guard(m_session_lock);
    if (m_session && m_session->token == refused)
        clear_locked();
}

SiteResult<void> SiteClient::adopt_token(std::string_view token)
{
    if (!is_session_token(token))
        return fail(SiteError::internal("session-format", "unexpected session cookie"));
    store_token(token, default_session_lifetime);
    return {};
}

SiteResult<models::Me> SiteClient::me()
{
    auto sent = token();
    auto response = QUV_TRY(request(transport::Method::Get, "api/me", std::nullopt, 0));
    auto raw = QUV_TRY(decode<models::RawMe>(response));

    if (raw.user) {
        // The user belongs to the token this request sent, or to the one its
        // own answer set; a session adopted meanwhile is another account's.
        auto answered = token_set_by(response.headers);
        bool changed = false;
        {
            std::lock_guard guard(m_session_lock);
            bool same_account = m_session && (m_session->token == sent || m_session->token == answered);
            if (same_account && m_session->user != raw.user) {
                Stored next = *m_session;
                next.user = raw.user;
                save_session(next);
                m_session = std::move(next);
                changed = true;
            }
        }
        if (changed)
            ++m_changes;
    } else if (sent) {
        drop_if_token(*sent);
    }
    return models::Me::from_raw(std::move(raw));
}

SiteResult<models::Me> SiteClient::signed_in()
{
    auto account = QUV_TRY(me());
    if (!account.user)
        return fail(SiteError::of(Kind::Unauthenticated));
    return account;
}

} // namespace quv::site::client
