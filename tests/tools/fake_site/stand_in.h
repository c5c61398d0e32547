#pragma once

// Every network peer of the application on loopback HTTPS, seeded as the
// stand-in site is: the service's site with its one account, GitHub's REST
// interface, archive host and sign-in page for the served items, the skills
// registry and the MCP registry, all signed by one test CA. quv-fake-site
// runs it for a person; tests run it in their own process.

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fakes/http/fake_github.h"
#include "fakes/http/github_repositories.h"
#include "fakes/http/https_server.h"
#include "fakes/http/mcp_registry.h"
#include "fakes/http/skills_registry.h"
#include "fakes/site/fake_site.h"
#include "seeded_site.h"
#include "served_catalog.h"
#include "util/result/result.h"

namespace quv::fake_site {

class StandIn {
public:
    // The peers keep their CA file in `folder`, which must exist. The
    // account signs in with `password`, and through the web sign-in with the
    // session `web_token`.
    StandIn(const std::filesystem::path& folder, ServedCatalog catalog, const std::string& password,
        const std::string& web_token);

    // Starts every peer; routes added to `site()` before this are served.
    void start();

    fakes::FakeSite& site() { return m_site; }
    const ServedCatalog& catalog() const { return m_catalog; }
    SeededSite& seeded() { return *m_seeded; }
    // Where GitHub's sign-in page is served: the site's port under the
    // name "localhost", so that its host differs from the site's.
    const std::string& provider_url() const { return m_provider_url; }
    std::string github_api_url() { return m_github.server().base_url(); }
    std::string archive_url() const { return m_archives.base_url(); }
    std::string skills_registry_url() { return m_skills_registry.server().base_url(); }
    std::string mcp_registry_url() { return m_mcp_registry.server().base_url(); }
    // The variables that point the test build of the application at these
    // peers, as name and value: their addresses and the CA file that signs
    // them all.
    std::vector<std::pair<std::string, std::string>> endpoint_variables();

private:
    std::shared_ptr<const fakes::TlsIdentity> m_identity = fakes::TlsIdentity::make_shared();
    fakes::FakeSite m_site;
    fakes::FakeGitHub m_github;
    fakes::HttpsServer m_archives;
    fakes::FakeSkillsRegistry m_skills_registry;
    fakes::FakeMcpRegistry m_mcp_registry;
    std::string m_provider_url;
    ServedCatalog m_catalog;
    fakes::GitHubRepositories m_repositories;
    std::unique_ptr<SeededSite> m_seeded;
};

// The live catalog served from the catalog compiled into the program and the
// bundled staff picks; the text of the first failure otherwise.
Result<ServedCatalog> shipped_served_catalog();

} // namespace quv::fake_site
