#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "e2e/child_process.h"
#include "e2e/desktop_fixture.h"
#include "e2e/window_close.h"
#include "fakes/http/fake_github.h"
#include "support/test_paths.h"

namespace quv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// An install that stays running on a GitHub archive that stalls, a close of
// the window meanwhile, and a second start of the application.
class SecondStart : public DesktopFixture {
protected:
    void before_driver_starts() override
    {
        fs::create_directories(home / "github");
        github.emplace(home / "github");
        github->repository(repo, "main");
        github->compare(repo, "main", pin, 200, "behind");
        github->tags(repo, {});
        github->stall_in_body(archive, "PK", 4'000'000, 10min);
        github->start();
        ::setenv("QUV_GITHUB_API_URL", github->server().base_url().c_str(), 1);
        ::setenv("QUV_GITHUB_ARCHIVE_URL", github->server().base_url().c_str(), 1);
        serve_site({ github->server().ca_file() });
        fs::create_directories(home / ".claude");
        std::ofstream(home / ".claude.json") << "{}\n";
    }

    void install_site_routes() override
    {
        site->serve_catalog([](const httplib::Request&) {
            return nlohmann::json { { "page", 1 }, { "more", false }, { "total", 1 },
                { "items",
                    nlohmann::json::array({ { { "slug", "kit_tool" }, { "type", "skill" },
                        { "title", "Kit Tool" }, { "repo", repo } } }) } };
        });
        site->server().serve("/k/kit_tool", 200,
            "<p><a href=\"https://github.com/" + repo + "/blob/" + pin
                + "/skills/kit-tool/SKILL.md\">SKILL.md</a></p>",
            "text/html");
    }

    void TearDown() override
    {
        // Ending the held download ends the install, and with it the waiting close.
        github.reset();
        DesktopFixture::TearDown();
        for (const char* name : { "QUV_GITHUB_API_URL", "QUV_GITHUB_ARCHIVE_URL" })
            ::unsetenv(name);
    }

    static inline const std::string repo = "owner/kit";
    static inline const std::string pin = "9d2f1ae187231d8199c64b5b762e1bdf2244733d";
    static inline const std::string archive = "/" + repo + "/zip/" + pin;
    std::optional<fakes::FakeGitHub> github;
};

TEST_F(SecondStart, ClosingDuringAnInstallWaitsAndASecondStartShowsTheWindowAgain)
{
    start_signed_in();
    ASSERT_TRUE(open_tab("Browse"));
    const std::string card
        = "document.querySelector('article[data-card-id=\"quv-live:kit_tool\"] .ui-install-button')";
    ASSERT_TRUE(act_until(
        "const form = document.querySelector('#destination-form');"
        " if (form && document.querySelector('input[name=destination]:checked')) form.requestSubmit();"
        " else if (!form) "
            + card + "?.click();",
        "return ['busy', 'installing', 'queued'].includes(" + card + "?.dataset.state);", 600, 25))
        << main_text();
    // The install runs once its archive is asked for.
    for (int i = 0; i < 300 && github->server().hits(archive) == 0; ++i)
        std::this_thread::sleep_for(100ms);
    ASSERT_GT(github->server().hits(archive), 0u) << main_text();

    // Closed as the user closes it, the window stays and says why.
    ASSERT_TRUE(request_window_close("QUV skills"));
    ASSERT_TRUE(wait_for("return document.querySelector('.closing-notice')?.textContent"
                         ".includes('Finishing 1 install…') === true;",
        150))
        << main_text();
    save_screenshot("closing-during-install");

    // A second start hands over to this instance and ends at once, quietly.
    ChildProcess second({ build_path(QUV_SKILLS_BINARY).string() }, home / "second.log");
    auto status = second.wait_for_exit(20s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0) << second.standard_error() << driver->standard_error();
    EXPECT_EQ(second.standard_error(), "");

    // The window is back: the close is called off and the install still runs.
    EXPECT_TRUE(wait_for("return !document.querySelector('.closing-notice');", 150)) << main_text();
    EXPECT_EQ(session->execute("return ['busy', 'installing', 'queued'].includes(" + card + "?.dataset.state);"), true)
        << main_text();
    save_screenshot("second-start-shows-the-window");
}

} // namespace
} // namespace quv::testing
