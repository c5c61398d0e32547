#pragma once

// The managed state of the site commands: the one site client of the process,
// shared by every site command and by the web flow window.

#include "site/client/site_client.h"
#include "site/vault/keyed/key_store.h"
#include "util/http/endpoints.h"
#include "util/result/result.h"

#include <filesystem>
#include <memory>

namespace quv::site::commands {

struct SiteState {
    std::shared_ptr<client::SiteClient> client;

    // Builds the transport (trusting the endpoints' extra CA file) and a
    // client whose session lives in `support_folder`, sealed with a key from
    // `keys` (the login keyring in the application). Fails only when the
    // transport cannot be built, with its text.
    static Result<std::shared_ptr<SiteState>> create(const std::filesystem::path& support_folder,
        const util::http::Endpoints& endpoints, std::shared_ptr<vault::keyed::KeyStore> keys);
};

} // namespace quv::site::commands
