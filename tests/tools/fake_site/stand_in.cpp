#include "stand_in.h"

#include "core/builtin_catalog/builtin_catalog.h"
#include "picks/picks.h"

namespace quv::fake_site {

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

Result<ServedCatalog> shipped_served_catalog()
{
    auto catalog = QUV_TRY(core::read_builtin_catalog());
    auto picks = QUV_TRY(picks::bundled());
    return ServedCatalog::choose(catalog, std::move(picks));
}

} // namespace quv::fake_site
