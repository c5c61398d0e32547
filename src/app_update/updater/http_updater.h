#pragma once

// The updater facility over the site: the manifest at
// `<site>/app/latest.json`, archives checked against the release key, and
// the installed folder replaced as a whole.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "app_update/cache.h"
#include "app_update/updater.h"
#include "app_update/updater/fetch.h"
#include "app_update/updater/release_key.h"
#include "app_update/version.h"
#include "util/http/endpoints.h"
#include "util/http/quit.h"

namespace quv::app_update {

struct UpdaterSettings {
    // Scheme and host of the site, without a trailing "/".
    std::string site;
    std::optional<std::filesystem::path> ca_file;
    Version current;
    // The folder `install` replaces.
    std::filesystem::path installed_folder;
    // Base64 of a minisign public key file.
    std::string public_key { release_public_key };
    // The largest archive a download takes; tests make it smaller.
    std::uint64_t bundle_limit { app_update::bundle_limit };
    // The slowest archive download allowed, so that a host that drips bytes
    // or never answers cannot hold the download (and with it every update
    // check) until the whole-request limit; tests make the period shorter.
    util::http::ClientSettings::LowSpeed archive_low_speed { util::http::stall_limit };
    // Ends the transfers; the process's quit unless a test stops them.
    std::stop_token stop { util::http::quit_token() };

    // The site and CA file of the endpoints, and the public key they name
    // (the test build only), else the release key.
    static UpdaterSettings from(
        const util::http::Endpoints& endpoints, Version current, std::filesystem::path installed_folder);
};

class HttpUpdater final : public Updater {
public:
    explicit HttpUpdater(UpdaterSettings settings)
        : m_settings(std::move(settings))
    {
    }

    Result<std::optional<Update>> check() override;
    quv::Status download(
        const Update& update, const std::filesystem::path& target, const ChunkCallback& on_chunk) override;
    quv::Status verify(const Update& update, std::string_view archive) override;
    Result<std::optional<Update>> restore(const nlohmann::json& manifest) override;
    quv::Status install(const Update& update, std::string_view archive) override;
    bool stopped() const override { return m_settings.stop.stop_requested(); }

private:
    UpdaterSettings m_settings;
};

} // namespace quv::app_update
