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

#include "fakes/http/tunnel_proxy.h"
#include "fakes/site/fake_site_clock.h"
#include "signed_release.h"
#include "stand_in.h"
#include "util/crypto/hex.h"
#include "util/crypto/random.h"
#include "util/http/endpoints.h"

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

    // The clock a window test sets for the page is the site's too, before
    // anything is dated: "2 hours ago" and "this week" then mean the same
    // on both sides.
    if (auto clock = quv::util::http::Endpoints::current().page_clock)
        quv::fakes::site_clock::run_from(quv::util::time::unix_millis(*clock));

    auto folder = fs::absolute(ca_folder(argc, argv));
    auto catalog = quv::fake_site::shipped_served_catalog();
    if (!catalog)
        give_up(catalog.error());
    // A fresh password every run: the fake never carries a fixed secret.
    auto password = "quv-" + random_hex(10);
    quv::fake_site::StandIn stand_in(folder, std::move(*catalog), password, random_hex(32));
    auto& site = stand_in.site();
    auto update_key = quv::fake_site::serve_signed_release(site, folder);

    // The checkout page the site names lies on the payment provider's
    // sandbox host; the application's windows reach it through this proxy,
    // which tunnels that host to the site.
    quv::fakes::TunnelProxy payments({ { "sandbox.whop.com:443", site.server().port() } });

    stand_in.start();

    auto ca_file = site.ca_file().string();
    std::printf("quv-fake-site listening on %s\n", site.base_url().c_str());
    std::printf("ca file:  %s\n", ca_file.c_str());
    std::printf("email:    %s\n", quv::fake_site::account_email);
    std::printf("password: %s\n", password.c_str());
    std::printf("serving:  %zu catalog items, their GitHub repositories, a signed release 0.9.0\n",
        stand_in.catalog().items().size());
    std::string variables;
    for (const auto& [name, value] : stand_in.endpoint_variables())
        variables += name + "=" + value + " ";
    std::printf("\nStart the test build against it:\n  %s\n",
        fmt::format("{}QUV_UPDATE_PUBLIC_KEY={} https_proxy={} no_proxy=127.0.0.1,localhost "
                    "build/test/app/quv-skills",
            variables, update_key, payments.url())
            .c_str());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stop, &signal);
    return 0;
}
