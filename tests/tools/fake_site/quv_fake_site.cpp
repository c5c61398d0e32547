// quv-fake-site: the service's site as a loopback HTTPS fake that a person
// can run beside the test build of the application, to sign in and try the
// workspace without the real site. It serves the fakes of tests/fakes/site
// with one verified account whose e-mail and password it prints at start,
// and stands in for GitHub's sign-in page too. Stop it with Ctrl-C.
//
//   quv-fake-site [FOLDER]   FOLDER receives the test CA (a new temporary
//                            folder when none is given)

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "fakes/site/fake_site.h"
#include "fakes/site/fake_site_auth.h"
#include "fakes/site/fake_site_communities.h"
#include "fakes/site/fake_site_find.h"
#include "fakes/site/fake_site_market.h"
#include "fakes/site/fake_site_measurement.h"
#include "fakes/site/fake_site_people.h"
#include "fakes/site/fake_site_publishing.h"
#include "fakes/site/fake_site_topics.h"
#include "util/crypto/hex.h"
#include "util/crypto/random.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* account_email = "ada@example.com";

const nlohmann::json account_user = {
    { "id", "u1" },
    { "name", "Ada" },
    { "email", account_email },
    { "joined", 1767225600 },
    { "emailVerified", true },
    { "locale", "en" },
};

// What api/me tells a signed-in account besides its user.
const nlohmann::json account_snapshot = {
    { "config",
        { { "plans",
              { { "free",
                    { { "name", "Free" }, { "credits", 0 }, { "price", "0" }, { "rank", 0 },
                        { "freeUnlocks", 3 } } },
                  { "pro",
                      { { "name", "Pro" }, { "credits", 100 }, { "price", "9.90" }, { "rank", 1 },
                          { "freeUnlocks", 10 } } } } },
            { "packs", { { "small", { { "credits", 50 }, { "price", "4.90" } } } } },
            { "payoutPerCredit", 0.05 }, { "commissionRate", 0.2 }, { "minPayoutCredits", 500 },
            { "freeViews", 3 } } },
    { "oauth", { { "google", false }, { "github", true }, { "whop", false } } },
    { "country", "TR" },
    { "plan", "free" },
    { "credits", 0 },
    { "wallet", 25 },
    { "freeLeft", 3 },
    { "shelf", nlohmann::json::array() },
    { "owned", nlohmann::json::array() },
    { "bundles", nlohmann::json::array() },
};

// What the finder suggests for the needs the project scan finds most often.
void add_finder_suggestions(quv::fakes::FakeSiteFind& finder)
{
    auto row = [](const char* slug, const char* title, const char* type, const char* repo) {
        return nlohmann::json { { "slug", slug }, { "title", title }, { "type", type }, { "repo", repo },
            { "description", std::string(title) + " for your agent." }, { "power", 80 } };
    };
    finder.add_suggestions("postgres",
        { row("postgres", "Postgres MCP", "mcp", "example/postgres-mcp"),
            row("pg-admin", "PG admin", "mcp", "example/pg-admin") });
    finder.add_suggestions("redis", { row("redis-mcp", "Redis MCP", "mcp", "example/redis-mcp") });
    finder.add_suggestions(
        "react", { row("react-patterns", "React patterns", "skill", "example/react-patterns") });
}

std::string random_hex(std::size_t bytes)
{
    auto random = quv::util::crypto::random_bytes(bytes);
    if (!random) {
        std::fprintf(stderr, "quv-fake-site: %s\n", random.error().c_str());
        std::exit(1);
    }
    return quv::util::crypto::to_hex(*random);
}

fs::path ca_folder(int argc, char** argv)
{
    if (argc > 1) {
        fs::create_directories(argv[1]);
        return argv[1];
    }
    std::string pattern = (fs::temp_directory_path() / "quv-fake-site-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("quv-fake-site: mkdtemp");
        std::exit(1);
    }
    return pattern;
}

} // namespace

int main(int argc, char** argv)
{
    // Blocked here, before the server's threads exist, so that only the
    // wait below takes them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    auto folder = ca_folder(argc, argv);
    quv::fakes::FakeSite site(folder);
    // GitHub's page is served by the same server under the name "localhost",
    // so that its host differs from the site's.
    auto provider_url = "https://localhost:" + std::to_string(site.server().port());
    quv::fakes::FakeSiteAuth auth(site, provider_url);
    quv::fakes::FakeSitePeople people(site);
    // Both take POST api/shelf; the first one installed answers it, so here
    // showcase pins work and shelf changes are answered without being kept.
    quv::fakes::FakeSiteMarket market(site);
    quv::fakes::FakeSitePublishing publishing(site);
    // Communities with their chat, members and badges; their topic boards
    // and replies live on the discussion fake.
    quv::fakes::FakeSiteCommunities communities(site);
    quv::fakes::FakeSiteTopics topics(site);
    site.server().redirect("/login/oauth/authorize", 302, site.base_url() + "/auth/github/callback?code=1");

    // A fresh password every run: the fake never carries a fixed secret.
    auto password = "quv-" + random_hex(10);
    auth.add_account(account_email, password, account_user);
    auth.set_web_sign_in(random_hex(32), account_user);
    site.set_account_snapshot(account_snapshot);
    quv::fakes::FakeSiteFind finder(site);
    add_finder_suggestions(finder);
    // Report uploads, measurement events and the deletion request.
    quv::fakes::FakeSiteMeasurement measurement(site);
    site.start();

    auto ca_file = fs::absolute(site.ca_file()).string();
    std::printf("quv-fake-site listening on %s\n", site.base_url().c_str());
    std::printf("ca file:  %s\n", ca_file.c_str());
    std::printf("email:    %s\n", account_email);
    std::printf("password: %s\n", password.c_str());
    std::printf("\nStart the test build against it:\n"
                "  QUV_SITE_URL=%s QUV_GITHUB_WEB_URL=%s QUV_CA_FILE=%s build/test/app/quv-skills\n",
        site.base_url().c_str(), provider_url.c_str(), ca_file.c_str());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stop, &signal);
    return 0;
}
