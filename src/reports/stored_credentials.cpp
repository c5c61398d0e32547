// The install credentials of the report store: sealed in `install.bin`,
// moved there from the older plain `install.json`.

#include <sys/stat.h>

#include <cstdio>
#include <system_error>

#include <fmt/format.h>

#include "core/files/os_error.h"
#include "core/files/read_optional.h"
#include "core/files/write_atomic.h"
#include "reports/reports.h"
#include "site/vault/keyed/seal.h"
#include "site/vault/write_file.h"
#include "util/json/read.h"

namespace quv::reports {
namespace {

// Text that parses but fails the credentials' own check is treated like text that does not parse.
std::optional<Credentials> valid_credentials(std::string_view text)
{
    auto read = util::json::read_text<Credentials>(text);
    if (!read || !read->valid())
        return std::nullopt;
    return std::move(*read);
}

Status remove_if_present(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error && error != std::errc::no_such_file_or_directory)
        return fail(core::os_error_text(error));
    return {};
}

} // namespace

// A missing or unreadable file, another header, a failed opening and invalid content all give
// none, so callers cannot tell them apart and go on to their next source.
std::optional<Credentials> Reports::sealed_credentials(site::vault::keyed::KeyStore& keys) const
{
    auto sealed = core::read_optional(m_state / "install.bin");
    if (!sealed || !*sealed)
        return std::nullopt;
    std::string_view bytes = **sealed;
    if (!bytes.starts_with(site::vault::keyed::sealed_header))
        return std::nullopt;
    bytes.remove_prefix(site::vault::keyed::sealed_header.size());
    auto plain = site::vault::keyed::open(keys, install_purpose, bytes);
    if (!plain)
        return std::nullopt;
    return valid_credentials(std::string_view(reinterpret_cast<const char*>(plain->data()), plain->size()));
}

// Tries the sealed file, then the copy kept in memory after a failed save, then the legacy file.
// Not const, because reaching the legacy file also tries to move it into the sealed one.
std::optional<Credentials> Reports::credentials(site::vault::keyed::KeyStore& keys)
{
    if (auto sealed = sealed_credentials(keys))
        return sealed;
    if (m_unsealed_credentials)
        return m_unsealed_credentials;
    auto legacy = move_legacy_credentials(keys);
    return legacy ? std::optional(std::move(legacy->first)) : std::nullopt;
}

// Gives the legacy credentials together with the outcome of sealing them, so they can be used even
// when the save failed. None means there was nothing usable to move; an invalid file is left where
// it is.
std::optional<std::pair<Credentials, Status>> Reports::move_legacy_credentials(
    site::vault::keyed::KeyStore& keys)
{
    auto path = m_state / "install.json";
    auto plain = core::read_optional(path);
    if (!plain || !*plain)
        return std::nullopt;
    auto legacy = valid_credentials(**plain);
    if (!legacy)
        return std::nullopt;
    auto saved = save_credentials(keys, *legacy);
    // The plain file goes only after the sealed one is written, so a failed save never costs the
    // stored copy. A failed removal can be ignored, as install.bin is read first.
    if (saved)
        (void)remove_if_present(path);
    else
        // Kept for the next try, but for nobody else's eyes.
        ::chmod(path.c_str(), 0600);
    return std::pair { std::move(*legacy), saved };
}

void Reports::adopt_legacy_credentials(site::vault::keyed::KeyStore& keys)
{
    if (sealed_credentials(keys))
        return;
    auto moved = move_legacy_credentials(keys);
    if (moved && !moved->second)
        fmt::print(stderr,
            "QUV skills keeps the older install credentials in install.json until they can be sealed: {}\n",
            moved->second.error());
}

Status Reports::save_credentials(site::vault::keyed::KeyStore& keys, const Credentials& credentials)
{
    std::string plain = util::json::write_text(credentials);
    // The file is written only when sealing succeeded; a failure of either step ends up in
    // `saved`.
    auto saved = site::vault::keyed::seal(keys, install_purpose, plain).and_then([&](const auto& sealed) {
        return site::vault::write_file(m_state / "install.bin",
            std::string_view(reinterpret_cast<const char*>(sealed.data()), sealed.size()));
    });
    // The memory copy exists only while the latest save has failed, which lets this object go on
    // using credentials it could not store.
    if (saved)
        m_unsealed_credentials.reset();
    else
        m_unsealed_credentials = credentials;
    return saved;
}

// Text that does not read as an integer gives 0, the epoch.
std::int64_t Reports::registration_retry_at() const
{
    return util::json::read_text<std::int64_t>(read_state_file("registration-retry.json")).value_or(0);
}

Status Reports::save_registration_retry(std::int64_t at) const
{
    // Bare decimal digits are valid JSON, which is what registration_retry_at parses.
    return core::write_atomic(m_state / "registration-retry.json", std::to_string(at));
}

Status Reports::forget_credentials()
{
    // All three places have to be cleared: `credentials` would still answer from the memory copy,
    // and a remaining install.json would be sealed into a new install.bin.
    m_unsealed_credentials.reset();
    QUV_TRY(remove_if_present(m_state / "install.bin"));
    return remove_if_present(m_state / "install.json");
}

} // namespace quv::reports
