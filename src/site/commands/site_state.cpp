/*
 * Builds the transport first, then moves it into one shared client together with the site
 * endpoint, the folder and the key store; a transport failure returns before any client exists.
 */
#include "site/commands/site_state.h"

#include "site/transport/http/http.h"

namespace quv::site::commands {

Result<std::shared_ptr<SiteState>> SiteState::create(const std::filesystem::path& support_folder,
    const util::http::Endpoints& endpoints, std::shared_ptr<vault::keyed::KeyStore> keys)
{
    auto http = QUV_TRY(transport::Http::create(endpoints.ca_file));
    auto client = std::make_shared<client::SiteClient>(
        std::make_unique<transport::Http>(std::move(http)), endpoints.site, support_folder, std::move(keys));
    return std::make_shared<SiteState>(SiteState { std::move(client) });
}

} // namespace quv::site::commands
