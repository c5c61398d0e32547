/*
 * Sets up an install that hangs partway and gives tests the means to watch it and end it. The fake
 * GitHub and the fake site serve one skill, tied together by a shared repo, pin and slug: the
 * catalog leads to the card, and the skill's page links to the pinned commit. Servers and
 * environment variables are set up first, then the card is driven by scripts in the page, and
 * teardown undoes both.
 */
#include "e2e/stalled_install.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fakes/archive/zip_builder.h"

namespace quv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// An expression with no semicolon, so that callers can append `?.click()` or `?.dataset.state`; a
// card not drawn yet then gives undefined instead of throwing. The id ends in the slug the catalog
// serves, and the two must change together.
constexpr const char* install_button
    = "document.querySelector('article[data-card-id=\"quv-live:kit_tool\"] .ui-install-button')";

// Whether the card shows the install running, as a script's expression.
const std::string install_running
    = std::string("['busy', 'installing', 'queued'].includes(") + install_button + "?.dataset.state)";

// The stall, the whole archive and the request count all use this one path, so they speak of the
// same download.
std::string archive_target(const std::string& repo, const std::string& pin) { return "/" + repo + "/zip/" + pin; }

} // namespace

void StalledInstallFixture::serve_stalled_install()
{
    fs::create_directories(home / "github");
    github.emplace(home / "github");
    github->repository(repo, "main");
    github->compare(repo, "main", pin, 200, "behind");
    github->tags(repo, {});
    github->stall_in_body(archive_target(repo, pin), "PK", 4'000'000, 10min);
    github->start();
    ::setenv("QUV_GITHUB_API_URL", github->server().base_url().c_str(), 1);
    ::setenv("QUV_GITHUB_ARCHIVE_URL", github->server().base_url().c_str(), 1);
    serve_site({ github->server().ca_file() });
    add_claude_code();
}

void StalledInstallFixture::install_site_routes()
{
    site->serve_catalog([](const httplib::Request&) {
        return nlohmann::json { { "page", 1 }, { "more", false }, { "total", 1 },
            { "items",
                nlohmann::json::array(
                    { { { "slug", "kit_tool" }, { "type", "skill" }, { "title", "Kit Tool" }, { "repo", repo } } }) } };
    });
    site->server().serve("/k/kit_tool", 200,
        "<p><a href=\"https://github.com/" + repo + "/blob/" + pin + "/skills/kit-tool/SKILL.md\">SKILL.md</a></p>",
        "text/html");
}

void StalledInstallFixture::TearDown()
{
    // Ending the held download ends the install, and with it any close that waits for it.
    github.reset();
    DesktopFixture::TearDown();
    // `setenv` changes the whole test process, so a later test in it would otherwise inherit these
    // addresses.
    for (const char* name : { "QUV_GITHUB_API_URL", "QUV_GITHUB_ARCHIVE_URL" })
        ::unsetenv(name);
}

bool StalledInstallFixture::start_stalled_install()
{
    if (!open_tab("Browse"))
        return false;
    // Each run picks its step from what the page shows: no dialog, click Install; a dialog with a
    // destination chosen, submit it; a dialog with none chosen yet, do nothing.
    return act_until(std::string("const form = document.querySelector('#destination-form');"
                                 " if (form && document.querySelector('input[name=destination]:checked'))"
                                 " form.requestSubmit(); else if (!form) ")
            + install_button + "?.click();",
        "return " + install_running + ";", 600, 25);
}

bool StalledInstallFixture::install_runs()
{
    // A driver error comes back as an object, which is not equal to true, so a failed call reads
    // as not running.
    return session->execute("return " + install_running + ";") == true;
}

std::size_t StalledInstallFixture::archive_requests() { return github->server().hits(archive_target(repo, pin)); }

void StalledInstallFixture::let_held_downloads_go() { github->server().end_pauses(); }

void StalledInstallFixture::hold_a_whole_archive()
{
    // The top folder takes the first seven characters of the pin: "kit-9d2f1ae/".
    const std::string top = "kit-" + pin.substr(0, 7) + "/";
    std::string archive = fakes::ZipBuilder()
                              .folder(top)
                              .file(top + "skills/kit-tool/SKILL.md", skill_text)
                              .build();
    github->hold_in_body(archive_target(repo, pin), std::move(archive), 2, 10min);
}

} // namespace quv::testing
