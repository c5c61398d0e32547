/*
 * Builds loopback HTTPS peers around one shared TLS identity, fills them from a served catalog and
 * lists the environment variables that lead to them. The constructor does the seeding, and start()
 * then sets the peers running.
 */
#include "stand_in.h"

#include "core/builtin_catalog/builtin_catalog.h"
#include "picks/picks.h"

namespace quv::fake_site {

// Members initialise in declaration order, whatever this list says: m_identity exists before the
// peers that share it, and m_site before its port is read for m_provider_url.
StandIn::StandIn(const std::filesystem::path& folder, ServedCatalog catalog, const std::string& password,
    const std::string& web_token)
    : m_site(folder, m_identity)
    , m_github(folder, m_identity)
    , m_archives(folder, m_identity)
    , m_skills_registry(folder, m_identity)
    , m_mcp_registry(folder, m_identity)
    , m_provider_url("https://localhost:" + std::to_string(m_site.server().port()))
    , m_catalog(std::move(catalog))
    , m_repositories(m_github, m_archives)
{
    m_catalog.serve(m_site);
    m_catalog.publish_sources(m_repositories);
    m_repositories.publish();
    m_catalog.publish_registry_entries(m_skills_registry, m_mcp_registry);
    m_seeded = std::make_unique<SeededSite>(m_site, m_provider_url, m_catalog, password, web_token);
}

void StandIn::start()
{
    m_site.start();
    m_github.start();
    m_archives.start();
    m_skills_registry.start();
    m_mcp_registry.start();
}

std::vector<std::pair<std::string, std::string>> StandIn::endpoint_variables()
{
    // The site's CA file is enough for all the addresses, since every peer was constructed with
    // the same m_identity.
    return {
        { "QUV_SITE_URL", m_site.base_url() },
        { "QUV_GITHUB_API_URL", github_api_url() },
        { "QUV_GITHUB_WEB_URL", m_provider_url },
        { "QUV_GITHUB_ARCHIVE_URL", archive_url() },
        { "QUV_SKILLS_REGISTRY_URL", skills_registry_url() },
        { "QUV_MCP_REGISTRY_URL", mcp_registry_url() },
        { "QUV_CA_FILE", m_site.ca_file().string() },
    };
}

Result<ServedCatalog> shipped_served_catalog()
{
    auto catalog = QUV_TRY(core::read_builtin_catalog());
    auto picks = QUV_TRY(picks::bundled());
    return ServedCatalog::choose(catalog, std::move(picks));
}

} // namespace quv::fake_site
