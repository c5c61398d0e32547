// quv-fake-site: every network peer of the application as loopback HTTPS
// fakes in one process, so that a person can try the test build offline:
// the service's site (with one verified account whose e-mail and password it
// prints), GitHub's REST interface, archive host and sign-in page for the
// repositories of the items it serves, the skills registry and the MCP
// registry. One test CA signs them all. It prints one line that starts the
// application against it. Stop it with Ctrl-C.
//
//   quv-fake-site [FOLDER]   FOLDER receives the test CA and the release
//                            key (a new temporary folder when none is given)

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "core/builtin_catalog/builtin_catalog.h"
#include "core/catalog/item.h"
#include "fakes/http/fake_github.h"
#include "fakes/http/github_repositories.h"
#include "fakes/http/mcp_registry.h"
#include "fakes/http/skills_registry.h"
#include "fakes/http/tunnel_proxy.h"
#include "fakes/site/fake_site.h"
#include "picks/picks.h"
#include "seeded_site.h"
#include "served_catalog.h"
#include "signed_release.h"
#include "util/crypto/hex.h"
#include "util/crypto/random.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void give_up(const std::string& message)
{
    std::fprintf(stderr, "quv-fake-site: %s\n", message.c_str());
    std::exit(1);
}

std::string random_hex(std::size_t bytes)
{
    auto random = quv::util::crypto::random_bytes(bytes);
    if (!random)
        give_up(random.error());
    return quv::util::crypto::to_hex(*random);
}

fs::path ca_folder(int argc, char** argv)
{
    if (argc > 1) {
        fs::create_directories(argv[1]);
        return argv[1];
    }
    std::string pattern = (fs::temp_directory_path() / "quv-fake-site-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        give_up("no temporary folder");
    return pattern;
}

quv::fake_site::ServedCatalog served_catalog()
{
    auto catalog = quv::core::read_builtin_catalog();
    if (!catalog)
        give_up(catalog.error());
    auto picks = quv::picks::bundled();
    if (!picks)
        give_up(picks.error());
    return quv::fake_site::ServedCatalog::choose(*catalog, std::move(*picks));
}

} // namespace

int main(int argc, char** argv)
{
    // Blocked here, before the servers' threads exist, so that only the
    // wait below takes them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    auto folder = fs::absolute(ca_folder(argc, argv));
    auto identity = quv::fakes::TlsIdentity::make_shared();
    quv::fakes::FakeSite site(folder, identity);
    quv::fakes::FakeGitHub github(folder, identity);
    quv::fakes::HttpsServer archives(folder, identity);
    quv::fakes::FakeSkillsRegistry skills_registry(folder, identity);
    quv::fakes::FakeMcpRegistry mcp_registry(folder, identity);
    auto provider_url = "https://localhost:" + std::to_string(site.server().port());

    auto catalog = served_catalog();
    catalog.serve(site);
    quv::fakes::GitHubRepositories repositories(github, archives);
    catalog.publish_sources(repositories);
    repositories.publish();
    catalog.publish_registry_entries(skills_registry, mcp_registry);

    // A fresh password every run: the fake never carries a fixed secret.
    auto password = "quv-" + random_hex(10);
    quv::fake_site::SeededSite seeded(site, provider_url, catalog, password, random_hex(32));
    auto update_key = quv::fake_site::serve_signed_release(site, folder);

    // The checkout page the site names lies on the payment provider's
    // sandbox host; the application's windows reach it through this proxy,
    // which tunnels that host to the site.
    quv::fakes::TunnelProxy payments({ { "sandbox.whop.com:443", site.server().port() } });

    site.start();
    github.start();
    archives.start();
    skills_registry.start();
    mcp_registry.start();

    auto ca_file = site.ca_file().string();
    std::printf("quv-fake-site listening on %s\n", site.base_url().c_str());
    std::printf("ca file:  %s\n", ca_file.c_str());
    std::printf("email:    %s\n", quv::fake_site::account_email);
    std::printf("password: %s\n", password.c_str());
    std::printf("serving:  %zu catalog items, their GitHub repositories, a signed release 0.9.0\n",
        catalog.items().size());
    std::printf("\nStart the test build against it:\n  %s\n",
        fmt::format("QUV_SITE_URL={} QUV_GITHUB_API_URL={} QUV_GITHUB_WEB_URL={} QUV_GITHUB_ARCHIVE_URL={} "
                    "QUV_SKILLS_REGISTRY_URL={} QUV_MCP_REGISTRY_URL={} QUV_CA_FILE={} QUV_UPDATE_PUBLIC_KEY={} "
                    "https_proxy={} no_proxy=127.0.0.1,localhost build/test/app/quv-skills",
            site.base_url(), github.server().base_url(), provider_url, archives.base_url(),
            skills_registry.server().base_url(), mcp_registry.server().base_url(), ca_file, update_key,
            payments.url())
            .c_str());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stop, &signal);
    return 0;
}
