/*
 * Carries out the updater's operations with one set of settings: requests go through a client
 * built anew for each call, and parsing, signature checks and unpacking are handed to their own
 * modules. A check and a restore end in the same manifest reader, so a saved manifest is judged by
 * the same rules as a fresh one, against the running version. A download only stores bytes; the
 * signature is checked by verify, which install runs again before it changes the installed folder.
 */
#include "app_update/updater/http_updater.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include "app_update/cache.h"
#include "app_update/updater/fetch.h"
#include "app_update/updater/install_folder.h"
#include "app_update/updater/manifest.h"
#include "app_update/updater/minisign.h"
#include "core/files/file_descriptor.h"
#include "core/files/os_error.h"

namespace quv::app_update {
namespace {

using namespace std::chrono_literals;

// 1,048,576 bytes; a longer manifest arrives truncated and fetch_manifest refuses it.
constexpr std::uint64_t manifest_cap = 1 << 20;

// The connection gets at most 20 seconds and never more than the whole request: 20 of the
// archive's 900, and all 20 of the manifest's. The stop token from the settings goes to every
// client, so one stop request ends either kind of transfer.
Result<util::http::Client> client(const UpdaterSettings& settings, std::chrono::milliseconds total,
    std::optional<std::uint64_t> body_cap,
    std::optional<util::http::ClientSettings::LowSpeed> low_speed = std::nullopt)
{
    return util::http::Client::create({
        .user_agent = fmt::format("QUV-skills/{}", settings.current.text()),
        .connect_timeout = std::min<std::chrono::milliseconds>(total, 20s),
        .total_timeout = total,
        .idle_timeout = std::nullopt,
        .low_speed = low_speed,
        .body_cap = body_cap,
        .ca_file = settings.ca_file,
        .stop = settings.stop,
    });
}

// The bundle name the signature must name.
Result<std::string> signed_file_name(const Update& update)
{
    // The expected name is built from the parsed version, not taken from the address, so a
    // signature made for another version's bundle does not fit this update.
    auto version = parse(update.version);
    if (!version)
        return fail(fmt::format("the update has an invalid version: {}", update.version));
    return bundle_file_name(*version);
}

} // namespace

UpdaterSettings UpdaterSettings::from(
    const util::http::Endpoints& endpoints, Version current, std::filesystem::path installed_folder)
{
    UpdaterSettings settings {
        .site = endpoints.site,
        .ca_file = endpoints.ca_file,
        .current = std::move(current),
        .installed_folder = std::move(installed_folder),
    };
    // Without a key from the endpoints, the member's default, the release key, stays in place.
    if (endpoints.update_public_key)
        settings.public_key = *endpoints.update_public_key;
    return settings;
}

Result<std::optional<Update>> HttpUpdater::check()
{
    auto http = QUV_TRY(client(m_settings, 20s, manifest_cap));
    auto text = QUV_TRY(fetch_manifest(http, m_settings.site + "/app/latest.json"));
    if (!text)
        return std::optional<Update>();
    return read_manifest(*text, m_settings.current);
}

quv::Status HttpUpdater::download(
    const Update& update, const std::filesystem::path& target, const ChunkCallback& on_chunk)
{
    // The client is built before the file is opened, so a failure here leaves an existing target
    // untouched. No body cap is set because the archive's limit is enforced by fetch_archive.
    auto http = QUV_TRY(client(m_settings, 900s, std::nullopt, m_settings.archive_low_speed));
    // An earlier download at this path is emptied, and a symbolic link there is refused instead of
    // followed. A failed transfer leaves its partial file for the caller.
    core::FileDescriptor file(
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.get() < 0)
        return fail(core::os_error_text(errno));
    QUV_TRY(fetch_archive(http, update.url, file.get(), m_settings.bundle_limit, on_chunk));
    // Success is reported only once the bytes have been flushed to the device, so a write error
    // that shows up late still fails the download.
    if (::fsync(file.get()) != 0)
        return fail(core::os_error_text(errno));
    return {};
}

quv::Status HttpUpdater::verify(const Update& update, std::string_view archive)
{
    auto file_name = QUV_TRY(signed_file_name(update));
    return verify_minisign(m_settings.public_key, update.signature, archive, file_name);
}

Result<std::optional<Update>> HttpUpdater::restore(const nlohmann::json& manifest)
{
    // Written back to text so that it takes the same path as a fetched manifest; one saved before
    // its own version was installed is no longer newer and gives none.
    return read_manifest(manifest.dump(), m_settings.current);
}

quv::Status HttpUpdater::install(const Update& update, std::string_view archive)
{
    // Checked again here: the archive was read back from the disk.
    QUV_TRY(verify(update, archive));
    return install_folder(m_settings.installed_folder, archive);
}

} // namespace quv::app_update
